// How a spreadsheet cell becomes a number: what is stripped, what each cell says about its
// column's decimal separator, and how a cell reads under each decision.

#include "pricelist/cell_number.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <optional>
#include <string>

using namespace tarvello::pricelist;

namespace {

// Table-driven checks of the three steps that turn a cell into a number, each testable on its own.
// A raw cell is first stripped to its number text, bare text then tells which decimal separator it
// proves, and a raw cell is finally read under the separator settled for its column. The last
// table therefore repeats hard cases of the first two, to show how stripping and evidence combine
// into a value or a problem. Rows are checked with EXPECT under a SCOPED_TRACE, so one bad row is
// named and the rest still run.
struct StripCase {
    const char* name;
    const char* cell;
    CellKind kind;
    // Empty optional means that nothing was left to read, which read_cell reports as an empty cell
    // and not as an unreadable one.
    std::optional<std::string> text;
};

// Stripping works from the ends and takes one sign at most: "€12€" loses its leading sign and
// keeps "12€", which is then no number. The percent sign goes only for a percentage, so "21%"
// typed into a cost column stays whole and fails to read instead of passing for 21.
TEST(CellNumberText, StripsWhatSpreadsheetsWriteAroundANumber)
{
    const StripCase rows[] = {
        {"plain", "12,5", CellKind::amount, "12,5"},
        {"spaces", "  12,5\t", CellKind::amount, "12,5"},
        {"euro after", "12,50 €", CellKind::amount, "12,50"},
        {"euro before", "€12,50", CellKind::amount, "12,50"},
        {"no-break space before euro", "12,50\xC2\xA0€", CellKind::amount, "12,50"},
        {"EUR in any case", "12,50 eur", CellKind::amount, "12,50"},
        {"dollar", "$ 3.5", CellKind::amount, "3.5"},
        {"negative with euro", "-12,50 €", CellKind::amount, "-12,50"},
        {"percent", "21%", CellKind::percentage, "21"},
        {"percent before, as the window shows it", "%21", CellKind::percentage, "21"},
        {"percent in an amount stays", "21%", CellKind::amount, "21%"},
        {"two currency signs keep one", "€12€", CellKind::amount, "12€"},
        {"inner space stays", "1 234", CellKind::amount, "1 234"},
        {"empty", "", CellKind::amount, std::nullopt},
        {"only a sign", " € ", CellKind::amount, std::nullopt},
        {"only percent", "%", CellKind::percentage, std::nullopt},
    };
    for (const StripCase& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<std::string_view> text = cell_number_text(row.cell, row.kind);
        // The result is held as a view and the expectation as an owned string, so the text is
        // copied to compare two optionals of the same type. Both sides being empty counts as
        // equal.
        EXPECT_EQ(text ? std::optional<std::string>(*text) : std::nullopt, row.text);
    }
}

struct EvidenceCase {
    const char* text;
    DecimalEvidence evidence;
};

// The texts are already stripped. A mark can group only with one to three digits before it, the
// first not 0, and exactly three after it: "1,000" is 1 or 1000 and gives two_ways, while "1,0000"
// can only be a decimal. The value none covers both "12", which reads the same either way, and
// "abc", which does not read at all; read_cell tells those apart.
TEST(DecimalEvidence, OnlyUnambiguousCellsDecide)
{
    const EvidenceCase rows[] = {
        {"12", DecimalEvidence::none},
        {"-3", DecimalEvidence::none},
        {"abc", DecimalEvidence::none},
        {"12,5", DecimalEvidence::comma},
        {"0,125", DecimalEvidence::comma},       // a group never starts with 0
        {"1234,567", DecimalEvidence::comma},    // four digits before: no group
        {",5", DecimalEvidence::comma},
        {"1,0000", DecimalEvidence::comma},
        {"1.234,56", DecimalEvidence::comma},
        {"1.234.567", DecimalEvidence::comma},   // two "." can only group
        {"-1.234,5e3", DecimalEvidence::comma},
        {"12.5", DecimalEvidence::point},
        {"0.500", DecimalEvidence::point},
        {"1,234.56", DecimalEvidence::point},
        {"1,000,000", DecimalEvidence::point},
        {"1,000", DecimalEvidence::two_ways},
        {"1.000", DecimalEvidence::two_ways},
        {"-2,500", DecimalEvidence::two_ways},
        {"999.999", DecimalEvidence::two_ways},
        {"12,5,0", DecimalEvidence::none},       // no reading at all
        {"1.23.4", DecimalEvidence::none},
        {"1.234.56", DecimalEvidence::none},
        {"1,2.345", DecimalEvidence::none},      // "1,2" is no grouping
        {"1.5,5.5", DecimalEvidence::none},
    };
    for (const EvidenceCase& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(decimal_evidence(row.text), row.evidence);
    }
}

struct ReadCase {
    const char* cell;
    CellKind kind;
    DecimalSeparator column;
    CellProblem problem;
    // Compared only when the expected problem is none; the 0 in the other rows is a filler.
    double value;
};

std::uint64_t bits(double value)
{
    // Comparing bits tells -0.0 from 0.0, which == treats as equal. The row "-0,001" needs this,
    // since it rounds to zero and must keep its sign.
    return std::bit_cast<std::uint64_t>(value);
}

// Amounts and percentages come out rounded to two decimals, so "1.234.567,891" gives 1234567.89.
// The same text changes with the column: "1.000" is 1000 under comma and 1 under point. With no
// separator settled, "12,5" still reads because it proves its own, but "1,000" is refused. A cell
// that proves the other separator is a contradiction, so "12.5" in a comma column does not turn
// into 125.
TEST(ReadCell, ReadsByTheColumnsSeparatorAndNeverMisreads)
{
    constexpr auto amount = CellKind::amount;
    constexpr auto percentage = CellKind::percentage;
    constexpr auto comma = DecimalSeparator::comma;
    constexpr auto point = DecimalSeparator::point;
    constexpr auto none = DecimalSeparator::none;
    const ReadCase rows[] = {
        {"12,5", amount, comma, CellProblem::none, 12.5},
        {"1.000", amount, comma, CellProblem::none, 1000},
        {"1.000", amount, point, CellProblem::none, 1},
        {"1,000", amount, point, CellProblem::none, 1000},
        {"1,000", amount, comma, CellProblem::none, 1},
        {"1.234.567,891", amount, comma, CellProblem::none, 1234567.89},
        {" 2,675 € ", amount, comma, CellProblem::none, 2.67},  // stored just below the half
        {"0,125", amount, comma, CellProblem::none, 0.12},      // a true tie goes to even
        {"-0,001", percentage, comma, CellProblem::none, -0.0},
        {"21 %", percentage, comma, CellProblem::none, 21},
        {"1_000", amount, point, CellProblem::none, 1000},      // the fields' grammar
        {"1e3", amount, comma, CellProblem::none, 1000},
        {"12", amount, none, CellProblem::none, 12},
        {"12,5", amount, none, CellProblem::none, 12.5},
        {"12.5", amount, comma, CellProblem::contradicts, 0},
        {"1,234.5", amount, comma, CellProblem::contradicts, 0},
        {"12,5", amount, point, CellProblem::contradicts, 0},
        {"1,000", amount, none, CellProblem::unreadable, 0},
        {"12,5,0", amount, comma, CellProblem::unreadable, 0},
        {"abc", amount, comma, CellProblem::unreadable, 0},
        {"0x10", amount, point, CellProblem::unreadable, 0},
        {"1 234", amount, comma, CellProblem::unreadable, 0},
        {"21%", amount, comma, CellProblem::unreadable, 0},
        {"", amount, comma, CellProblem::empty, 0},
        {"  € ", amount, comma, CellProblem::empty, 0},
    };
    for (const ReadCase& row : rows) {
        SCOPED_TRACE(row.cell);
        const CellValue read = read_cell(row.cell, row.kind, row.column);
        EXPECT_EQ(read.problem, row.problem);
        if (row.problem == CellProblem::none) {
            EXPECT_EQ(bits(read.value), bits(row.value));
        }
    }
}

} // namespace
