// Commercial prices in a list: the eight columns after the results agree with what the
// sale-price window's core gives for the same row, the target-price column is read as the
// cost is and worked back from, and the flags are counted.

#include "pricelist/list_run.h"

#include <gtest/gtest.h>

#include <QString>

#include <random>
#include <string>

using namespace tarvello;
using namespace tarvello::pricelist;
using namespace tarvello::pricelist::testing;

namespace {

constexpr std::size_t inputs_columns = 4;  // coste;comision;iva;descuento

std::string with_comma(std::string text)
{
    for (char& c : text)
        c = c == '.' ? ',' : c;
    return text;
}

// A list of generated rows with a decimal comma, and the rows' field texts as the window
// takes them (decimal point).
struct GeneratedList {
    std::string csv = "coste;comision;iva;descuento\n";
    std::vector<std::array<std::string, 4>> fields;
};

GeneratedList generated_list(std::size_t rows)
{
    std::mt19937 random(27);  // fixed: every run checks the same rows
    const char* const vats[] = {"21", "10", "4", "5.2", "7", "9.5", "0"};
    const char* const discounts[] = {"0", "0", "5", "12.5", "40", "100"};
    GeneratedList list;
    for (std::size_t i = 0; i < rows; ++i) {
        const auto cents = std::uniform_int_distribution<int>(1, 500'000)(random);
        const std::string cost = std::to_string(cents / 100) + "." + std::to_string(cents % 100 / 10)
                                 + std::to_string(cents % 10);
        const std::string commission = std::to_string(std::uniform_int_distribution<int>(0, 99)(random));
        const std::array<std::string, 4> row = {
            cost, commission, vats[std::uniform_int_distribution<std::size_t>(0, 6)(random)],
            discounts[std::uniform_int_distribution<std::size_t>(0, 5)(random)]};
        list.csv += with_comma(row[0]) + ';' + row[1] + ';' + with_comma(row[2]) + ';'
                    + with_comma(row[3]) + '\n';
        list.fields.push_back(row);
    }
    return list;
}

PriceListOptions commercial(std::optional<PriceRule> rule, Direction direction,
                            std::optional<double> minimum)
{
    PriceListOptions options;
    options.defaults = {30.0, 21.0, 0.0};
    options.commercial = {rule, direction, minimum};
    return options;
}

const std::vector<std::string> commercial_header = {
    "PVP", "Base imponible", "Cuota IVA", "Ganancia al PVP", "Margen al PVP %",
    "Comisión para el PVP %", "Coste máximo", "Aviso"};

} // namespace

// Every row's eight cells are the sale-price window's lines for the same inputs, rule,
// direction and minimum; the seven results before them are those of a run without them.
TEST(CommercialColumns, AgreeWithTheSalePriceWindowsCoreForGeneratedRows)
{
    const GeneratedList list = generated_list(400);
    const Rows plain = read_rows(run_list(list.csv, with_defaults()).output, ';');
    const struct {
        const char* name;
        std::optional<PriceRule> rule;
        Direction direction;
        std::optional<double> minimum;
    } runs[] = {
        {"ending ,99 up", PriceRule{RuleKind::ending, 99}, Direction::up, std::nullopt},
        {"ending ,95 down, minimum 20", PriceRule{RuleKind::ending, 95}, Direction::down, 20.0},
        {"ending 9,99 nearest", PriceRule{RuleKind::ending, 999}, Direction::nearest, std::nullopt},
        {"multiple of 0,05 nearest, minimum 35,5", PriceRule{RuleKind::multiple, 5}, Direction::nearest, 35.5},
        {"multiple of 5 down", PriceRule{RuleKind::multiple, 500}, Direction::down, std::nullopt},
        {"no rule, minimum 25", std::nullopt, Direction::up, 25.0},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        const ListRun priced = run_list(list.csv, commercial(run.rule, run.direction, run.minimum));
        const Rows rows = read_rows(priced.output, ';');
        ASSERT_EQ(rows.size(), list.fields.size() + 1);
        ASSERT_EQ(rows[0].size(), inputs_columns + 15);
        EXPECT_EQ(std::vector(rows[0].end() - 8, rows[0].end()), commercial_header);
        std::uint64_t losses = 0, below_minimum = 0, with_figures = 0;
        for (std::size_t i = 0; i < list.fields.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i + 2));
            const std::array<std::string, 4>& f = list.fields[i];
            const PriceInputs inputs = read_price_inputs(QString::fromStdString(f[0]), QString::fromStdString(f[1]),
                                                         QString::fromStdString(f[2]), QString::fromStdString(f[3]));
            const double valor_final = compute_price(inputs)->valor_final;
            const std::optional<ShopperFigures> figures =
                run.rule ? commercial_figures(valor_final, inputs, *run.rule, run.direction, run.minimum)
                         : shopper_figures(*fixed2_cents(valor_final), inputs, run.minimum);
            const std::vector<std::string>& row = rows[i + 1];
            ASSERT_EQ(row.size(), inputs_columns + 15);
            EXPECT_EQ(std::vector(row.begin(), row.begin() + inputs_columns + 7), plain[i + 1]);
            // A discount of 100 makes a price of 0, which only a rule moves to a price.
            const std::array<std::string, 8> expected =
                figures ? window_commercial_cells(*figures, ',') : std::array<std::string, 8>{};
            EXPECT_EQ(std::vector(row.end() - 8, row.end()), std::vector(expected.begin(), expected.end()));
            if (!figures)
                continue;
            ++with_figures;
            losses += figures->aviso == PriceFlag::loss ? 1u : 0u;
            below_minimum += figures->aviso == PriceFlag::below_minimum ? 1u : 0u;
        }
        EXPECT_EQ(priced.summary.flagged_loss, losses);
        EXPECT_EQ(priced.summary.flagged_below_minimum, below_minimum);
        EXPECT_GT(losses + below_minimum, 0u) << "the generated rows should meet a flag";
        EXPECT_GT(with_figures, list.fields.size() * 3 / 4);
    }
}

TEST(CommercialColumns, OnlyARuleAMinimumOrATargetColumnAddThem)
{
    const std::string list = "ref;coste;pvp\nA;100;19,99\n";
    PriceListOptions direction_alone = with_defaults();
    direction_alone.commercial.direction = Direction::down;  // no rule: nothing to direct
    EXPECT_EQ(run_list(list, direction_alone).output, run_list(list, with_defaults()).output);
    PriceListOptions target = with_defaults();
    target.read.target_column = "PVP";
    EXPECT_EQ(read_rows(run_list(list, target).output, ';')[0].size(), 3u + 15u);
}

// A target cell is read with its own column's decimal mark and the cost's currency signs;
// a row with one is worked back from it, the rule not applied; an empty one follows the rule.
TEST(CommercialColumns, TargetPriceCellsAreReadAsTheCostIs)
{
    const struct {
        const char* name;
        std::string target_cell;  // in a column whose other cells are "1.234,50" and "2,50"
        std::string pvp;          // the PVP cell; empty when the row is not priced
        std::string error;        // the row error, when not priced
    } rows[] = {
        {"a price", "19,99", "19,99", ""},
        {"currency sign", " 19,99 € ", "19,99", ""},
        {"one decimal", "20,5", "20,50", ""},
        {"a whole price", "25", "25,00", ""},
        {"thousands grouped", "1.200", "1200,00", ""},
        {"empty: the rule", "", "172,99", ""},
        {"spaces only: the rule", "  ", "172,99", ""},
        {"below the price: worked back, a loss", "50", "50,00", ""},
        {"the other mark", "19.99", "", "columna \"PVP\": \"19.99\" se lee con punto decimal, pero la columna usa coma decimal"},
        {"not a number", "abc", "", "columna \"PVP\": no se puede leer \"abc\""},
        {"zero", "0", "", "columna \"PVP\": \"0\" no es mayor que cero"},
        {"negative", "-5", "", "columna \"PVP\": \"-5\" no es mayor que cero"},
        {"too large", "99999999999999", "", "columna \"PVP\": \"99999999999999\" es demasiado grande"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        PriceListOptions options = commercial(PriceRule{RuleKind::ending, 99}, Direction::up, std::nullopt);
        options.read.target_column = "pvp";
        const ListRun run = run_list("ref;coste;PVP\nA;100;" + row.target_cell + "\nB;100;1.234,50\nC;100;2,50\n", options);
        const Rows cells = read_rows(run.output, ';');
        ASSERT_EQ(cells.size(), 4u);
        EXPECT_EQ(cells[1][3 + 7], row.pvp);
        if (row.error.empty()) {
            EXPECT_TRUE(run.errors.empty());
        } else {
            ASSERT_EQ(run.errors.size(), 1u);
            EXPECT_EQ(run.errors[0].message(), row.error);
            EXPECT_EQ(cells[1][3 + 6], "") << "a row error leaves the results empty";
        }
    }
}

TEST(CommercialColumns, ATargetPriceIsWorkedBackWithTheRowsInputs)
{
    PriceListOptions options = commercial(std::nullopt, Direction::up, 35.0);
    options.read.target_column = "PVP";
    // 17,99 at a cost of 10 and 21 % VAT: base 14,87, VAT 3,12, margin 32,74 < 35.
    const ListRun run = run_list("coste;comision;iva;PVP\n10;30;21;17,99\n", options);
    const Rows cells = read_rows(run.output, ';');
    EXPECT_EQ(std::vector(cells[1].end() - 8, cells[1].end()),
              (std::vector<std::string>{"17,99", "14,87", "3,12", "4,87", "32,74", "32,74", "10,41",
                                        "bajo el margen mínimo"}));
    EXPECT_EQ(run.summary.flagged_below_minimum, 1u);
}

TEST(CommercialColumns, ATargetColumnIsOneTheListHasAndNoOtherRoles)
{
    const struct {
        const char* name;
        std::string column;
        std::string message;
    } cases[] = {
        {"missing", "precio recomendado",
         "no hay columna \"precio recomendado\"; columnas: \"ref\", \"coste\", \"iva\""},
        {"the cost", "Coste",
         "la columna \"coste\" no puede dar el precio objetivo: ya da el coste o un porcentaje"},
        {"a percentage", "IVA",
         "la columna \"iva\" no puede dar el precio objetivo: ya da el coste o un porcentaje"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PriceListOptions options = with_defaults();
        options.read.target_column = c.column;
        try {
            run_list("ref;coste;iva\nA;100;21\n", options);
            ADD_FAILURE() << "no error";
        } catch (const PriceListError& error) {
            EXPECT_EQ(std::string(error.what()), c.message);
        }
    }
}

// The target column's cells are decimal evidence of their own: a point there does not
// contradict the cost's comma, and a column that only reads two ways asks.
TEST(CommercialColumns, TheTargetColumnHasItsOwnDecimalEvidence)
{
    PriceListOptions options = with_defaults();
    options.read.target_column = "pvp";
    const Rows cells = read_rows(run_list("coste;pvp\n10,5;19.99\n12;1,000.50\n", options).output, ';');
    EXPECT_EQ(cells[1][2 + 7], "19,99");
    EXPECT_EQ(cells[2][2 + 7], "1000,50");
    try {
        run_list("coste;pvp\n10,5;1.000\n", options);
        ADD_FAILURE() << "no error";
    } catch (const AmbiguousDecimals& error) {
        ASSERT_EQ(error.columns().size(), 1u);
        EXPECT_EQ(error.columns()[0].name, "pvp");
    }
}
