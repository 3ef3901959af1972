// A workbook's cells as record fields and back: the text each kind reads as, and every
// cell written back as it was read, numbers to the last bit.

#include "listio/cell_fields.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace tarvello {
namespace {

using workbook::Cell;
using Kind = workbook::Cell::Kind;

// Turns workbook cells into record fields and back, checking the text in between and that nothing
// of the cell is lost. append_cell adds a cell to a Record as its next field, text and kind
// together, and cell_of_field rebuilds a cell from that record and a field index. The first test
// runs a table of cells through both calls; the second takes an error cell without text, which
// does not come back as the cell it was.
TEST(CellFields, EachKindReadsAsItsTextAndComesBackAsItWas)
{
    // A date is a day count with the time as its fraction: 46037 reads as 15/01/2026, and 46037.75
    // adds three quarters of a day, 18:00:00. 0.4375 has no whole days and reads as a time alone:
    // 0.4375 × 24 = 10.5 hours, 10:30:00.
    const struct {
        const char* name;
        Cell cell;
        const char* text;
        pricelist::FieldKind kind;
    } cases[] = {
        {"text keeps its zeros", {Kind::text, 0, "007"}, "007", pricelist::FieldKind::text},
        {"empty", {}, "", pricelist::FieldKind::text},
        {"number", {Kind::number, 12.5, {}}, "12.5", pricelist::FieldKind::number},
        {"17 digits", {Kind::number, 0.1 + 0.2, {}}, "0.30000000000000004", pricelist::FieldKind::number},
        {"large, no exponent", {Kind::number, 1e21, {}}, "1000000000000000000000", pricelist::FieldKind::number},
        {"small, no exponent", {Kind::number, -1e-7, {}}, "-0.0000001", pricelist::FieldKind::number},
        {"percentage", {Kind::number, 0.21, {}, true}, "21%", pricelist::FieldKind::percentage},
        {"percentage with decimals", {Kind::number, -0.035, {}, true}, "-3.5%", pricelist::FieldKind::percentage},
        {"small percentage", {Kind::number, 0.0001, {}, true}, "0.01%", pricelist::FieldKind::percentage},
        {"percentage over 100", {Kind::number, 12.5, {}, true}, "1250%", pricelist::FieldKind::percentage},
        {"boolean", {Kind::boolean, 1, {}}, "VERDADERO", pricelist::FieldKind::boolean},
        {"date", {Kind::date_time, 46037, {}}, "15/01/2026", pricelist::FieldKind::date_time},
        {"time", {Kind::date_time, 0.4375, {}}, "10:30:00", pricelist::FieldKind::date_time},
        {"date and time", {Kind::date_time, 46037.75, {}}, "15/01/2026 18:00:00", pricelist::FieldKind::date_time},
        {"error", {Kind::error, 0, "#DIV/0!"}, "#DIV/0!", pricelist::FieldKind::error},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        pricelist::Record record;
        // A plain field closed without a kind goes first, so the cell lands at index 1 and a field
        // read from the wrong place in the record would show.
        record.append("x");
        record.end_field();
        append_cell(record, row.cell);
        ASSERT_EQ(record.size(), 2u);
        EXPECT_EQ(record.field(1), row.text);
        EXPECT_EQ(record.kind(1), row.kind);
        const Cell back = cell_of_field(record, 1);
        EXPECT_EQ(back.kind, row.cell.kind);
        // Compared as bits because == takes 0.0 and -0.0 as equal.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back.number), std::bit_cast<std::uint64_t>(row.cell.number));
        EXPECT_EQ(back.text, row.cell.text);
        EXPECT_EQ(back.percent, row.cell.percent);
    }
}

TEST(CellFields, AFormulaWithoutItsValueIsAFieldOfItsOwnAndAnEmptyCellBack)
{
    pricelist::Record record;
    append_cell(record, {Kind::error, 0, {}});
    EXPECT_EQ(record.kind(0), pricelist::FieldKind::uncached_formula);
    // The field's text is empty, but its kind alone keeps the record from counting as a blank row.
    EXPECT_FALSE(record.blank());
    EXPECT_EQ(cell_of_field(record, 0).kind, Kind::empty);
}

} // namespace
} // namespace tarvello
