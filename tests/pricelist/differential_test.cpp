// Every row of a generated list must carry exactly the numbers the main window shows for
// the same field texts: the window's labels, without caption, "+" and group separators,
// with the list's decimal separator, are the expected cells.

#include "pricelist/list_run.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <array>
#include <random>
#include <string>
#include <vector>

using namespace tarvello;
using namespace tarvello::pricelist;
using namespace tarvello::pricelist::testing;

namespace {

// A number as a field holds it ("2.675") and as a list written with `decimal_mark` holds it.
struct NumberText {
    std::string field;
    std::string cell;
};

std::string with_mark(std::string text, char decimal_mark)
{
    for (char& c : text)
        if (c == '.')
            c = decimal_mark;
    return text;
}

// Costs, commissions, VATs and discounts: ties that are not ties, exact binary ties,
// values that round across a gate, huge and tiny ones, and random everyday ones.
class ListGenerator {
public:
    explicit ListGenerator(char decimal_mark) : mark_(decimal_mark) {}

    NumberText cost()
    {
        static const std::array<const char*, 12> hard = {
            "2.675",  // stored just below the half
            "0.125",  // a true binary tie
            "0.375", "99.995", "0.005", "0.004", "1e16", "123456789.005", "1e-5", "7", "0.01",
            "1e300"};
        return pick(hard, 100000);
    }
    NumberText commission()
    {
        static const std::array<const char*, 8> hard = {"99.005", "99.006", "99", "0", "30.456",
                                                        "100", "-1", "33.333"};
        return pick_percentage(hard, 99);
    }
    NumberText vat()
    {
        static const std::array<const char*, 6> hard = {"21", "10.5", "4", "0", "-5", "1e3"};
        return pick_percentage(hard, 30);
    }
    NumberText discount()
    {
        static const std::array<const char*, 6> hard = {"100", "99.995", "-0.001", "-0.005", "10",
                                                        "0.125"};
        return pick_percentage(hard, 60);
    }

private:
    template<std::size_t N>
    NumberText pick(const std::array<const char*, N>& hard, int scale)
    {
        std::string text;
        if (random_() % 4 == 0) {
            text = hard[random_() % N];
        } else {
            // Up to three decimals, so that list cells like "12,345" need the column's evidence.
            text = std::to_string(random_() % static_cast<unsigned>(scale));
            if (const unsigned decimals = random_() % 4; decimals > 0)
                text += '.' + std::to_string(random_() % 1000 + 1000).substr(1, decimals);
        }
        return {text, with_mark(text, mark_)};
    }
    template<std::size_t N>
    NumberText pick_percentage(const std::array<const char*, N>& hard, int scale)
    {
        NumberText n = pick(hard, scale);
        if (random_() % 5 == 0)
            n.cell += '%';
        return n;
    }

    char mark_;
    std::mt19937 random_{20261215};
};

struct Dialect {
    const char* name;
    char delimiter;
    char decimal_mark;
};

void PrintTo(const Dialect& dialect, std::ostream* out)
{
    *out << dialect.name;
}

class Differential : public ::testing::TestWithParam<Dialect> {};

TEST_P(Differential, EveryRowShowsTheWindowsNumbers)
{
    const Dialect dialect = GetParam();
    constexpr int rows = 4000;
    ListGenerator generate(dialect.decimal_mark);
    std::string list = std::string("Producto") + dialect.delimiter + "Coste" + dialect.delimiter
                       + "Comisión" + dialect.delimiter + "IVA" + dialect.delimiter + "Descuento\r\n";
    struct Expected {
        std::array<std::string, 4> fields;  // as typed into the window
    };
    std::vector<Expected> expected;
    for (int i = 0; i < rows; ++i) {
        const std::array<NumberText, 4> n = {generate.cost(), generate.commission(), generate.vat(),
                                             generate.discount()};
        Expected row{{n[0].field, n[1].field, n[2].field, n[3].field}};
        std::string line = "art" + std::to_string(i);
        for (std::size_t k = 0; k < n.size(); ++k) {
            // Every seventh percentage is left to the default, which is what the window shows.
            const bool use_default = k > 0 && (i + static_cast<int>(k)) % 7 == 0;
            const bool quote = dialect.delimiter == ',' && n[k].cell.find(',') != std::string::npos;
            const std::string cell = use_default ? "" : quote ? '"' + n[k].cell + '"' : n[k].cell;
            line += dialect.delimiter + cell;
            if (use_default)
                row.fields[k] = std::array<const char*, 4>{"", "30", "21", "0"}[k];
        }
        list += line + "\r\n";
        expected.push_back(row);
    }

    const ListRun run = run_list(list, with_defaults());
    const Rows out = read_rows(run.output, dialect.delimiter);
    ASSERT_EQ(out.size(), rows + 1u);
    EXPECT_EQ(run.summary.rows_read, static_cast<std::uint64_t>(rows));
    std::uint64_t priced = 0;
    for (int i = 0; i < rows; ++i) {
        const std::array<std::string, 4>& f = expected[static_cast<std::size_t>(i)].fields;
        SCOPED_TRACE("row " + std::to_string(i) + ": " + f[0] + " " + f[1] + " " + f[2] + " " + f[3]);
        const std::vector<std::string>& cells = out[static_cast<std::size_t>(i) + 1];
        ASSERT_EQ(cells.size(), 12u);
        const std::array<std::string, 7> got = {cells[5], cells[6], cells[7], cells[8],
                                                cells[9], cells[10], cells[11]};
        const std::array<std::string, 7> want = window_cells(f, dialect.decimal_mark);
        EXPECT_EQ(got, want);
        // The window shows a result exactly when its gates pass, and then a subtotal.
        priced += want[2].empty() ? 0u : 1u;
    }
    EXPECT_EQ(run.summary.priced, priced);
    EXPECT_EQ(run.summary.not_priced, rows - priced);
    EXPECT_EQ(run.errors.size(), rows - priced);
}

INSTANTIATE_TEST_SUITE_P(Dialects, Differential,
                         ::testing::Values(Dialect{"semicolon_comma", ';', ','},
                                           Dialect{"comma_point", ',', '.'},
                                           Dialect{"comma_quoted_comma", ',', ','}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
