// `tarvello --lista` on workbooks, run as a user runs it: catalogo.fods as LibreOffice Calc
// saves it in .xlsx and .ods (lista/make_workbooks.sh), priced into CSV and into workbooks
// read back with the program's own readers, every result against the window's own
// calculation; the sheet chosen with --hoja; workbooks refused with one line.

#include "pricelist/list_run.h"
#include "support/program_run.h"
#include "workbook/workbook_files.h"
#include "workbook/written_sample.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <map>
#include <string>
#include <vector>

namespace {

using tarvello::pricelist::testing::window_cells;
using tarvello::test::ProgramOutcome;
using tarvello::workbook::Cell;
using Kind = tarvello::workbook::Cell::Kind;

// The build must define TARVELLO_LIST_FIXTURES as the folder that holds catalogo.xlsx and
// catalogo.ods; input() adds the slash and the file name.
const std::string lists = TARVELLO_LIST_FIXTURES;

// A priced row of catalogo's sheet "Tarifa": its spreadsheet row, reference and the four
// texts that typed into the main window give its results (commission 30 from the options).
struct PricedProduct {
    // Counted from 1 with the header as row 1, so results read back are found at rows[row - 1]:
    // "007" in row 2 is rows[1].
    std::uint64_t row;
    const char* reference;
    // In the order window_cells takes them: cost, commission, VAT, discount, written with a
    // decimal point whatever the sheet shows.
    std::array<std::string, 4> fields;
    // A row at a loss is expected to carry the text "pérdida" in its last commercial column, so it
    // has one cell more than the other priced rows.
    bool loss = false;
};

// With the table below it, this accounts for every row under the header: five priced and four
// unpriced make the ten rows the tests expect. A row added to the sheet needs an entry in one of
// the two, and the row numbers written into the style tests need checking.
const std::vector<PricedProduct> priced = {
    {2, "007", {"149.9", "30", "21", "0"}},      // a number stored with two decimals shown
    {3, "SIL-002", {"12.5", "30", "21", "0"}},   // a cost stored as text "12,5", VAT from --iva
    {4, "LAM-003", {"1234.56", "30", "10", "5"}},  // currency; a VAT shown as 10 %
    {9, "PER-008", {"100", "30", "21", "50"}, true},
    {10, "RED-009", {"2.675", "30", "21", "0"}},  // stored below the half: 2.67
};

// The rows it cannot price, with the message after "FILE: ".
const std::vector<std::pair<std::uint64_t, std::string>> unpriced = {
    {5, "hoja \"Tarifa\", fila 5, columna C: no se puede leer \"12,5,0\""},
    {6, "hoja \"Tarifa\", fila 6, columna C: \"15/01/2026\" es una fecha, no un número"},
    {7, "hoja \"Tarifa\", fila 7, columna C: la celda tiene un error (#DIV/0!)"},
    {8, "hoja \"Tarifa\", fila 8, columna C: \"VERDADERO\" es un valor lógico, no un número"},
};

// These stand in for what a row leaves out. A row's own value wins: LAM-003 is expected at 10 and
// 5 although the options say 21 and 0.
const std::vector<const char*> percentages = {"--comision=30", "--iva=21", "--descuento=0"};

// The parameter is the extension of the input workbook, not of the output. Each test gets its own
// fixture object, and so an empty temporary folder of its own.
class WorkbookCommand : public testing::TestWithParam<const char*> {
protected:
    // A fatal failure here keeps the test body from running, so no test works with a folder that
    // was never created.
    void SetUp() override { ASSERT_TRUE(directory.isValid()); }

    // The program repeats this path as given at the start of its row messages, so the tests also
    // use it as the expected prefix.
    std::string input() const { return lists + "/catalogo." + GetParam(); }
    std::string path(const std::string& name) const { return directory.filePath(QString::fromStdString(name)).toStdString(); }

    // The program runs inside the temporary folder, so a relative path among the arguments is
    // resolved there.
    ProgramOutcome run(std::vector<std::string> arguments, const QByteArray& standard_input = {})
    {
        QStringList list;
        for (const std::string& argument : arguments)
            list << QString::fromStdString(argument);
        return tarvello::test::run_program(
            {.arguments = list, .working_directory = directory.path(), .standard_input = standard_input});
    }
    // The percentages go after the test's own arguments; the vector is taken by value so that it
    // can grow here without touching the caller's.
    ProgramOutcome run_priced(std::vector<std::string> arguments, const QByteArray& standard_input = {})
    {
        arguments.insert(arguments.end(), percentages.begin(), percentages.end());
        return run(std::move(arguments), standard_input);
    }

    // Deleted with its contents when the fixture is destroyed, which needs every folder inside it
    // to be writable again by then.
    QTemporaryDir directory;
};

// from_chars ignores the locale and reads only a decimal point, so callers pass texts made with
// '.': "149,9" would stop at the comma and give 149. Text that does not start with a number gives
// 0. The result is the nearest double, which lets the tests compare with EXPECT_EQ.
double number_of(const std::string& text)
{
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// A file that cannot be opened gives the same empty string as an empty file; callers notice
// through the rows they then read.
std::string read_bytes(const std::string& path)
{
    QFile file(QString::fromStdString(path));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

// Expects exactly one line per unpriced row, in sheet order. The name is the prefix the program
// gives its input: the path, or "(entrada estándar)" when it reads standard input.
void expect_row_errors(const ProgramOutcome& outcome, const std::string& name)
{
    // The count is asserted first so that the indexing below stays in range. A failed ASSERT
    // leaves only this helper, and the calling test goes on.
    ASSERT_EQ(outcome.error_lines.size(), static_cast<qsizetype>(unpriced.size()))
        << outcome.error_lines.join(u'\n').toStdString();
    for (std::size_t i = 0; i < unpriced.size(); ++i)
        EXPECT_EQ(outcome.error_lines[static_cast<qsizetype>(i)].toStdString(), name + ": " + unpriced[i].second);
}

TEST_P(WorkbookCommand, PricesIntoCsvAsTheWindowShows)
{
    const ProgramOutcome outcome = run_priced({"--lista", input()});
    // Exit code 1 means the list was written but some rows have no price; 0 is a list with every
    // row priced, and 2 a refusal that writes nothing.
    EXPECT_EQ(outcome.exit_code, 1);
    expect_row_errors(outcome, input());
    const auto rows = tarvello::pricelist::testing::read_rows(outcome.standard_output.toStdString(), ';');
    // The header, five priced rows and four unpriced ones: a row without a price keeps its place,
    // so row numbers still index the output.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0][2], "Coste");
    // The cells as a Spanish spreadsheet's CSV shows them: the reference's zeros kept, a
    // number in a decimal comma, a text as it was, a date in the calendar.
    EXPECT_EQ((std::vector<std::string>(rows[1].begin(), rows[1].begin() + 6)),
              (std::vector<std::string>{"007", "Mesa \"nórdica\" de roble", "149,9", "21", "", "15/01/2026"}));
    EXPECT_EQ(rows[2][2], "12,5");
    EXPECT_EQ(rows[3][3], "10%");  // 0.1 shown as a percentage
    for (const PricedProduct& product : priced) {
        SCOPED_TRACE(product.reference);
        const std::vector<std::string>& row = rows[product.row - 1];
        EXPECT_EQ(row[0], product.reference);
        // The decimal comma matches the default CSV, which is separated by semicolons.
        const std::array<std::string, 7> expected = window_cells(product.fields, ',');
        // Without this, results left blank on both sides would compare equal and the test would
        // pass without checking a price.
        ASSERT_FALSE(expected[6].empty());
        // The seven results are the last columns, so they are counted from the end, whatever input
        // columns come before them.
        EXPECT_EQ((std::vector<std::string>(row.end() - 7, row.end())),
                  (std::vector<std::string>(expected.begin(), expected.end())));
    }
    for (const auto& [row, message] : unpriced)
        EXPECT_EQ(rows[row - 1].back(), "") << message;
}

// Each input kind into each workbook kind, read back: input cells as they were, results as
// the numbers the window shows, unpriced rows listed, rows styled.
TEST_P(WorkbookCommand, PricesIntoWorkbooksReadBackAsTheWindowShows)
{
    // The output kind varies apart from the input kind, so the two inputs and two outputs give
    // four conversions.
    for (const char* kind : {"xlsx", "ods"}) {
        SCOPED_TRACE(kind);
        const std::string output = path(std::string("precios.") + kind);
        const ProgramOutcome outcome = run_priced({"--lista", input(), "-o", output});
        EXPECT_EQ(outcome.exit_code, 1);
        expect_row_errors(outcome, input());
        // Read once and parsed twice: for the priced rows here and for the sheet of unpriced rows
        // further down.
        const std::string bytes = read_bytes(output);
        const auto rows = tarvello::workbook::testing::read_rows(bytes);
        ASSERT_EQ(rows.size(), 10u);
        // Six input columns and seven results, so the results begin at index 6.
        EXPECT_EQ(rows[0].cells.size(), 13u);
        EXPECT_EQ(rows[0].cells[6].text, "Descuento %");
        const std::vector<Cell>& first = rows[1].cells;
        // The kind matters as much as the text: as a number, "007" would lose its zeros.
        EXPECT_EQ(first[0].kind, Kind::text);
        EXPECT_EQ(first[0].text, "007");
        EXPECT_EQ(first[2].kind, Kind::number);
        EXPECT_EQ(first[2].number, 149.9);
        EXPECT_EQ(first[5].kind, Kind::date_time);
        // Dates are compared as serial day numbers, with 1899-12-30 as day 0.
        EXPECT_EQ(first[5].number, 46037);  // 2026-01-15
        EXPECT_EQ(rows[2].cells[2].kind, Kind::text);  // "12,5" stays the text it was
        EXPECT_EQ(rows[3].cells[3].number, 0.1);       // 10 %, the number stored
        for (const PricedProduct& product : priced) {
            SCOPED_TRACE(product.reference);
            const std::vector<Cell>& cells = rows[product.row - 1].cells;
            ASSERT_EQ(cells.size(), 13u);
            const std::array<std::string, 7> expected = window_cells(product.fields, '.');
            for (std::size_t i = 0; i < 7; ++i) {
                EXPECT_EQ(cells[6 + i].kind, Kind::number) << i;
                // Exact equality is intended: the stored number must be the very double that the
                // window's text reads as, with no tolerance for leftover decimals.
                EXPECT_EQ(cells[6 + i].number, number_of(expected[i])) << i;
            }
        }
        for (const auto& [row, message] : unpriced)
            EXPECT_LE(rows[row - 1].cells.size(), 6u) << message;  // no results
        const auto second = tarvello::workbook::testing::read_rows(bytes, "Filas sin precio");
        // One heading row and one row for each unpriced product, which is why the loop reads
        // second[i + 1].
        ASSERT_EQ(second.size(), unpriced.size() + 1);
        for (std::size_t i = 0; i < unpriced.size(); ++i) {
            // The first column holds the row number in the original sheet, as a number; the second
            // holds the message.
            EXPECT_EQ(second[i + 1].cells[0].number, static_cast<double>(unpriced[i].first));
            EXPECT_EQ(second[i + 1].cells[1].kind, Kind::text);
        }
        // This message names the column by its heading and leaves out sheet and row, unlike the
        // error line for the same cell, which says "fila 5, columna C".
        EXPECT_EQ(second[1].cells[1].text, "columna \"Coste\": no se puede leer \"12,5,0\"");
    }
}

// The fill of every cell of each row, by row number, from the file's own styles.
std::map<std::uint64_t, std::vector<std::string>> xlsx_fills(const std::string& file)
{
    using tarvello::workbook::test::zip_entry;
    // A cell reaches its fill in three steps: its s attribute is an index into cellXfs, that xf's
    // fillId is an index into fills, and that entry holds the colour. The XML is searched as plain
    // text, so this depends on how the writer lays out its tags, such as r being the first
    // attribute of a cell.
    const std::string sheet = zip_entry(file, "xl/worksheets/sheet1.xml");
    const std::string styles = zip_entry(file, "xl/styles.xml");
    // Counts from 0 and returns the tag without its closing bracket. If there are not that many
    // tags, substr throws out_of_range and the test fails.
    const auto nth = [](const std::string& xml, const std::string& open, std::size_t n) {
        std::size_t at = xml.find(open);
        for (std::size_t i = 0; i < n && at != std::string::npos; ++i)
            at = xml.find(open, at + 1);
        return xml.substr(at, xml.find('>', at) - at);
    };
    // The leading space keeps a short name such as "s" from matching the end of a longer one. A
    // missing attribute gives "0", the default style index of a cell without s.
    const auto attribute = [](const std::string& tag, const std::string& name) {
        const std::size_t at = tag.find(" " + name + "=\"");
        if (at == std::string::npos)
            return std::string("0");
        // The 3 covers the space, the equals sign and the opening quote around the name.
        const std::size_t begin = at + name.size() + 3;
        return tag.substr(begin, tag.find('"', begin) - begin);
    };
    // cellStyleXfs, which comes earlier in styles.xml, also holds xf elements; counting from
    // cellXfs keeps them out of the index.
    const std::string xfs = styles.substr(styles.find("<cellXfs"));
    std::map<std::uint64_t, std::vector<std::string>> fills;
    for (std::size_t at = sheet.find("<c r=\""); at != std::string::npos; at = sheet.find("<c r=\"", at + 1)) {
        const std::string tag = sheet.substr(at, sheet.find('>', at) - at);
        const std::string ref = attribute(tag, "r");
        // Skips the column letters: "C5" gives 5.
        const std::uint64_t row = std::stoull(ref.substr(ref.find_first_of("0123456789")));
        const std::size_t xf = std::stoul(attribute(tag, "s"));
        const std::size_t fill = std::stoul(attribute(nth(xfs, "<xf ", xf), "fillId"));
        const std::size_t fill_at = styles.find("<fill>", styles.find("<fills"));
        std::string fill_xml;
        std::size_t f = fill_at;
        // Fill 0 leaves f at the first entry; fill 2 moves it two entries on.
        for (std::size_t i = 0; i < fill; ++i)
            f = styles.find("<fill>", f + 1);
        // The whole element is kept because the colour sits in a child of fill, and the tests
        // search this text for it.
        fill_xml = styles.substr(f, styles.find("</fill>", f) - f);
        fills[row].push_back(fill_xml);
    }
    return fills;
}

TEST_P(WorkbookCommand, LossAndUnpricedRowsAreStyled)
{
    const std::string xlsx = path("precios.xlsx");
    ASSERT_EQ(run_priced({"--lista", input(), "-o", xlsx}).exit_code, 1);
    const auto fills = xlsx_fills(xlsx);
    for (const auto& [row, cells] : fills) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Row 9 is PER-008 and rows 5 to 8 are the unpriced table; these numbers must follow the
        // fixture.
        const bool loss = row == 9, not_priced = row >= 5 && row <= 8;
        for (const std::string& fill : cells) {
            // Comparing two booleans checks both ways: each cell of a row at a loss has the red,
            // and no cell of another row does.
            EXPECT_EQ(fill.find("FFDB1D1D") != std::string::npos, loss) << fill;
            EXPECT_EQ(fill.find("FFFFD900") != std::string::npos, not_priced) << fill;
        }
    }

    const std::string ods = path("precios.ods");
    ASSERT_EQ(run_priced({"--lista", input(), "-o", ods}).exit_code, 1);
    const std::string content = tarvello::workbook::test::zip_entry(ods, "content.xml");
    // The style of the first cell of a row, then its definition.
    const auto row_style = [&content](const std::string& reference) {
        // Finds the reference's text, then searches backwards for the start of the cell that
        // contains it.
        const std::size_t text = content.find("<text:p>" + reference + "</text:p>");
        const std::size_t cell = content.rfind("<table:table-cell", text);
        const std::string tag = content.substr(cell, content.find('>', cell) - cell);
        const std::size_t name = tag.find("table:style-name=\"");
        // A cell without a style name gives an empty string, which the checks below read as having
        // no background.
        if (name == std::string::npos)
            return std::string();
        // 18 is the length of the attribute name with its equals sign and opening quote.
        const std::string style = tag.substr(name + 18, tag.find('"', name + 18) - name - 18);
        // The closing quote is part of the search, so a style "ce1" does not match the definition
        // of "ce10".
        const std::size_t definition = content.find("<style:style style:name=\"" + style + "\"");
        return content.substr(definition, content.find("</style:style>", definition) - definition);
    };
    EXPECT_NE(row_style("PER-008").find("fo:background-color=\"#db1d1d\""), std::string::npos);
    EXPECT_NE(row_style("COJ-004").find("fo:background-color=\"#ffd900\""), std::string::npos);
    // An ordinary priced row must have no background of any colour, so only the word is searched.
    EXPECT_EQ(row_style("RED-009").find("background"), std::string::npos);
}

TEST_P(WorkbookCommand, RowsBelowTheMinimumMarginAreAmber)
{
    // Every priced row earns less than 99 % of its price: those at a loss stay red.
    const std::string xlsx = path("minimo.xlsx");
    ASSERT_EQ(run_priced({"--lista", input(), "-o", xlsx, "--margen-minimo", "99"}).exit_code, 1);
    for (const auto& [row, cells] : xlsx_fills(xlsx)) {
        SCOPED_TRACE("row " + std::to_string(row));
        // Red wins over amber on row 9. The header and the unpriced rows have no margin to
        // compare, so they must not turn amber.
        const bool loss = row == 9, not_priced = row >= 5 && row <= 8, header = row == 1;
        for (const std::string& fill : cells) {
            EXPECT_EQ(fill.find("FFDB1D1D") != std::string::npos, loss) << fill;
            EXPECT_EQ(fill.find("FFFFA800") != std::string::npos, !loss && !not_priced && !header) << fill;
        }
    }
}

TEST_P(WorkbookCommand, ChoosesTheSheetByNameOrNumber)
{
    // Sheets are numbered from 1 in workbook order: "Notas" comes after "Tarifa", so both choices
    // name the same sheet.
    for (const char* choice : {"Notas", "2"}) {
        SCOPED_TRACE(choice);
        const ProgramOutcome outcome = run_priced({"--lista", input(), "--hoja", choice});
        // Nothing on this sheet is left unpriced, so the code is 0 and not the 1 that "Tarifa"
        // gives.
        EXPECT_EQ(outcome.exit_code, 0);
        const std::array<std::string, 7> expected = window_cells({"42", "30", "21", "0"}, ',');
        // The sheet's product has a single input cell, the cost 42, so its line is that cell
        // followed by the seven results.
        std::string line = "42";
        for (const std::string& cell : expected)
            line += ";" + cell;
        EXPECT_TRUE(outcome.standard_output.contains(QByteArray::fromStdString(line + "\r\n")))
            << outcome.standard_output.toStdString();
    }
    for (const char* choice : {"3", "Precios"}) {
        SCOPED_TRACE(choice);
        const ProgramOutcome outcome = run_priced({"--lista", input(), "--hoja", choice});
        EXPECT_EQ(outcome.exit_code, 2);
        ASSERT_EQ(outcome.error_lines.size(), 1);
        // Only the ending is compared, since the start of the message depends on the choice that
        // was refused.
        EXPECT_TRUE(outcome.error_lines[0].endsWith(u"; las hojas del libro son \"Tarifa\", \"Notas\""))
            << outcome.error_lines[0].toStdString();
        EXPECT_TRUE(outcome.standard_output.isEmpty());
    }
}

// With a rounding the eight commercial columns follow the seven results in a workbook too:
// numbers equal to the CSV's, the flag as text; priced again, the output gets them anew in
// their place.
TEST_P(WorkbookCommand, WritesTheCommercialColumnsIntoWorkbooks)
{
    // This form of CSV is separated by commas and has decimal points, so number_of can read its
    // cells as they are.
    const ProgramOutcome csv = run_priced({"--lista", input(), "--rfc4180", "--terminacion", "0,99"});
    const auto csv_rows = tarvello::pricelist::testing::read_rows(csv.standard_output.toStdString(), ',');
    ASSERT_EQ(csv_rows.size(), 10u);
    // Six input columns, seven results and eight commercial columns.
    ASSERT_EQ(csv_rows[0].size(), 21u);
    for (const char* kind : {"xlsx", "ods"}) {
        SCOPED_TRACE(kind);
        const std::string output = path(std::string("pvp.") + kind);
        ASSERT_EQ(run_priced({"--lista", input(), "-o", output, "--terminacion", "0,99"}).exit_code, 1);
        const std::string again = path(std::string("pvp-otra-vez.") + kind);
        // The first output becomes the input. If the calculated columns were added again instead
        // of replaced, the header would have 36 cells: 21 and another 15.
        ASSERT_EQ(run_priced({"--lista", output, "-o", again, "--terminacion", "0,99"}).exit_code, 1);
        for (const std::string& file : {output, again}) {
            const auto rows = tarvello::workbook::testing::read_rows(read_bytes(file));
            ASSERT_EQ(rows.size(), 10u);
            ASSERT_EQ(rows[0].cells.size(), 21u);
            for (std::size_t i = 0; i < 21; ++i)
                EXPECT_EQ(rows[0].cells[i].text, csv_rows[0][i]) << i;
            // LAM-003's VAT stays the percentage it showed, so pricing the output again
            // takes it as 10 %, not 0.1 %.
            EXPECT_TRUE(rows[3].cells[3].percent);
            EXPECT_EQ(rows[3].cells[3].number, 0.1);
            for (const PricedProduct& product : priced) {
                SCOPED_TRACE(product.reference);
                const std::vector<Cell>& cells = rows[product.row - 1].cells;
                const std::vector<std::string>& line = csv_rows[product.row - 1];
                ASSERT_EQ(cells.size(), product.loss ? 21u : 20u);  // an empty Aviso is no cell
                // Indexes 6 to 19 are the seven results and the first seven commercial columns,
                // all numbers; index 20 is the flag.
                for (std::size_t i = 6; i < 20; ++i) {
                    EXPECT_EQ(cells[i].kind, Kind::number) << i;
                    EXPECT_EQ(cells[i].number, number_of(line[i])) << i;
                }
                if (product.loss) {
                    EXPECT_EQ(cells[20].kind, Kind::text);
                    EXPECT_EQ(cells[20].text, "pérdida");
                }
            }
        }
    }
}

// --fila-cabecera names the sheet's row of the header; the rows keep the sheet's numbers.
TEST_P(WorkbookCommand, TakesTheHeaderFromTheRowGiven)
{
    // Row 3 holds three cells, so the rows below it are wider than that header.
    const ProgramOutcome outcome = run_priced({"--lista", input(), "--fila-cabecera", "3", "--columna-coste", "12,5"});
    // With row 3 as the header, SIL-002's cells become the column names, which is why the cost
    // column is asked for as "12,5".
    EXPECT_EQ(outcome.exit_code, 1);
    const auto rows = tarvello::pricelist::testing::read_rows(outcome.standard_output.toStdString(), ';');
    // Rows 1 and 2 are left out, so row 3 is now rows[0] and seven rows follow it.
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[0][0], "SIL-002");
    EXPECT_EQ(rows[1][0], "LAM-003");
    ASSERT_FALSE(outcome.error_lines.isEmpty());
    // The message still says row 4, the sheet's own number, although it is the first row under the
    // chosen header.
    EXPECT_EQ(outcome.error_lines[0].toStdString(),
              input() + ": hoja \"Tarifa\", fila 4: tiene 5 campos y la cabecera 3");

    // A header row past the end of the sheet refuses the whole list, hence exit 2 and one line
    // that starts with the program's name.
    const ProgramOutcome past = run_priced({"--lista", input(), "--fila-cabecera", "300"});
    EXPECT_EQ(past.exit_code, 2);
    ASSERT_EQ(past.error_lines.size(), 1);
    EXPECT_EQ(past.error_lines[0].toStdString(), "tarvello: " + input() + ": la hoja acaba antes de la fila 300");
}

TEST_P(WorkbookCommand, ReadsAWorkbookFromStandardInput)
{
    // With "-" there is no file name, so nothing in the arguments tells whether the input is .xlsx
    // or .ods.
    const ProgramOutcome outcome = run_priced({"--lista", "-", "-o", path("precios.ods")},
                                              QByteArray::fromStdString(read_bytes(input())));
    EXPECT_EQ(outcome.exit_code, 1);
    expect_row_errors(outcome, "(entrada estándar)");
    EXPECT_EQ(tarvello::workbook::testing::read_rows(read_bytes(path("precios.ods"))).size(), 10u);
}

// A folder that refuses new files: the workbook is rewritten in place, its writer's
// temporary files in the system's temporary folder.
TEST_P(WorkbookCommand, WritesIntoAFolderThatRefusesNewFiles)
{
    const QString shared = directory.filePath(QStringLiteral("compartida"));
    ASSERT_TRUE(QDir().mkpath(shared));
    const std::string output = (shared + QStringLiteral("/precios.") + QLatin1StringView(GetParam())).toStdString();
    {
        // The file must exist before the folder is closed to new ones; the inner block closes it
        // before the program opens it.
        QFile old(QString::fromStdString(output));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old\r\n");
    }
    // Without write permission the folder accepts no new entries, but a file already in it can
    // still be opened and rewritten.
    ASSERT_TRUE(QFile::setPermissions(shared, QFile::ReadOwner | QFile::ExeOwner));
    // A process such as root's ignores permission bits, which would make the test prove nothing.
    // The folder gets its permissions back before the skip so that it can be deleted.
    if (QFile probe(shared + QStringLiteral("/nueva")); probe.open(QIODevice::WriteOnly)) {
        QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "this process adds files to any folder; the test runs again without that power";
    }
    const ProgramOutcome outcome = run_priced({"--lista", input(), "-o", output});
    // Restored before the checks, so the temporary folder can be removed whatever they find.
    QFile::setPermissions(shared, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(outcome.exit_code, 1) << outcome.error_lines.join(u'\n').toStdString();
    EXPECT_EQ(tarvello::workbook::testing::read_rows(read_bytes(output)).size(), 10u);
    // Hidden files are counted too, so a temporary file left beside the workbook would make this
    // 2.
    EXPECT_EQ(QDir(shared).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// Runs each TEST_P twice; in the test names the suffix /0 is xlsx and /1 is ods.
INSTANTIATE_TEST_SUITE_P(SavedByCalc, WorkbookCommand, testing::Values("xlsx", "ods"));

// Workbooks the readers refuse, and a sheet asked of a CSV list: one line, exit 2, nothing
// written.
TEST(WorkbookCommandRefusals, OneLineAndExitTwo)
{
    using tarvello::workbook::testing::ole_file;
    using tarvello::workbook::testing::xlsx_bytes;
    std::string bomb_sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    // 160 MiB of one repeated byte deflates at close to 1000 to 1, far beyond the 200 times named
    // in the expected message.
    bomb_sheet.append(std::size_t{160} << 20, ' ');
    bomb_sheet += "</sheetData></worksheet>";
    tarvello::workbook::testing::Xlsx bomb;
    bomb.sheet_xml = std::move(bomb_sheet);
    const struct {
        const char* name;
        std::string bytes;
        std::vector<std::string> options;
        // The text after "tarvello: ". It begins with the bare file name because the program gets
        // a relative path and runs in the file's folder.
        std::string line;
    } cases[] = {
        {"viejo.xls", ole_file("Workbook"), {},
         "viejo.xls: es un libro .xls antiguo: ábralo en la hoja de cálculo y guárdelo como .xlsx u .ods"},
        {"cifrado.xlsx", ole_file("EncryptedPackage"), {},
         "cifrado.xlsx: el libro está protegido con contraseña: ábralo en la hoja de cálculo, quítele la "
         "contraseña y guárdelo de nuevo"},
        {"bomba.xlsx", xlsx_bytes(bomb), {},
         "bomba.xlsx: hoja \"Hoja1\" (xl/worksheets/sheet1.xml): se descomprime a más de 200 veces su tamaño "
         "(¿una bomba zip?); no se lee"},
        {"productos.csv", "referencia;coste\nA;100\n", {"--hoja", "1"},
         "productos.csv: --hoja elige una hoja de un libro .xlsx u .ods, y la lista es CSV"},
    };
    // Each case has its own folder, so the check that precios.xlsx does not exist cannot be upset
    // by another case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir directory;
        QFile file(directory.filePath(QString::fromUtf8(c.name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The length is passed because workbook bytes contain zeros, at which a write of a plain C
        // string would stop.
        file.write(c.bytes.data(), static_cast<qint64>(c.bytes.size()));
        // Closing flushes the bytes to disk before the program reads the file.
        file.close();
        QStringList arguments = {QStringLiteral("--lista"), QString::fromUtf8(c.name), QStringLiteral("-o"),
                                 QStringLiteral("precios.xlsx"), QStringLiteral("--comision=30"),
                                 QStringLiteral("--iva=21"), QStringLiteral("--descuento=0")};
        for (const std::string& option : c.options)
            arguments << QString::fromStdString(option);
        const ProgramOutcome outcome =
            tarvello::test::run_program({.arguments = arguments, .working_directory = directory.path()});
        EXPECT_EQ(outcome.exit_code, 2);
        ASSERT_EQ(outcome.error_lines.size(), 1) << outcome.error_lines.join(u'\n').toStdString();
        EXPECT_EQ(outcome.error_lines[0].toStdString(), "tarvello: " + c.line);
        // A refusal must come before any output is created, so not even an empty workbook may
        // remain.
        EXPECT_FALSE(QFile::exists(directory.filePath(QStringLiteral("precios.xlsx"))));
    }
}

}  // namespace
