// fixtures/tarifa.fods as LibreOffice Calc saves it in .xlsx and in .ods (make_fixtures.sh):
// both must read back as the same cells, of every kind a price list holds.

#include "workbook_files.h"

#include "workbook/workbook_error.h"

#include <gtest/gtest.h>

#include <bit>

namespace tarvello::workbook {
namespace {

using Kind = Cell::Kind;

// These helpers leave at 0 or empty what their kind does not use, because expect_cells compares
// number and text whatever the kind: a reader that leaves a stale number in a text cell fails.
Cell text(const char* value) { return {Kind::text, 0, value}; }
Cell number(double value) { return {Kind::number, value, {}}; }
Cell date(double serial) { return {Kind::date_time, serial, {}}; }
Cell boolean(bool value) { return {Kind::boolean, value ? 1.0 : 0.0, {}}; }
Cell error(const char* code) { return {Kind::error, 0, code}; }
const Cell empty{};

void expect_cells(const std::vector<Cell>& actual, const std::vector<Cell>& expected)
{
    // Stops before the loop indexes past the shorter row. An ASSERT leaves only this helper, so
    // the calling test goes on to its next row.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("column " + column_letters(i + 1));
        EXPECT_EQ(static_cast<int>(actual[i].kind), static_cast<int>(expected[i].kind));
        // Compares bits, so 0.1 must be read as exactly the nearest double, and -0.0 does not pass
        // for 0.0.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(actual[i].number), std::bit_cast<std::uint64_t>(expected[i].number));
        EXPECT_EQ(actual[i].text, expected[i].text);
    }
}

class CalcFixture : public ::testing::TestWithParam<const char*> {};

TEST_P(CalcFixture, ReadsEveryKindOfCellOfTheFirstSheet)
{
    const auto reader = open_sheet(testing::fixture_path(GetParam()));
    EXPECT_EQ(reader->sheet_name(), "Tarifa");
    // Entry i is sheet row i + 1, and a row ends at its last cell with content: the last one stops
    // at E although the headings reach G. Dates are serial days, with the time as a fraction:
    // 46037 is 15 January 2026, 0.4375 is 10:30 and 61 is 1 March 1900.
    const std::vector<std::vector<Cell>> expected = {
        {text("Ferretería Ejemplo: tarifa de enero")},  // merged over A1:G1
        {text("Código"), text("Descripción"), text("Coste"), text("IVA"), text("Alta"), text("Activo"), text("Doble")},
        {text("00123"), text("Tornillo M3 inox"), number(12.5), number(0.21), date(46037), boolean(true), number(25)},
        {text("7702110000001"), text("Cola   blanca250 g"), number(1234.56), number(0.1), date(0.4375),
         boolean(false), error("#DIV/0!")},
        {text("A-7"), text("Primera línea\nsegunda línea"), text("12,5"), number(0.1), number(0.1), empty,
         text("A-7-B")},
        {},  // an empty row between two with content
        {text("Z9"), empty, number(0.1), number(-3.75), date(61)},
    };
    // Reused for every row, so next_row has to replace the previous cells, not add to them; the
    // empty sixth row must bring the size back to 0.
    std::vector<Cell> cells;
    std::uint64_t row = 0;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("row " + std::to_string(i + 1));
        ASSERT_TRUE(reader->next_row(cells, row));
        EXPECT_EQ(row, i + 1);
        expect_cells(cells, expected[i]);
        // Only the VAT column (D) is shown as a percentage: 21 % and 10 %.
        for (std::size_t c = 0; c < cells.size(); ++c)
            EXPECT_EQ(cells[c].percent, (i == 2 || i == 3) && c == 3) << column_letters(c + 1);
    }
    EXPECT_FALSE(reader->next_row(cells, row));
}

TEST_P(CalcFixture, ChoosesASheetByNameOrNumber)
{
    // Numbers count from 1, so "2" is the same sheet as "Notas".
    for (const char* choice : {"Notas", "2"}) {
        SCOPED_TRACE(choice);
        const auto reader = open_sheet(testing::fixture_path(GetParam()), choice);
        EXPECT_EQ(reader->sheet_name(), "Notas");
        std::vector<Cell> cells;
        std::uint64_t row = 0;
        ASSERT_TRUE(reader->next_row(cells, row));
        expect_cells(cells, {text("segunda hoja"), number(42)});
        EXPECT_FALSE(reader->next_row(cells, row));
    }
    // A number past the last sheet, a name the book lacks, and one that differs from "Notas" only
    // in case: names must match exactly.
    for (const char* choice : {"3", "Precios", "notas"}) {
        SCOPED_TRACE(choice);
        try {
            open_sheet(testing::fixture_path(GetParam()), choice);
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError& failure) {
            EXPECT_TRUE(std::string(failure.what()).ends_with("; las hojas del libro son \"Tarifa\", \"Notas\""))
                << failure.what();
        }
    }
}

// Drops the 7 characters of "tarifa.", which names the tests xlsx and ods. GoogleTest accepts no
// dot in these names, and a fixture with a prefix of another length would need another cut.
INSTANTIATE_TEST_SUITE_P(SavedByCalc, CalcFixture, ::testing::Values("tarifa.xlsx", "tarifa.ods"),
                         [](const auto& info) { return std::string(info.param).substr(7); });

} // namespace
} // namespace tarvello::workbook
