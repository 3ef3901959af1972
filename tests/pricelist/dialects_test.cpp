// Lists as the spreadsheets of Spanish-speaking users write them, one fixture file each:
// the dialect is found, every record is read with its line, priced as the window prices
// the same numbers, and the row-by-row path writes the same bytes as the one-go run.

#include "pricelist/list_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace tarvello::pricelist;
using namespace tarvello::pricelist::testing;

namespace {

// The expected reading of one record. `line` is where the record starts in the file, so it is not
// a count of records: in sep_line.csv the first is at 3, and in quoted_fields.csv it goes from 3
// to 5.
struct ExpectedRow {
    std::uint64_t line;
    std::string first_field;               // UTF-8 whatever the file's encoding
    std::array<std::string, 4> fields;     // cost and percentages as typed into the window
};

// One fixture and what the analysis must find in it. `rows` has to list every record, because the
// test checks that none is left over. The delimiter does not settle the decimal mark:
// google_sheets.csv has a comma for both.
struct DialectCase {
    const char* fixture;
    char delimiter;
    Encoding encoding;
    bool byte_order_mark;
    bool sep_line;
    char decimal_mark;
    std::vector<ExpectedRow> rows;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in DialectCase's
// namespace; without it a failure prints the struct's raw bytes.
void PrintTo(const DialectCase& row, std::ostream* out)
{
    *out << row.fixture;
}

// Adds nothing but the parameter. Its tests are registered as Fixtures/Dialects, apart from the
// plain TEST(Dialects, ...) cases below.
class Dialects : public ::testing::TestWithParam<DialectCase> {};

TEST_P(Dialects, AreFoundReadAndPricedAsTheWindowPrices)
{
    const DialectCase& expected = GetParam();
    const PriceListOptions options = with_defaults();
    // One stream serves both passes: the analysis reads it first, then open_records reads the
    // records from it again with the layout found.
    std::istringstream in(fixture(expected.fixture));
    const ListLayout layout = analyse_price_list(in, options.read);
    EXPECT_EQ(layout.dialect.delimiter, expected.delimiter);
    EXPECT_EQ(layout.dialect.encoding, expected.encoding);
    EXPECT_EQ(layout.dialect.byte_order_mark, expected.byte_order_mark);
    EXPECT_EQ(layout.dialect.sep_line, expected.sep_line);
    EXPECT_EQ(layout.decimal_mark, expected.decimal_mark);
    check_defaults(layout, options.defaults);

    // The window's way: read the records once, price each, write them out.
    std::ostringstream by_rows;
    PriceListWriter writer(by_rows, layout, options.output, options.commercial);
    writer.write_header();
    CsvReader records = open_records(in, layout);
    Record record;
    // The same Record is refilled by each next(), so a row is priced, compared and written before
    // the following read.
    for (const ExpectedRow& row : expected.rows) {
        SCOPED_TRACE(row.first_field);
        ASSERT_TRUE(records.next(record));
        EXPECT_EQ(record.line, row.line);
        EXPECT_EQ(record.field(0), row.first_field);
        const PricedRow priced = price_record(record, layout, options.defaults, options.commercial);
        EXPECT_EQ(priced.status, PricedRow::Status::priced) << priced.error.message();
        // Both sides are cell texts with the file's decimal mark, so this checks the rounding and
        // format shown, not only the value behind them.
        EXPECT_EQ(result_cells(priced, layout.decimal_mark), window_cells(row.fields, layout.decimal_mark));
        writer.write_row(record, priced);
    }
    EXPECT_FALSE(records.next(record));

    // A fresh copy of the file goes through the one-go run; equal bytes cover the header, the
    // input cells, the results and the line ends.
    const ListRun run = run_list(fixture(expected.fixture), options);
    EXPECT_EQ(run.output, by_rows.str());
    EXPECT_EQ(run.summary.priced, expected.rows.size());
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, Dialects,
    ::testing::Values(
        DialectCase{"excel_es_windows1252.csv", ';', Encoding::windows1252, false, false, ',',
                    {{2, "A-001", {"1.25", "30", "21", "0"}},
                     {3, "A-002", {"3.10", "35", "10", "5"}},
                     {4, "A-003", {"12.50", "30", "21", "0"}},  // empty cells take the defaults
                     {5, "A-004", {"1234.56", "30", "21", "0"}}}},
        DialectCase{"excel_utf8_bom.csv", ';', Encoding::utf8, true, false, ',',
                    {{2, "A-001", {"1.25", "30", "21", "0"}},
                     {3, "A-002", {"3.1", "35", "10", "5"}},
                     {4, "A-003", {"2.675", "30", "21", "0"}}}},
        DialectCase{"libreoffice.csv", ',', Encoding::utf8, false, false, '.',
                    {{2, "Tornillos M6", {"0.125", "30", "21", "0"}},
                     {3, "Tuercas, surtidas", {"4.5", "25", "21", "0"}},
                     {4, "Arandelas", {"1000.25", "40", "10.5", "0"}}}},
        DialectCase{"google_sheets.csv", ',', Encoding::utf8, false, false, ',',
                    {{2, "Aceite 1 l", {"4.75", "30", "21", "0"}},
                     {3, "Vinagre", {"1.2", "32.5", "21", "10"}},
                     {4, "Sal", {"0.35", "30", "10", "0"}}}},
        DialectCase{"tab_separated.tsv", '\t', Encoding::utf8, false, false, ',',
                    {{2, "Lápiz", {"0.3", "30", "21", "0"}},
                     {3, "Goma", {"0.45", "30", "21", "0"}}}},
        DialectCase{"sep_line.csv", ';', Encoding::utf8, false, true, ',',
                    {{3, "Clavos", {"2.5", "30", "21", "0"}},
                     {4, "Martillo", {"12", "30", "21", "0"}}}},
        DialectCase{"quoted_fields.csv", ';', Encoding::utf8, false, false, ',',
                    {{2, "Caja \"grande\"", {"10.5", "30", "21", "0"}},
                     {3, "Mesa", {"20", "30", "21", "0"}},
                     {5, "Silla\r\nplegable", {"7.25", "30", "21", "0"}}}}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so the name is cut at the
        // first dot: "tab_separated.tsv" gives "tab_separated". Two fixtures that differ only
        // after that dot would clash.
        std::string name = info.param.fixture;
        return name.substr(0, name.find('.'));
    });

TEST(Dialects, Windows1252IsDecodedToUtf8)
{
    const ListRun run = run_list(fixture("excel_es_windows1252.csv"), with_defaults());
    const Rows rows = read_rows(run.output, ';');
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0][0], "Código");
    EXPECT_EQ(rows[1][1], "Piñas en almíbar");
    EXPECT_EQ(rows[4][2], "1.234,56 €");  // input cells are written back as they were
}

TEST(Dialects, BytesThatAreNotUtf8PastTheSampleMakeTheListWindows1252)
{
    std::string list = "coste;nota\r\n";
    // The padding is plain ASCII, which reads the same in both encodings, so nothing before the
    // last row can settle the question.
    while (list.size() < 200000)
        list += "1;abc\r\n";
    // The literal is split because a hex escape takes every hex digit that follows, and "a" is
    // one. In UTF-8, F1 must be followed by continuation bytes, so F1 before "a" is invalid.
    list += "2;Pi\xF1" "a\r\n";  // "Piña" in Windows-1252, far from the start
    const ListRun run = run_list(list, with_defaults());
    const Rows rows = read_rows(run.output, ';');
    EXPECT_EQ(rows.back()[1], "Piña");
    EXPECT_EQ(run.summary.priced, run.summary.rows_read);
}

} // namespace
