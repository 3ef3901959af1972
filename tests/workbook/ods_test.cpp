// .ods sheets as Calc and other writers lay them out: repeated rows and cells, covered
// cells of merged ranges, comments, paragraphs and spaces, formulas, and sheet choice.

#include "workbook_files.h"

#include "workbook/workbook_error.h"

#include <gtest/gtest.h>

namespace tarvello::workbook {
namespace {

using Kind = Cell::Kind;
using testing::ods_bytes;
using testing::read_rows;

// Name and rows are pasted in unescaped, so callers pass ready XML. The "table:" prefix only
// resolves because ods_bytes declares it on the root element.
std::string table(const std::string& name, const std::string& rows)
{
    return "<table:table table:name=\"" + name + "\">" + rows + "</table:table>";
}

// Has a value attribute and no paragraph, so a test that reads 2.5 back shows that the number
// comes from office:value and not from displayed text.
const std::string number_cell = "<table:table-cell office:value-type=\"float\" office:value=\"2.5\"/>";

// Lays out a full sheet as repeats: 2 + 3 + 1 + 1048570 = 1048576 rows, and 1 + 2 + 3 + 16378 =
// 16384 columns in the first row. Empty repeats with content after them have to come back to keep
// positions right, while those that only pad the sheet to its edge have to vanish.
TEST(OdsRepeats, RepeatedContentComesBackInPlaceAndEmptyRepeatsCostNothing)
{
    const std::string rows =
        "<table:table-row table:number-rows-repeated=\"2\">" + number_cell +
        "<table:table-cell table:number-columns-repeated=\"2\"/>"
        "<table:table-cell office:value-type=\"string\" table:number-columns-repeated=\"3\"><text:p>x</text:p></table:table-cell>"
        "<table:table-cell table:number-columns-repeated=\"16378\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"3\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
        "<table:table-row>" + number_cell + "</table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048570\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>";
    const auto rows_read = read_rows(ods_bytes(table("Tarifa", rows)));
    // 2 repeated rows, 3 empty ones and the last with content; the 1048570 rows of padding are
    // dropped. ASSERT stops here on a short result, since the checks below index up to
    // rows_read[5].
    ASSERT_EQ(rows_read.size(), 6u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rows_read[i].number, i + 1);
        const auto& cells = rows_read[i].cells;
        // One number, two empty cells and three "x" cells; the 16378 trailing empties are cut.
        ASSERT_EQ(cells.size(), 6u);
        EXPECT_EQ(cells[0].number, 2.5);
        EXPECT_EQ(cells[1].kind, Kind::empty);
        EXPECT_EQ(cells[2].kind, Kind::empty);
        for (std::size_t column = 3; column < 6; ++column)
            EXPECT_EQ(cells[column].text, "x");
    }
    // The gap of three rows is reported as rows without cells, not skipped, so an index into the
    // result still matches the place in the sheet.
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_TRUE(rows_read[i].cells.empty());
    EXPECT_EQ(rows_read[5].number, 6u);
    EXPECT_EQ(rows_read[5].cells.size(), 1u);
}

// Covers both places padding can sit: after the content, where it is dropped, and before it, where
// each empty row must be delivered without being stored.
TEST(OdsRepeats, AMillionEmptyRowsOrA16384CellRowNeedNoMemory)
{
    const std::string empty_row_to_the_end =
        "<table:table-row>" + number_cell + "<table:table-cell table:number-columns-repeated=\"16383\"/></table:table-row>"
        "<table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>";
    const std::string bytes = ods_bytes(table("Tarifa", empty_row_to_the_end));
    // The lambda runs in a forked child, where a failed EXPECT would be lost with the process. It
    // calls abort instead, and the death by signal makes within_memory return false. The allowance
    // is 32 << 20 bytes, 32 MiB.
    EXPECT_TRUE(testing::within_memory([&bytes] {
        if (read_rows(bytes).size() != 1)
            std::abort();
    }, std::size_t{32} << 20));
    // Content after the repeats: a million empty rows come back, each costing a call.
    const std::string last_row_with_content = ods_bytes(table("Tarifa",
        "<table:table-row table:number-rows-repeated=\"1048575\"><table:table-cell table:number-columns-repeated=\"16384\"/></table:table-row>"
        "<table:table-row>" + number_cell + "</table:table-row>"));
    // Reads row by row into one reused vector. read_rows would keep a Row for each of the 1048576
    // rows, and that alone would use up the allowance on a 64-bit build.
    EXPECT_TRUE(testing::within_memory([&last_row_with_content] {
        const auto reader = open_sheet_in_memory(last_row_with_content);
        std::vector<Cell> cells;
        std::uint64_t row = 0, rows = 0;
        while (reader->next_row(cells, row))
            ++rows;
        // 1048575 empty rows plus one with content make 1048576. The checks on row and cells also
        // need the final next_row, the one returning false, to leave the last row's values in
        // place.
        if (rows != 1048576 || row != 1048576 || cells.size() != 1)
            std::abort();
    }, std::size_t{32} << 20));
}

// One row with six cells, each a different case; the indexes below follow their order in the
// markup. The percentage at the end also keeps the empty cell before it from being trimmed as
// trailing.
TEST(OdsCells, CoveredCellsCommentsParagraphsAndFormulas)
{
    const std::string rows =
        "<table:table-row><table:table-cell office:value-type=\"string\" table:number-columns-spanned=\"2\">"
        "<office:annotation><text:p>un comentario</text:p></office:annotation><text:p>A <text:s/><text:s text:c=\"2\"/>b"
        "<text:tab/>c<text:line-break/>d</text:p></table:table-cell>"
        "<table:covered-table-cell office:value-type=\"float\" office:value=\"9\"><text:p>9</text:p></table:covered-table-cell>"
        "<table:table-cell table:formula=\"of:=1+1\"/>"
        "<table:table-cell table:formula=\"of:=1/0\" office:value-type=\"string\" office:string-value=\"\" calcext:value-type=\"error\">"
        "<text:p>#DIV/0!</text:p></table:table-cell>"
        "<table:table-cell office:value-type=\"string\"><text:p/></table:table-cell>"
        "<table:table-cell office:value-type=\"percentage\" office:value=\"0.21\"/></table:table-row>";
    const auto read = read_rows(ods_bytes(table("Tarifa", rows)));
    ASSERT_EQ(read.size(), 1u);
    const auto& cells = read[0].cells;
    ASSERT_EQ(cells.size(), 6u);
    // The four spaces are the literal one after "A", one from the bare text:s and two from
    // text:c="2". The tab and line-break elements become \t and \n, and the annotation's own
    // paragraph stays out of the text.
    EXPECT_EQ(cells[0].text, "A    b\tc\nd");
    EXPECT_EQ(cells[1].kind, Kind::empty);  // covered, though Calc kept its old value
    // This cell has a formula but neither a value type nor a paragraph, so it must stay
    // distinguishable from a cell that is merely empty.
    EXPECT_TRUE(is_uncached_formula(cells[2]));
    // office:value-type says string with an empty string-value; the calcext type is what marks the
    // error, and the paragraph supplies its code.
    EXPECT_EQ(cells[3].kind, Kind::error);
    EXPECT_EQ(cells[3].text, "#DIV/0!");
    // A cell typed as string whose paragraph is empty counts as empty, not as text of length zero.
    EXPECT_EQ(cells[4].kind, Kind::empty);
    // A percentage keeps the stored fraction: 0.21, not 21.
    EXPECT_EQ(cells[5].number, 0.21);
}

TEST(OdsSheets, ANumberChoosesByPlaceThenByName)
{
    const std::string one_cell = "<table:table-row>" + number_cell + "</table:table-row>";
    // The sheets have 0, 2 and 1 rows, so the row count alone tells which one was opened. The
    // third is named "7" to collide with a possible sheet number.
    const std::string bytes = ods_bytes(table("Tarifa", "") + table("Notas", one_cell + one_cell) + table("7", one_cell));
    // "2" is taken as a position and gives Notas with its two rows.
    EXPECT_EQ(read_rows(bytes, "2").size(), 2u);
    EXPECT_EQ(read_rows(bytes, "7").size(), 1u);  // only three sheets: the name
    EXPECT_EQ(open_sheet_in_memory(bytes, "7")->sheet_name(), "7");
    try {
        read_rows(bytes, "Precios");
        // Reached only if nothing was thrown; without it a missing error would let the test pass
        // unnoticed.
        ADD_FAILURE() << "no error";
    } catch (const WorkbookError& error) {
        EXPECT_STREQ(error.what(), "no hay ninguna hoja \"Precios\"; las hojas del libro son \"Tarifa\", \"Notas\", \"7\"");
    }
}

// Declares the same namespaces under other prefixes, then rebinds and omits some, so a reader that
// compares literal names such as "table:table-cell" fails here.
TEST(OdsNamespaces, PrefixesAreReadAsDeclaredNotAsCalcNamesThem)
{
    const std::string office = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
    const std::string table_uri = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
    const std::string text = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
    // ods_bytes fixes the usual prefixes, so this builds its own content.xml. The office namespace
    // is declared twice, as the default and as "o", because a default namespace applies to
    // elements but not to unprefixed attributes: value-type needs the "o:".
    const auto content = [&](const std::string& rows) {
        return testing::zip_bytes({
            {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
            {"content.xml", "<d xmlns=\"" + office + "\" xmlns:o=\"" + office + "\" xmlns:t=\"" + table_uri +
                                "\"><body><spreadsheet><t:table t:name=\"T\">" + rows +
                                "</t:table></spreadsheet></body></d>"},
        });
    };
    // "table" bound to the text namespace inside the row: its table:p is a paragraph.
    const auto rows = read_rows(content(
        "<t:table-row xmlns:table=\"" + text + "\"><t:table-cell o:value-type=\"string\"><table:p>uno</table:p>"
        "</t:table-cell><x:table-cell xmlns:x=\"" + table_uri + "\" o:value-type=\"float\" o:value=\"2\"/>"
        "<t:table-cell xmlns:o=\"urn:otro\" o:value-type=\"float\" o:value=\"3\"/></t:table-row>"));
    ASSERT_EQ(rows.size(), 1u);
    // Inside the third cell "o" means urn:otro, so its type and value are not office attributes.
    // The cell reads as empty and, being last, is trimmed.
    ASSERT_EQ(rows[0].cells.size(), 2u);  // the third cell's attributes are of another namespace
    EXPECT_EQ(rows[0].cells[0].text, "uno");
    EXPECT_EQ(rows[0].cells[1].number, 2);
    try {
        // "table" was bound only on the row of the previous document; here nothing declares it, so
        // the whole read must fail instead of skipping the cell.
        read_rows(content("<t:table-row><table:table-cell/></t:table-row>"));
        ADD_FAILURE() << "no error";
    } catch (const WorkbookError& error) {
        EXPECT_TRUE(std::string(error.what()).ends_with(": un prefijo de espacio de nombres sin declarar)")) << error.what();
    }
}

// Each case is placed after two repeated empty cells, so it starts in column 3, letter C. This
// also shows that repeats are counted when an error is located.
TEST(OdsCells, ABadValueIsNamedByItsRowAndColumnLetter)
{
    // The first two cases are a decimal comma and a day that February lacks. The third overruns
    // the sheet: 2 + 16383 = 16385 columns against a limit of 16384 (XFD), and its message names
    // only the row.
    const struct {
        const char* cell;
        const char* message;
    } cases[] = {
        {"<table:table-cell office:value-type=\"float\" office:value=\"12,5\"/>",
         "hoja \"T\", fila 1, columna C: el número \"12,5\" no es válido"},
        {"<table:table-cell office:value-type=\"date\" office:date-value=\"2026-02-30\"/>",
         "hoja \"T\", fila 1, columna C: la fecha u hora \"2026-02-30\" no es válida"},
        {"<table:table-cell office:value-type=\"float\" office:value=\"1\" table:number-columns-repeated=\"16383\"/>",
         "hoja \"T\", fila 1: la fila pasa de su última columna, la XFD"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.cell);
        try {
            read_rows(ods_bytes(table("T", "<table:table-row><table:table-cell table:number-columns-repeated=\"2\"/>" +
                                               std::string(row.cell) + "</table:table-row>")));
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

} // namespace
} // namespace tarvello::workbook
