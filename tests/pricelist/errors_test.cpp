// What stops a whole list, and what only leaves a row unpriced: each row error carries the
// line where its record starts (also after a record that spans lines) and the same words
// the window shows.

#include "pricelist/list_run.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace tarvello::pricelist;
using namespace tarvello::pricelist::testing;

namespace {

// One list holds a case for each reason, so a wrong line count after the two-line first record
// would show in every later error.
TEST(RowErrors, CarryTheLineWhereTheRecordStartsAndTheReason)
{
    const std::string list =
        "Producto;Coste;Comisión;IVA;Descuento\r\n"  // line 1
        "\"Caja\r\ngrande; azul\";10;30;21;0\r\n"     // lines 2-3, priced
        "a;12,5,0;30;21;0\r\n"                        // 4
        "b;12.5;30;21;0\r\n"                          // 5
        "c;;30;21;0\r\n"                              // 6
        "d;0,004;30;21;0\r\n"                         // 7
        "e;10;99,01;21;0\r\n"                         // 8
        "f;10;30;-5;0\r\n"                            // 9
        "g;10;30;21;-0,005\r\n"                       // 10
        "h;10;x;21;0\r\n"                             // 11
        "i;10;30;21;0;extra\r\n"                      // 12
        ";;;;\r\n"                                    // 13, blank: written back, no error
        "j;12,50 €;;;\r\n"                            // 14, priced with the defaults
        "k;10;30;21;\"0\r\nl;1;1;1;1\r\n";            // 15, the file ends inside quotes
    const ListRun run = run_list(list, with_defaults());
    const std::vector<std::pair<std::uint64_t, std::string>> expected = {
        {4, "columna \"Coste\": no se puede leer \"12,5,0\""},
        {5, "columna \"Coste\": \"12.5\" se lee con punto decimal, pero la columna usa coma decimal"},
        {6, "columna \"Coste\": está vacía"},
        {7, "columna \"Coste\": \"0,004\" no es mayor que cero"},
        {8, "columna \"Comisión\": \"99,01\" está fuera de 0 a 99"},
        {9, "columna \"IVA\": \"-5\" es negativo"},
        {10, "columna \"Descuento\": \"-0,005\" es negativo"},
        {11, "columna \"Comisión\": no se puede leer \"x\""},
        {12, "tiene 6 campos y la cabecera 5"},
        {15, "comillas sin cerrar al final del archivo"},
    };
    // Line and text are gathered in the order reported, so the comparison also fails on a missing,
    // extra or misplaced error.
    std::vector<std::pair<std::uint64_t, std::string>> got;
    for (const RowError& error : run.errors)
        got.emplace_back(error.line, error.message());
    EXPECT_EQ(got, expected);
    // The three counts below add up to this one: 2 priced (the box and "j"), 10 not priced ("a" to
    // "i" and "k") and 1 blank make 13 records, though the file has more lines than that.
    EXPECT_EQ(run.summary.rows_read, 13u);
    EXPECT_EQ(run.summary.priced, 2u);
    EXPECT_EQ(run.summary.not_priced, 10u);
    EXPECT_EQ(run.summary.blank, 1u);
    // No row is dropped: header and every record are written, unpriced ones with empty results.
    const Rows rows = read_rows(run.output, ';');
    ASSERT_EQ(rows.size(), 14u);
    // Five input cells as they were written, then seven empty results, so every row keeps the
    // width of the header.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"a", "12,5,0", "30", "21", "0", "", "", "", "", "", "", ""}));
    // Index 12 is "j": the header is 0, the box 1, "a" to "i" are 2 to 10 and the blank row is 11.
    // Its empty percentages take the defaults: 12.50 / 0.70 = 17.857, and with 21 % VAT 21.607.
    EXPECT_EQ(rows[12].back(), "21,61");  // 12.50 at 30 % and 21 % VAT
}

// `errors` holds the line and full message of each row refused, and `priced` counts the rest, so a
// cell priced by its own mark would fail on both.
struct ContradictionCase {
    const char* name;
    std::string list;
    std::uint64_t priced;
    std::vector<std::pair<std::uint64_t, std::string>> errors;
};

// A column's decimal mark is its cells' majority, on a tie the first one's; a cell that
// only reads with the other mark is reported, never priced with its own.
TEST(RowErrors, ACellThatContradictsItsColumnsDecimalMarkIsNotPriced)
{
    // In the third case 3.5 speaks for the point, and 12,5 and 1,25 for the comma, so the first
    // row is refused and two are priced. In the last, the costs of 10 have no mark, and a tie in
    // the VAT column goes to its first cell, 10,5.
    const ContradictionCase rows[] = {
        {"one each, comma first", "coste\n12,5\n3.5\n", 1,
         {{3, "columna \"coste\": \"3.5\" se lee con punto decimal, pero la columna usa coma decimal"}}},
        {"one each, point first", "coste\n3.5\n12,5\n", 1,
         {{3, "columna \"coste\": \"12,5\" se lee con coma decimal, pero la columna usa punto decimal"}}},
        {"the majority over the first", "coste\n3.5\n12,5\n1,25\n", 2,
         {{2, "columna \"coste\": \"3.5\" se lee con punto decimal, pero la columna usa coma decimal"}}},
        {"a percentage column", "coste;iva\n10;10,5\n10;4.5\n", 1,
         {{3, "columna \"iva\": \"4.5\" se lee con punto decimal, pero la columna usa coma decimal"}}},
    };
    for (const ContradictionCase& row : rows) {
        SCOPED_TRACE(row.name);
        const ListRun run = run_list(row.list, with_defaults());
        std::vector<std::pair<std::uint64_t, std::string>> got;
        for (const RowError& error : run.errors)
            got.emplace_back(error.line, error.message());
        EXPECT_EQ(got, row.errors);
        EXPECT_EQ(run.summary.priced, row.priced);
    }
}

TEST(RowErrors, StayOneLineWhateverTheCellHolds)
{
    PriceListOptions options = with_defaults();
    // The column is asked for with a real line break, as the quoted header cell holds it; only the
    // message shows it as a backslash and "n".
    options.read.cost_column = "Coste\nunitario";
    const std::string long_cell(100, 'x');
    const ListRun run = run_list("\"Coste\nunitario\";nota\n\"1\n2\";a\n" + long_cell + ";b\n", options);
    ASSERT_EQ(run.errors.size(), 2u);
    EXPECT_EQ(run.errors[0].message(), "columna \"Coste\\nunitario\": no se puede leer \"1\\n2\"");
    EXPECT_EQ(run.errors[1].line, 5u);  // header and first record take two lines each
    // Of the 100 characters in the cell 60 are kept, and the ellipsis marks the cut, so a long
    // cell cannot flood the error list.
    EXPECT_EQ(run.errors[1].message(),
              "columna \"Coste\\nunitario\": no se puede leer \"" + std::string(60, 'x') + "…\"");
}

TEST(RowErrors, AnEmptyPercentageWithoutADefaultNamesWhatIsMissing)
{
    // The list has no VAT or discount column, so those defaults are needed for the list to run at
    // all; only the commission is left unset.
    PriceListOptions options;
    options.defaults.iva = 21;
    options.defaults.descuento = 0;
    const ListRun run = run_list("coste;comisión\n10;\n10;30\n", options);
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].line, 2u);
    EXPECT_EQ(run.errors[0].message(), "columna \"comisión\": está vacía y no se dio una comisión por defecto");
    EXPECT_EQ(run.summary.priced, 1u);

    // The same options now have a commission, but one above 99. The message changes from a missing
    // default to a bad one, and the row with its own 30 is still priced.
    options.defaults.comision = 120;  // fails its gate, but only the row with an empty cell uses it
    const ListRun bad_default = run_list("coste;comisión\n10;\n10;30\n", options);
    ASSERT_EQ(bad_default.errors.size(), 1u);
    EXPECT_EQ(bad_default.errors[0].message(), "la comisión por defecto (120) está fuera de 0 a 99");
    EXPECT_EQ(bad_default.summary.priced, 1u);
}

TEST(RowErrors, ADefaultThatFailsItsGateIsNamedInTheRowsThatUseIt)
{
    // Each column is present, so the list is priced and only the empty cell's row fails.
    const struct {
        // Each case breaks one default and leaves the other two valid, so the message can only
        // come from the one under test.
        const char* name;
        double comision, iva, descuento;
        const char* message;
    } rows[] = {
        {"commission", 99.5, 21, 0, "la comisión por defecto (99,5) está fuera de 0 a 99"},
        {"VAT", 30, -1, 0, "el IVA por defecto (-1) es negativo"},
        {"discount", 30, 21, -0.25, "el descuento por defecto (-0,25) es negativo"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PriceListOptions options;
        options.defaults = {row.comision, row.iva, row.descuento};
        // The first record leaves all three percentages empty and uses every default; the second
        // fills them all and must be priced whatever the defaults are.
        const ListRun run = run_list("coste;comisión;iva;descuento\n10;;;\n10;30;21;0\n", options);
        ASSERT_EQ(run.errors.size(), 1u);
        EXPECT_EQ(run.errors[0].line, 2u);
        EXPECT_EQ(run.errors[0].message(), row.message);
        EXPECT_EQ(run.summary.priced, 1u);
    }
}

// An empty `message` means that the list must not be stopped; rows may still fail on their own.
struct StopCase {
    const char* name;
    std::string list;
    PriceListOptions options;
    std::string message;
};

TEST(ListErrors, StopTheListWithOneSpanishLine)
{
    // A missing default and an out-of-range one stop the list only when its column is absent,
    // since then every row would need it. commission_too_high is used both ways below: it stops
    // "coste" alone, but not a list with a commission column.
    PriceListOptions no_vat = with_defaults();
    no_vat.defaults.iva.reset();
    PriceListOptions commission_too_high = with_defaults();
    commission_too_high.defaults.comision = 120;
    PriceListOptions vat_negative = with_defaults();
    vat_negative.defaults.iva = -4.5;
    const std::string no_delimiter_fits =
        "no se reconoce el separador de campos: con \";\", tabulador o \",\" las líneas no tienen "
        "el mismo número de campos";
    // Fit is counted over all lines, header included. With "coste;iva" and rows of 2, 2 and 1
    // fields, three of four lines fit and the list runs. When three of five lines agree on 3
    // fields under a header of 2, the semicolon is taken as clear and the count is blamed. The
    // hint about merged cells comes only when a line has more fields than the header.
    const StopCase rows[] = {
        {"empty list", "", with_defaults(), "la lista está vacía"},
        {"no cost column", "pvp;iva\n1;2\n", with_defaults(),
         "no hay columna de coste (coste, costo, precio de compra…); columnas: \"pvp\", \"iva\""},
        // ";" and "," split the header; the lines agree with neither, nor among themselves.
        {"no delimiter fits", "coste;iva,x\n1;2;3\n4\n", with_defaults(), no_delimiter_fits},
        {"exactly half of the lines fit", "coste;iva,x\n1;2\n3\n4;5;6\n", with_defaults(),
         no_delimiter_fits},  // two of four, the header included: not more than half
        {"more than half of the lines fit", "coste;iva\n1;2\n3;4\n5\n", with_defaults(), ""},
        // A clear delimiter: the field count is the cause, on the first line of the count.
        {"merged header cells", "Ref;Producto;Coste\nA;Caja;;10;;\nB;Bolsa;;5;;\nC;x;;1;;\n",
         with_defaults(), "la línea 2 tiene 6 campos y la cabecera 3 (¿celdas de cabecera combinadas?)"},
        {"lines that agree on more fields", "coste;iva,x\n1;2;3\n4\n5;6;7\n6;7;8\n",
         with_defaults(), "la línea 2 tiene 3 campos y la cabecera 2 (¿celdas de cabecera combinadas?)"},
        {"one delimiter splits the header, lines disagree", "coste;iva\n1;2;3\n4\n", with_defaults(),
         "la línea 2 tiene 3 campos y la cabecera 2 (¿celdas de cabecera combinadas?)"},
        {"fewer fields than the header", "a;b;coste\nx\n1\n2\n", with_defaults(),
         "la línea 2 tiene 1 campo y la cabecera 3"},
        {"missing column and default", "coste\n10\n", no_vat,
         "falta el IVA: la lista no tiene su columna y no se dio un IVA por defecto"},
        {"default every row uses is out of range", "coste\n10\n", commission_too_high,
         "la comisión por defecto (120) está fuera de 0 a 99"},
        {"negative default", "coste\n10\n", vat_negative, "el IVA por defecto (-4,5) es negativo"},
        {"a default for a column the list has is only used for empty cells", "coste;comisión\n10;30\n",
         commission_too_high, ""},
    };
    for (const StopCase& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(stop_message(row.list, row.options), row.message);
    }
}

TEST(ListErrors, AQuoteLeftOpenCannotMakeTheReaderHoldTheWholeFile)
{
    std::string list = "coste;nota\n1;ok\n2;\"abierta\n";
    // 17 << 20 is 17 MiB, just past the limit of 16. A short file with an open quote gives only a
    // row error; here the whole list stops.
    list.append(17 << 20, 'x');
    EXPECT_EQ(stop_message(list, with_defaults()),
              "línea 3: un registro de más de 16 MiB (¿unas comillas sin cerrar?)");
}

TEST(AmbiguousDecimals, StopWithBothReadingsUntilTheCallerDecides)
{
    // With a point and three digits, 1.000 and 2.500 can be grouped thousands or decimals, and 12
    // decides nothing. The VAT column has 10,5, which reads one way only, so Coste alone is asked
    // about.
    const std::string list = "Producto;Coste;IVA\r\nx;1.000;21\r\ny;2.500;21\r\nz;12;10,5\r\n";
    try {
        run_list(list, with_defaults());
        FAIL() << "a column of two-way values was read";
    } catch (const AmbiguousDecimals& error) {
        ASSERT_EQ(error.columns().size(), 1u);
        const AmbiguousColumn& column = error.columns()[0];
        EXPECT_EQ(column.name, "Coste");
        ASSERT_EQ(column.first.size(), 2u);
        EXPECT_EQ(column.first[1].text, "2.500");
        // Under a comma the point only groups thousands, so the same text is 2500 one way and 2.5
        // the other. Both are exact in binary, so plain equality holds.
        EXPECT_EQ(column.first[1].as_comma, 2500);
        EXPECT_EQ(column.first[1].as_point, 2.5);
        EXPECT_EQ(std::string(error.what()),
                  "columna \"Coste\": no se sabe si el separador decimal es la coma o el punto "
                  "(\"1.000\" es 1000,00 o 1,00, \"2.500\" es 2500,00 o 2,50); indique el separador decimal");
    }
    // The first row's cost is 1000 or 1 by the choice: 1000 / 0.70 * 1.21 = 1728.57, and 1 / 0.70
    // * 1.21 = 1.7286. The expected texts also show that results are written with the mark chosen.
    for (const auto& [choice, price] : {std::pair{DecimalChoice::comma, "1728,57"},
                                        std::pair{DecimalChoice::point, "1.73"}}) {
        PriceListOptions options = with_defaults();
        options.read.decimal = choice;
        const ListRun run = run_list(list, options);
        const Rows rows = read_rows(run.output, ';');
        ASSERT_EQ(rows.size(), 4u);
        EXPECT_EQ(rows[1].back(), price);
        // The VAT column's own evidence ("10,5") disagrees with a point: that cell is a row error.
        EXPECT_EQ(run.errors.size(), choice == DecimalChoice::point ? 1u : 0u);
    }
}

TEST(AmbiguousDecimals, TheSameStreamIsAnalysedAgainWithTheAnswer)
{
    // One stream is used for the refused analysis, the second one and the reading of records, so a
    // throw must leave it fit to be read from the start.
    std::istringstream in("coste\n1.000\n");
    ReadOptions options;
    EXPECT_THROW(analyse_price_list(in, options), AmbiguousDecimals);
    options.decimal = DecimalChoice::point;
    const ListLayout layout = analyse_price_list(in, options);
    EXPECT_EQ(layout.decimal_mark, '.');
    CsvReader records = open_records(in, layout);
    Record record;
    ASSERT_TRUE(records.next(record));
    // With the point chosen, 1.000 is a cost of one, not a thousand. The percentages come from the
    // defaults passed here, as the list has only a cost column.
    EXPECT_EQ(price_record(record, layout, {30, 21, 0}, {}).inputs.costo, 1.0);
}

TEST(Analysis, StopsWhenAskedAndLeavesTheStreamWhereItWas)
{
    std::string list = "coste\n";
    // The list has to be long enough for the analysis to ask at least twice, or the second answer
    // would never be given.
    for (int i = 0; i < 20'000; ++i)
        list += "1,5\n";
    std::istringstream in(list);
    int asked = 0;
    ReadOptions options;
    // Says no the first time and yes the second. The counter is captured by reference, so the test
    // can see how often it was asked.
    options.stop_requested = [&asked] { return ++asked == 2; };
    EXPECT_THROW(analyse_price_list(in, options), Stopped);
    EXPECT_EQ(asked, 2);  // it stopped at the first "yes", well before the end
    // tellg() gives -1 on a failed stream, so this also shows that no error state is left behind,
    // not only that the position is restored.
    EXPECT_EQ(in.tellg(), std::istream::pos_type(0));

    // The same stream is analysed again to the end, which works only because the stopped run put
    // it back.
    options.stop_requested = [] { return false; };
    EXPECT_EQ(analyse_price_list(in, options).decimal_mark, ',');
}

TEST(AmbiguousDecimals, OneUnambiguousCellDecidesTheColumn)
{
    // 3,5 can only be a decimal comma, so the two cells before it are read as 1000 and 2500 and
    // nothing is asked, although it comes last.
    const ListRun run = run_list("coste\n1.000\n2.500\n3,5\n", with_defaults());
    const Rows rows = read_rows(run.output, ';');
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1][3], "1428,57");  // 1000 at 30 %
    EXPECT_TRUE(run.errors.empty());
}

} // namespace
