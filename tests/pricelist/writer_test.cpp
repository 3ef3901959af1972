// What the engine writes: the exact bytes of both output dialects, and output that reads
// back through the engine to the same values.

#include "core/number_text.h"
#include "pricelist/list_run.h"
#include "pricelist/result_columns.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

using namespace tarvello::pricelist;
using namespace tarvello::pricelist::testing;

namespace {

const std::string list_with_every_case =
    "sep=;\n"
    "Producto;Coste;Descuento\n"
    "\"Caja; \"\"grande\"\"\";100;0\n"  // delimiter and quotes in a field
    "\"Dos\nlíneas\";100;100\n"          // a line break; a discount of 100 makes margins -inf and nan
    "Corta;80\n"                         // a short record is filled up to the header's width
    "Mala;x;0\n";

TEST(Writer, SpreadsheetDialectIsTheInputsWithBomAndCrlf)
{
    const ListRun run = run_list(list_with_every_case, with_defaults());
    EXPECT_EQ(run.output,
              "\xEF\xBB\xBF"
              "Producto;Coste;Descuento;Descuento %;Ganancia;Subtotal;Margen de ganancia %;"
              "Margen sobre costo %;IVA %;Precio final\r\n"
              "\"Caja; \"\"grande\"\"\";100;0;0,00;42,86;142,86;30,0;72,86;21,00;172,86\r\n"
              "\"Dos\nlíneas\";100;100;100,00;-100,00;0,00;;-100,00;;0,00\r\n"
              "Corta;80;;0,00;34,29;114,29;30,0;72,86;21,00;138,29\r\n"
              "Mala;x;0;;;;;;;\r\n");
}

TEST(Writer, PlainDialectIsRfc4180WithADecimalPoint)
{
    PriceListOptions options = with_defaults();
    options.output = OutputDialect::rfc4180;
    const ListRun run = run_list("Producto;Coste\nTinta, negra;12,5\n", options);
    EXPECT_EQ(run.output,
              "Producto,Coste,Descuento %,Ganancia,Subtotal,Margen de ganancia %,"
              "Margen sobre costo %,IVA %,Precio final\r\n"
              "\"Tinta, negra\",\"12,5\",0.00,5.36,17.86,30.0,72.86,21.00,21.61\r\n");
}

// A line break of any kind inside a field (a lone CR ends a line as LF and CRLF do) keeps
// the field quoted, so the saved list reads back with the same rows.
TEST(Writer, FieldsHoldingLineBreaksReadBackWhole)
{
    const struct {
        const char* name;
        std::string field;
    } rows[] = {
        {"lone CR", "Caja\rgrande"},
        {"CR at the end", "Caja\r"},
        {"LF", "Caja\ngrande"},
        {"CRLF", "Caja\r\ngrande"},
    };
    for (const OutputDialect dialect : {OutputDialect::spreadsheet, OutputDialect::rfc4180}) {
        const char delimiter = dialect == OutputDialect::spreadsheet ? ';' : ',';
        for (const auto& row : rows) {
            SCOPED_TRACE(std::string(row.name) + (delimiter == ';' ? ", spreadsheet" : ", rfc4180"));
            PriceListOptions options = with_defaults();
            options.output = dialect;
            const ListRun run = run_list(
                "\"Nota\r" + row.field + "\";Coste\n\"" + row.field + "\";100\n", options);
            const Rows written = read_rows(run.output, delimiter);
            ASSERT_EQ(written.size(), 2u);
            EXPECT_EQ(written[0].at(0), "Nota\r" + row.field);
            EXPECT_EQ(written[1].at(0), row.field);
            EXPECT_EQ(written[1].back(), delimiter == ';' ? "172,86" : "172.86");
        }
    }
}

// Fields whose delimiter, quote or line end falls at every place of the eight-byte words
// the reader and the writer scan, and past the second word, read and write back whole.
TEST(Writer, FieldsOfEveryLengthReadAndWriteBack)
{
    for (std::size_t n = 0; n <= 17; ++n) {
        SCOPED_TRACE("length " + std::to_string(n));
        const std::string plain(n, 'a');
        const std::string with_quote = std::string(n, 'b') + '"' + std::string(17 - n, 'c');
        const std::string quoted = "\"" + std::string(n, 'b') + "\"\"" + std::string(17 - n, 'c') + "\"";
        const ListRun run = run_list("Producto;Nota;Coste;Fin\n" + plain + ";" + quoted + ";100;" + plain
                                         + (n % 2 == 0 ? "\n" : "\r\n") + "é;x;100;é\n",
                                     with_defaults());
        EXPECT_NE(run.output.find(";" + quoted + ";"), std::string::npos) << run.output;
        const Rows written = read_rows(run.output, ';');
        ASSERT_EQ(written.size(), 3u);
        const std::vector<std::string> first(written[1].begin(), written[1].begin() + 4);
        EXPECT_EQ(first, (std::vector<std::string>{plain, with_quote, "100", plain}));
        EXPECT_EQ(written[1].back(), "172,86");
        EXPECT_EQ(written[2].at(3), "é");
    }
}

// A fixed2 cell is write_fixed2's text in the list's mark, the sign of a -0.00 and the
// values too large for whole cents included.
TEST(Writer, NumberCellsInTheDecimalMark)
{
    const struct {
        const char* name;
        double value;
        const char* text;
    } rows[] = {
        {"negative zero", -0.0, "-0,00"},
        {"negative to zero", -0.004, "-0,00"},
        {"binary tie to even", 0.125, "0,12"},
        {"binary tie up to even", 0.375, "0,38"},
        {"stored below the half", 2.675, "2,67"},
        {"negative", -1234.5, "-1234,50"},
        {"largest whole cents", 9999999999999.99, "9999999999999,99"},
        {"rounds up to 1e13", 9999999999999.998, "10000000000000,00"},
        {"1e13", 1e13, "10000000000000,00"},
        {"1e20", 1e20, "100000000000000000000,00"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ResultCell cell{ResultCell::Type::number, row.value, tarvello::NumberForm::fixed2, {}};
        std::array<char, tarvello::number_chars_capacity> text;
        EXPECT_EQ(std::string(text.data(), write_cell_text(text.data(), cell, ',')), row.text);
        EXPECT_EQ(tarvello::number_in_mark(row.value, tarvello::NumberForm::fixed2, ','), row.text);
    }
}

// The engine reading its own output finds the same cost and percentages and its own result
// columns, which it writes anew in their place: the same bytes again, never a second set.
TEST(Writer, PricingItsOwnOutputAgainWritesTheSameList)
{
    const std::string input = fixture("excel_es_windows1252.csv") + "A-005;Sal;0,5 €;99;4;-1\r\n";
    for (const OutputDialect dialect : {OutputDialect::spreadsheet, OutputDialect::rfc4180}) {
        SCOPED_TRACE(dialect == OutputDialect::spreadsheet ? "spreadsheet" : "rfc4180");
        PriceListOptions options = with_defaults();
        options.output = dialect;
        const ListRun first = run_list(input, options);
        const ListRun again = run_list(first.output, options);
        EXPECT_EQ(read_rows(first.output, dialect == OutputDialect::spreadsheet ? ';' : ',').size(), 6u);
        EXPECT_EQ(again.output, first.output);
        EXPECT_EQ(again.summary.priced, first.summary.priced);
        EXPECT_EQ(again.errors.size(), 1u);  // the discount of -1, on its line again
        EXPECT_EQ(again.errors.at(0).line, 6u);
    }
}

} // namespace
