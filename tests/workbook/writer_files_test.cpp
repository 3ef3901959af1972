// What the writers put in their files, read back from the zip: the exact numbers, the
// styles of loss and unpriced rows, the frozen and filtered header, the second sheet.

#include "workbook/ods_writer.h"
#include "workbook/xlsx_writer.h"
#include "workbook/written_sample.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cstdio>
#include <map>
#include <string_view>

namespace tarvello::workbook::test {
namespace {

// Writes the sample list in both formats and checks the XML inside the zips against the list that
// went in. WrittenFiles makes the two workbooks before each test; zip_entry takes out one part,
// and elements() and attributes() cut it up by plain text search, enough for the XML looked at
// here but no general parser. Numbers go through parsed() and are compared as bits. Styles are
// followed from a cell to their definition: by name in the .ods, by index through cellXfs into
// fills and fonts in the .xlsx.
std::unique_ptr<WorkbookWriter> xlsx(int fd, const std::filesystem::path& temp_dir)
{
    return std::make_unique<XlsxWriter>(fd, temp_dir);
}

std::unique_ptr<WorkbookWriter> ods(int fd, const std::filesystem::path& temp_dir)
{
    return std::make_unique<OdsWriter>(fd, temp_dir);
}

// from_chars ignores the locale and stops at the first character it cannot use, so the end check
// rejects text with anything left over: "12,5" stops at the comma and fails.
double parsed(const std::string& text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    EXPECT_TRUE(error == std::errc() && end == text.data() + text.size()) << text;
    return value;
}

// Doubles compared whole: the bits, so -0.0 and 0.0 differ.
std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// libxlsxwriter's "%.16G" in the C locale, read back.
double sixteen_digits(double value)
{
    // Sixteen digits do not bring each double back: 0.1 + 0.2 is 0.30000000000000004 and prints as
    // 0.3. The .xlsx test therefore compares with this rounded value, not with the one written.
    char text[64];
    std::snprintf(text, sizeof text, "%.16G", value);
    return parsed(text);
}

// The name="value" pairs of a start tag's attributes.
std::map<std::string, std::string> attributes(std::string_view tag)
{
    std::map<std::string, std::string> found;
    // Take the text r="A2" t="s" with a space in front, at 0. The first equals sign is at 2; the
    // last space before it puts the start of the name at 1, and the quote at 6 closes the value
    // A2. The search goes on from that closing quote. Values stay escaped as in the file.
    for (std::size_t equals = tag.find("=\""); equals != std::string_view::npos; equals = tag.find("=\"", equals)) {
        const std::size_t name = tag.find_last_of(' ', equals) + 1;
        const std::size_t close = tag.find('"', equals + 2);
        found[std::string(tag.substr(name, equals - name))] = tag.substr(equals + 2, close - equals - 2);
        equals = close;
    }
    return found;
}

// Each element of `xml` named `name` as (attributes, inner XML); such elements do not nest
// in the files looked at.
std::vector<std::pair<std::map<std::string, std::string>, std::string>> elements(const std::string& xml,
                                                                                  const std::string& name)
{
    std::vector<std::pair<std::map<std::string, std::string>, std::string>> found;
    const std::string open = "<" + name, close = "</" + name + ">";
    for (std::size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at + 1)) {
        const char after = xml[at + open.size()];
        // A search for the element c also stops at cols and col; the character after the name
        // tells them apart.
        if (after != ' ' && after != '>' && after != '/')
            continue;  // a longer name
        const std::size_t tag_end = xml.find('>', at);
        const std::string_view tag(xml.data() + at + open.size(), tag_end - at - open.size());
        // An empty element has no closing tag of its own; searching for one would run on into a
        // later element.
        if (tag.ends_with("/")) {
            found.emplace_back(attributes(tag), std::string());
        } else {
            const std::size_t inner_end = xml.find(close, tag_end);
            found.emplace_back(attributes(tag), xml.substr(tag_end + 1, inner_end - tag_end - 1));
        }
    }
    return found;
}

// Each test gets a fresh fixture, so list and folder are built and both files written again before
// its body runs, and the folder goes with the fixture afterwards.
class WrittenFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        write_sample_file(xlsx, folder.path() / "lista.xlsx", list);
        write_sample_file(ods, folder.path() / "lista.ods", list);
    }

    // The ODS first sheet's cells, row by row, as (attributes, inner XML).
    std::vector<std::vector<std::pair<std::map<std::string, std::string>, std::string>>> ods_rows()
    {
        const std::string content = zip_entry(folder.path() / "lista.ods", "content.xml");
        // Cut at the end of the first table, so the second sheet's rows are not counted; the final
        // bracket keeps the end of a table:table-row from matching.
        const std::string first = content.substr(0, content.find("</table:table>"));
        std::vector<std::vector<std::pair<std::map<std::string, std::string>, std::string>>> rows;
        for (const auto& row : elements(first, "table:table-row"))
            rows.push_back(elements(row.second, "table:table-cell"));
        return rows;
    }

    // The whole definition of an automatic style of the ODS, its attributes included.
    std::string ods_style(const std::string& name)
    {
        const std::string content = zip_entry(folder.path() / "lista.ods", "content.xml");
        // The closing quote belongs to the search: without it ce1 would also find ce10.
        const std::size_t start = content.find("<style:style style:name=\"" + name + "\"");
        if (start == std::string::npos) {
            ADD_FAILURE() << "no style " << name;
            return {};
        }
        return content.substr(start, content.find("</style:style>", start) - start);
    }

    SampleList list = sample_list();
    ScratchFolder folder;
};

TEST_F(WrittenFiles, OdsNumbersAreTheDoublesWritten)
{
    const auto rows = ods_rows();
    // One row more than the list: the header comes first, so list row r is element r + 1 here and
    // row r + 2 in the sheet's own count from 1.
    ASSERT_EQ(rows.size(), list.rows.size() + 1);
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        for (std::size_t c = 0; c < list.rows[r].cells.size(); ++c) {
            const Cell& cell = list.rows[r].cells[c];
            if (cell.kind != Cell::Kind::number)
                continue;
            SCOPED_TRACE("row " + std::to_string(r + 2) + ", column " + column_letters(c + 1));
            const auto& attrs = rows[r + 1][c].first;
            EXPECT_EQ(attrs.at("office:value-type"), "float");
            // The text has to carry enough digits for the same double to come back; sixteen would
            // not do for a number such as 0.30000000000000004.
            EXPECT_EQ(bits(parsed(attrs.at("office:value"))), bits(cell.number));
        }
    }
}

TEST_F(WrittenFiles, XlsxNumbersAreTheDoublesWrittenToSixteenDigits)
{
    const std::string sheet = zip_entry(folder.path() / "lista.xlsx", "xl/worksheets/sheet1.xml");
    const auto rows = elements(sheet, "row");
    ASSERT_EQ(rows.size(), list.rows.size() + 1);
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        const auto cells = elements(rows[r + 1].second, "c");
        for (std::size_t c = 0; c < list.rows[r].cells.size(); ++c) {
            const Cell& cell = list.rows[r].cells[c];
            if (cell.kind != Cell::Kind::number)
                continue;
            SCOPED_TRACE("row " + std::to_string(r + 2) + ", column " + column_letters(c + 1));
            EXPECT_EQ(cells[c].first.count("t"), 0u);  // a number, not a string
            const std::string value = elements(cells[c].second, "v").at(0).second;
            EXPECT_EQ(bits(parsed(value)), bits(sixteen_digits(cell.number)));
        }
    }
}

TEST_F(WrittenFiles, OdsRowStylesHeaderAndView)
{
    const auto rows = ods_rows();
    const std::string loss = "fo:background-color=\"#db1d1d\"";
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 2));
        ASSERT_EQ(rows[r + 1].size(), list.columns.size());  // a short row styled to the header's width
        for (const auto& [attrs, inner] : rows[r + 1]) {
            // A cell with no style name gives an empty string, which only the plain case below
            // accepts.
            const std::string style = attrs.count("table:style-name") ? ods_style(attrs.at("table:style-name")) : "";
            switch (list.rows[r].style) {
            case RowStyle::loss:
                EXPECT_NE(style.find(loss), std::string::npos) << style;
                EXPECT_NE(style.find("fo:color=\"#ffffff\" fo:font-weight=\"bold\""), std::string::npos) << style;
                break;
            case RowStyle::not_priced:
                EXPECT_NE(style.find("fo:background-color=\"#ffd900\""), std::string::npos) << style;
                break;
            case RowStyle::below_minimum:
                EXPECT_NE(style.find("fo:background-color=\"#ffa800\""), std::string::npos) << style;
                // These rows keep the default text colour. The name fo:background-color does not
                // contain fo:color, so the fill cannot trip this check.
                EXPECT_EQ(style.find("fo:color"), std::string::npos) << style;
                break;
            case RowStyle::plain:
                EXPECT_EQ(style.find("background"), std::string::npos) << style;
                break;
            }
        }
    }
    for (const auto& [attrs, inner] : rows[0])
        EXPECT_NE(ods_style(attrs.at("table:style-name")).find("fo:font-weight=\"bold\""), std::string::npos);
    // The results show two decimals.
    const std::string result_style = rows[1][7].first.at("table:style-name");
    EXPECT_NE(ods_style(result_style).find("style:data-style-name=\"N2\""), std::string::npos);

    const std::string content = zip_entry(folder.path() / "lista.ods", "content.xml");
    // The filter covers header and data: thirteen columns run from A to M, and five rows under the
    // header end at row 6. The sheet name is quoted because it has a space.
    EXPECT_NE(content.find("table:target-range-address=\"'Tarifa 2024_25'.A1:'Tarifa 2024_25'.M6\""),
              std::string::npos);
    EXPECT_NE(content.find("<table:table table:name=\"Filas sin precio\">"), std::string::npos);
    EXPECT_NE(content.find("office:value=\"5\"><text:p>5</text:p></table:table-cell><table:table-cell office:value-type=\"string\">"
                           "<text:p>columna &quot;coste&quot;: no se puede leer &quot;12,50&quot;</text:p>"),
              std::string::npos);
    const std::string settings = zip_entry(folder.path() / "lista.ods", "settings.xml");
    for (const char* sheet : {"Tarifa 2024_25", "Filas sin precio"}) {
        const std::string entry = "<config:config-item-map-entry config:name=\"" + std::string(sheet) + "\">";
        const std::size_t at = settings.find(entry);
        ASSERT_NE(at, std::string::npos) << sheet;
        // The search begins at the sheet's own entry; a split position of 1 keeps one row, the
        // header, in place.
        EXPECT_NE(settings.find("VerticalSplitPosition\" config:type=\"int\">1<", at), std::string::npos) << sheet;
    }
}

TEST_F(WrittenFiles, OdsZipAsOpenDocumentAsksIt)
{
    const std::filesystem::path file = folder.path() / "lista.ods";
    // The order counts: mimetype has to come first and, as the next check asks, be stored
    // uncompressed, so that a program can tell the file type from its opening bytes without
    // unpacking.
    EXPECT_EQ(zip_entries(file), (std::vector<std::string>{"mimetype", "META-INF/manifest.xml", "styles.xml",
                                                           "settings.xml", "content.xml"}));
    EXPECT_TRUE(zip_entry_stored(file, "mimetype"));
    EXPECT_EQ(zip_entry(file, "mimetype"), "application/vnd.oasis.opendocument.spreadsheet");
}

TEST_F(WrittenFiles, XlsxRowStylesHeaderAndView)
{
    const std::filesystem::path file = folder.path() / "lista.xlsx";
    const std::string sheet = zip_entry(file, "xl/worksheets/sheet1.xml");
    const std::string styles = zip_entry(file, "xl/styles.xml");
    // cellStyleXfs comes earlier in styles.xml and has xf elements too; a cell's s counts only
    // those in cellXfs, so the search starts there.
    const auto xfs = elements(styles.substr(styles.find("<cellXfs")), "xf");
    const auto fills = elements(styles, "fill");
    const auto fonts = elements(styles, "font");
    const auto rows = elements(sheet, "row");
    for (std::size_t r = 0; r < list.rows.size(); ++r) {
        SCOPED_TRACE("row " + std::to_string(r + 2));
        const auto cells = elements(rows[r + 1].second, "c");
        // A coloured row is filled out to the header's width, so a short one is painted across the
        // whole table; a plain row has just its own cells. In the .ods the plain rows are filled
        // out too.
        ASSERT_EQ(cells.size(), list.rows[r].style == RowStyle::plain ? list.rows[r].cells.size() : list.columns.size());
        for (const auto& [attrs, inner] : cells) {
            // Without s a cell uses format 0, the default. The number picks an xf, whose fillId
            // and fontId in turn pick the fill and the font.
            const std::size_t xf = attrs.count("s") ? std::stoul(attrs.at("s")) : 0;
            const std::string fill = fills.at(std::stoul(xfs.at(xf).first.at("fillId"))).second;
            const std::string font = fonts.at(std::stoul(xfs.at(xf).first.at("fontId"))).second;
            switch (list.rows[r].style) {
            case RowStyle::loss:
                // The colour has an alpha byte in front: FF and then DB1D1D, the same red as
                // #db1d1d in the .ods.
                EXPECT_NE(fill.find("<fgColor rgb=\"FFDB1D1D\"/>"), std::string::npos) << fill;
                EXPECT_NE(font.find("<b/>"), std::string::npos) << font;
                EXPECT_NE(font.find("<color rgb=\"FFFFFFFF\"/>"), std::string::npos) << font;
                break;
            case RowStyle::not_priced:
                EXPECT_NE(fill.find("<fgColor rgb=\"FFFFD900\"/>"), std::string::npos) << fill;
                break;
            case RowStyle::below_minimum:
                EXPECT_NE(fill.find("<fgColor rgb=\"FFFFA800\"/>"), std::string::npos) << fill;
                EXPECT_EQ(font.find("<b/>"), std::string::npos) << font;
                break;
            case RowStyle::plain:
                EXPECT_EQ(fill.find("fgColor"), std::string::npos) << fill;
                break;
            }
        }
    }
    const auto header = elements(rows[0].second, "c");
    const std::size_t header_xf = std::stoul(header.at(0).first.at("s"));
    EXPECT_NE(fonts.at(std::stoul(xfs.at(header_xf).first.at("fontId"))).second.find("<b/>"), std::string::npos);
    // The results show two decimals.
    const std::size_t result_xf = std::stoul(elements(rows[1].second, "c").at(7).first.at("s"));
    // The id is read from the cell, not fixed here, since the number given to a custom format is
    // the library's choice; what must hold is that it leads to 0.00.
    const std::string format_id = xfs.at(result_xf).first.at("numFmtId");
    EXPECT_NE(styles.find("<numFmt numFmtId=\"" + format_id + "\" formatCode=\"0.00\"/>"), std::string::npos);

    EXPECT_NE(sheet.find("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"),
              std::string::npos);
    EXPECT_NE(sheet.find("<autoFilter ref=\"A1:M6\"/>"), std::string::npos);
    const std::string book = zip_entry(file, "xl/workbook.xml");
    EXPECT_NE(book.find("<sheet name=\"Tarifa 2024_25\" sheetId=\"1\""), std::string::npos) << book;
    EXPECT_NE(book.find("<sheet name=\"Filas sin precio\" sheetId=\"2\""), std::string::npos) << book;
    // Row 1 of this sheet is its header, so the first unpriced entry is in row 2: 5 as a number in
    // A2 and the reason as an inline string in B2.
    const std::string second = zip_entry(file, "xl/worksheets/sheet2.xml");
    EXPECT_NE(second.find("<c r=\"A2\"><v>5</v></c><c r=\"B2\" t=\"inlineStr\"><is><t>columna \"coste\""),
              std::string::npos) << second;
}

// libxlsxwriter prints numbers with printf: in a decimal-comma locale a writer still
// writes decimal points, in the cells and in the column widths.
TEST_F(WrittenFiles, NumbersIgnoreTheLocale)
{
    if (!std::setlocale(LC_ALL, "es_ES.UTF-8"))
        GTEST_SKIP() << "no es_ES.UTF-8 locale";
    // Without a decimal comma in force the comparisons below would pass and prove nothing.
    ASSERT_EQ(*std::localeconv()->decimal_point, ',');
    write_sample_file(xlsx, folder.path() / "es.xlsx", list);
    write_sample_file(ods, folder.path() / "es.ods", list);
    // Back to C before anything is read, so the tests after this one do not run with the comma.
    std::setlocale(LC_ALL, "C");
    const std::string sheet = zip_entry(folder.path() / "es.xlsx", "xl/worksheets/sheet1.xml");
    EXPECT_NE(sheet.find("<v>149.9</v>"), std::string::npos);
    // Compared whole but not printed: a workbook's XML is long.
    EXPECT_TRUE(sheet == zip_entry(folder.path() / "lista.xlsx", "xl/worksheets/sheet1.xml"));
    EXPECT_TRUE(zip_entry(folder.path() / "es.ods", "content.xml")
                == zip_entry(folder.path() / "lista.ods", "content.xml"));
}

} // namespace
} // namespace tarvello::workbook::test
