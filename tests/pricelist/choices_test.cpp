// What the caller decides about a list that cannot be priced as it stands: the line of its
// header (a banner above it is written back as it is) and how each percentage column is
// found; and results of an earlier pricing, written anew in their place.

#include "pricelist/list_run.h"
#include "pricelist/result_columns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <string>
#include <vector>

using namespace tarvello::pricelist;
using namespace tarvello::pricelist::testing;

namespace {

// Runs whole lists as text through run_list and compares the output, or through stop_message for
// the message that stops a list. The options start from with_defaults() and each test changes only
// the choice it is about: the header's line, or where commission, VAT and discount come from. The
// last tests cover lists that already hold result columns, by pricing them again and by calling
// previous_results on their headers. The default rates, commission 30, VAT 21 and no discount, run
// through the expected figures: cost 100 gives 100 / 0.70 = 142,86, and with VAT 172,86.
TEST(HeaderLine, TheBannerAboveItIsWrittenBackAsItIsAndLinesKeepTheirNumbers)
{
    PriceListOptions options = with_defaults();
    options.read.header_line = 4;
    // The three lines above the header would each upset a CSV reader: a separator inside text, an
    // empty line, and a quote left open that would swallow the header if it were parsed.
    const std::string list = "Ferretería Martínez, lista de precios; 2025\r\n"  // splits as ";" would
                             "\r\n"
                             "\"sin cerrar\n"
                             "ref;coste\n"
                             "A;100\n"
                             "B;x\n";
    const ListRun run = run_list(list, options);
    EXPECT_EQ(run.output, "\xEF\xBB\xBF"
                          "Ferretería Martínez, lista de precios; 2025\r\n"
                          "\r\n"
                          "\"sin cerrar\r\n"
                          "ref;coste;Descuento %;Ganancia;Subtotal;Margen de ganancia %;"
                          "Margen sobre costo %;IVA %;Precio final\r\n"
                          "A;100;0,00;42,86;142,86;30,0;72,86;21,00;172,86\r\n"
                          "B;x;;;;;;;\r\n");
    ASSERT_EQ(run.errors.size(), 1u);
    EXPECT_EQ(run.errors[0].line, 6u);
    EXPECT_EQ(run.summary.rows_read, 2u);

    // The same list without the header line: the banner is the header, split by ";".
    EXPECT_EQ(stop_message(list, with_defaults()), "la línea 3 tiene 1 campo y la cabecera 2");
}

TEST(HeaderLine, CountsASepLineAndDecodesTheBannerAsTheList)
{
    PriceListOptions options = with_defaults();
    options.read.header_line = 3;
    const ListRun run = run_list("sep=,\nLista \xA9 Pe\xF1" "a\ncoste,iva\n10,4\n", options);
    // The sep= line is not written back, and the comma as separator brings a point for decimals.
    // Cost 10 gives 10 / 0.70 = 14.29, and the row's own VAT of 4 makes 14.86.
    EXPECT_EQ(run.output, "\xEF\xBB\xBF" "Lista © Peña\r\n"
                          "coste,iva,Descuento %,Ganancia,Subtotal,Margen de ganancia %,"
                          "Margen sobre costo %,IVA %,Precio final\r\n"
                          "10,4,0.00,4.29,14.29,30.0,48.57,4.00,14.86\r\n");
}

TEST(HeaderLine, PastTheEndOrTooFarDownStopsTheList)
{
    PriceListOptions options = with_defaults();
    options.read.header_line = 3;
    EXPECT_EQ(stop_message("banner\ncoste\n", options), "la lista acaba antes de la línea 3");
    options.read.header_line = 2;
    EXPECT_EQ(stop_message(std::string(70'000, 'x') + "\ncoste\n10\n", options),
              "las líneas por encima de la cabecera ocupan más de 64 KiB");
}

// One list with its three column choices, in the order the table fills them: commission, VAT,
// discount. A case expects either a message or final prices; when the message is set, the prices
// are not looked at.
struct ChoiceCase {
    const char* name;
    std::string list;
    ColumnChoice comision, iva, descuento;
    std::string message;            // the whole list's stop, or "" when priced
    std::vector<std::string> last;  // the last column, "Precio final", of each row
};

TEST(ColumnChoices, NamedNoneAndAutomatic)
{
    using Mode = ColumnChoice::Mode;
    const ColumnChoice automatic{};
    const ColumnChoice none{Mode::none, {}};
    // Cost 100, commission 30, VAT 21, no discount: 172,86; with a VAT of 10: 157,14.
    const std::string vat_as_text = "ref;coste;IVA\nA;100;IVA general\nB;100;IVA reducido\n";
    // Named columns match without regard to case or outer spaces, and override what the header
    // suggests. " tipo " takes VAT 10 from Tipo although there is an IVA column with 4: 142,86 ×
    // 1.10 = 157,14. With the names crossed, the IVA column gives commission 10 and Comisión gives
    // VAT 4: 100 / 0.90 × 1.04 = 115,56. In the first case the texts are no rates, so the rows
    // keep empty results while the list itself is not stopped.
    const ChoiceCase rows[] = {
        {"automatic reads the VAT column's text as a rate", vat_as_text, automatic, automatic,
         automatic, "", {"", ""}},
        {"none sets the column aside: the default for every row", vat_as_text, automatic, none,
         automatic, "", {"172,86", "172,86"}},
        {"named, whatever its name", "ref;coste;Tipo;IVA\nA;100;10;4\n", automatic,
         {Mode::named, " tipo "}, automatic, "", {"157,14"}},
        {"named wins over a name matched", "coste;IVA;Comisión\n100;10;4\n", {Mode::named, "IVA"},
         {Mode::named, "Comisión"}, automatic, "", {"115,56"}},  // commission 10, VAT 4
        {"a named column that is not there", "ref;coste\nA;100\n", automatic,
         {Mode::named, "Impuesto"}, automatic, "no hay columna \"Impuesto\"; columnas: \"ref\", \"coste\"",
         {}},
        {"a named column that is the cost", "ref;coste\nA;100\n", automatic, automatic,
         {Mode::named, "Coste"}, "la columna \"coste\" no puede ser a la vez el coste y el descuento", {}},
        {"one column named for two", "coste;x\n100;5\n", {Mode::named, "x"}, {Mode::named, "X"},
         automatic, "la columna \"x\" no puede ser a la vez la comisión y el IVA", {}},
    };
    for (const ChoiceCase& row : rows) {
        SCOPED_TRACE(row.name);
        PriceListOptions options = with_defaults();
        options.read.comision_column = row.comision;
        options.read.iva_column = row.iva;
        options.read.descuento_column = row.descuento;
        // An empty message means the list was priced, so this one check serves the cases that stop
        // and those that do not.
        EXPECT_EQ(stop_message(row.list, options), row.message);
        if (!row.message.empty())
            continue;
        const Rows rows_out = read_rows(run_list(row.list, options).output, ';');
        std::vector<std::string> last;
        // Row 0 is the header, so the prices start at 1.
        for (std::size_t i = 1; i < rows_out.size(); ++i)
            last.push_back(rows_out[i].back());
        EXPECT_EQ(last, row.last);
    }
}

// A column set aside needs its default as a missing column does, and says why.
TEST(ColumnChoices, NoneNeedsTheDefaultAndItsGate)
{
    PriceListOptions options = with_defaults();
    options.read.iva_column = {ColumnChoice::Mode::none, {}};
    // The list has a VAT column with a usable 21, but with the choice at none it does not stand in
    // for the missing default.
    options.defaults.iva.reset();
    EXPECT_EQ(stop_message("coste;iva\n100;21\n", options),
              "falta el IVA: no se toma de ninguna columna y no se dio un IVA por defecto");
    // A default that is present must also be valid: it would apply to every row, so a negative one
    // stops the list instead of marking rows.
    options.defaults.iva = -1;
    EXPECT_EQ(stop_message("coste;iva\n100;21\n", options), "el IVA por defecto (-1) es negativo");
}

TEST(PreviousResults, AreWrittenAnewInTheirPlace)
{
    // Two columns of the list's own and then the full set of seven results, in the order they are
    // written, so the set is recognised and the output keeps these nine columns.
    const std::string header = "ref;coste;Descuento %;Ganancia;Subtotal;Margen de ganancia %;"
                               "Margen sobre costo %;IVA %;Precio final";
    // Stale results, one row with a field past them, one short row.
    const std::string stale = ";1;2;3;4;5;6;7";
    // Old results are dropped by position, whatever they hold. Row B has 2 + 7 + 1 = 10 fields:
    // its seven stale ones go, the extra nota stays, and seven empty results follow. Row C ends
    // before the result columns, so there is nothing to drop, and its cost x is an error of its
    // own.
    const ListRun run = run_list(header + "\nA;100" + stale + "\nA;100" + stale + "\nB;50" + stale
                                     + ";nota\nC;x\n",
                                 with_defaults());
    EXPECT_EQ(run.output, "\xEF\xBB\xBF" + header + "\r\n"
                          "A;100;0,00;42,86;142,86;30,0;72,86;21,00;172,86\r\n"
                          "A;100;0,00;42,86;142,86;30,0;72,86;21,00;172,86\r\n"
                          "B;50;nota;;;;;;;\r\n"
                          "C;x;;;;;;;\r\n");
    ASSERT_EQ(run.errors.size(), 2u);
    EXPECT_EQ(run.errors[0].message(), "tiene 10 campos y la cabecera 9");
}

// Result names count as earlier results only as the whole set, in order, at the end of the header.
// Otherwise the columns are kept as the list's own and seven new ones are added after them.
TEST(PreviousResults, APartOrNothingButResultsIsTheListsOwn)
{
    const struct {
        const char* name;
        std::string header;
    } rows[] = {
        {"part of the set", "coste;IVA %;Precio final"},
        {"the set out of order", "coste;Ganancia;Descuento %;Subtotal;Margen de ganancia %;"
                                 "Margen sobre costo %;IVA %;Precio final"},
        {"the set not last", "coste;Descuento %;Ganancia;Subtotal;Margen de ganancia %;"
                             "Margen sobre costo %;IVA %;Precio final;nota"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Columns are the separators plus one: the first header has two, so own is 3 and the
        // output must have 10 fields. The row is filled with empty fields to that width, so its
        // length matches the header.
        const std::size_t own = static_cast<std::size_t>(std::count(row.header.begin(), row.header.end(), ';')) + 1;
        const Rows out = read_rows(run_list(row.header + "\n100" + std::string(own - 1, ';') + "\n",
                                            with_defaults()).output, ';');
        ASSERT_EQ(out.size(), 2u);
        EXPECT_EQ(out[0].size(), own + 7);
        // The list's IVA % column is empty and is not taken as the VAT, so the defaults still give
        // 172,86.
        EXPECT_EQ(out[1].back(), "172,86");
    }
}

// A list priced with the commercial columns carries the fifteen: they are known whole, never
// as seven results after eight columns of the list's own; a part of them is the list's own.
TEST(PreviousResults, TheCommercialSetIsKnownWhole)
{
    // Puts two columns of the list's own before the results, since a header made up of results
    // alone is not recognised, as the last check shows.
    const auto header_with = [](std::span<const std::string_view> results) {
        std::vector<std::string> header = {"ref", "coste"};
        header.insert(header.end(), results.begin(), results.end());
        return header;
    };
    EXPECT_EQ(previous_results(header_with(all_result_headers)), 15u);
    EXPECT_EQ(previous_results(header_with(result_headers)), 7u);
    // The first 14 still hold the seven plain results, but the answer is 0 and not 7: an
    // incomplete set gives up none of its columns.
    EXPECT_EQ(previous_results(header_with(std::span(all_result_headers).first(14))), 0u)
        << "the commercial set without its Aviso";
    EXPECT_EQ(previous_results(header_with(std::span(all_result_headers).subspan(7))), 0u)
        << "the commercial columns without the seven";
    const std::vector<std::string> only_results(all_result_headers.begin(), all_result_headers.end());
    EXPECT_EQ(previous_results(only_results), 0u) << "no column of the list's own";
}

} // namespace
