/*
 * Checks the calculation that starts from the price a shopper pays, in cents, and works back to
 * the base without VAT, the VAT, the earning, the margin, the commission behind that price and the
 * highest cost it allows. shopper_figures does this for a given price, and commercial_figures
 * first rounds a calculated price by a rule. shopper_lines turns the figures into text, and two
 * parsers read the price and the optional minimum margin. Inputs out of range give no figures, and
 * refused text throws InvalidAmount.
 */
#include "core/number_text.h"
#include "core/shopper_price.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

using namespace tarvello;

namespace {

// Nothing, or a value with its sign bit: -0.0 must not pass for 0.0.
void expect_same(std::optional<double> got, std::optional<double> expected)
{
    // ASSERT leaves this helper when one side is empty, so *got is not read without a value. The
    // calling test goes on.
    ASSERT_EQ(got.has_value(), expected.has_value());
    if (expected) {
        EXPECT_EQ(*got, *expected);
        // 0.0 == -0.0 is true, so the sign needs its own check.
        EXPECT_EQ(std::signbit(*got), std::signbit(*expected));
    }
}

// inputs holds cost, commission, VAT and discount in that order. base and ganancia are unrounded,
// while the other double results have two decimals. An empty margen_minimo means that no minimum
// is asked for.
struct FiguresCase {
    const char* name;
    PriceInputs inputs;
    std::int64_t pvp_cents;
    std::optional<double> margen_minimo;
    double base;
    double base_imponible;
    std::int64_t cuota_iva_cents;
    double ganancia;
    double margen;
    std::optional<double> comision;
    std::optional<double> coste_maximo;
    PriceFlag aviso;
};

// In the first row 17.99 ÷ 1.21 gives the base 14.8677…, shown as 14.87, and the VAT is the rest,
// 3.12. Less the cost of 10 that earns 4.8677…, which is 32.74 % of the base and under the minimum
// of 35. At 30 % commission the highest cost is 14.8677… × 0.70, or 10.41.
TEST(ShopperFigures, WorkBackFromTheShoppersPrice)
{
    // In the discount row the base goes back to the price before the discount: 128.917… ÷ 0.90 =
    // 143.241…, where a cost of 100 leaves 30.19 %, against a margin of 22.43 % on the base. With
    // a discount of 100 % that division has no answer, so comision and coste_maximo are empty.
    const FiguresCase cases[] = {
        {"shelf price at 21 %", {10, 30, 21, 0}, 1799, 35, 14.867768595041321, 14.87, 312,
         4.867768595041321, 32.74, 32.74, 10.41, PriceFlag::below_minimum},
        {"window's price up to ,99", {100, 30, 21, 0}, 17299, 25, 142.96694214876035, 142.97,
         3002, 42.96694214876035, 30.05, 30.05, 100.08, PriceFlag::none},
        // With a discount the commission is on the price before it, so it tops the margin.
        {"discount", {100, 30, 21, 10}, 15599, std::nullopt, 128.91735537190084, 128.92, 2707,
         28.91735537190084, 22.43, 30.19, 100.27, PriceFlag::none},
        {"loss", {80, 25, 10.5, 40}, 6999, std::nullopt, 63.3393665158371, 63.34, 665,
         -16.6606334841629, -26.3, 24.22, 79.17, PriceFlag::loss},
        {"loss wins over the minimum", {10, 30, 21, 0}, 999, 20, 8.25619834710744, 8.26, 173,
         -1.7438016528925608, -21.12, -21.12, 5.78, PriceFlag::loss},
        {"full discount: no commission, no highest cost", {100, 30, 21, 100}, 17299,
         std::nullopt, 142.96694214876035, 142.97, 3002, 42.96694214876035, 30.05,
         std::nullopt, std::nullopt, PriceFlag::none},
        {"VAT 5.2", {50, 30, 5.2, 0}, 9999, 47.39, 95.04752851711025, 95.05, 494,
         45.04752851711025, 47.39, 47.39, 66.53, PriceFlag::none},  // at the minimum: no flag
        {"no earning is no loss", {1, 0, 0, 0}, 100, 0, 1.0, 1.0, 0, 0.0, 0.0, 0.0, 1.0,
         PriceFlag::none},
        {"round thousands", {700, 30, 21, 0}, 121000, 30.01, 1000.0, 1000.0, 21000, 300.0,
         30.0, 30.0, 700.0, PriceFlag::below_minimum},
    };
    for (const FiguresCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ShopperFigures> f = shopper_figures(c.pvp_cents, c.inputs, c.margen_minimo);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->pvp_cents, c.pvp_cents);
        expect_same(f->base, c.base);
        expect_same(f->base_imponible, c.base_imponible);
        EXPECT_EQ(f->cuota_iva_cents, c.cuota_iva_cents);
        expect_same(f->ganancia, c.ganancia);
        expect_same(f->margen, c.margen);
        expect_same(f->comision, c.comision);
        expect_same(f->coste_maximo, c.coste_maximo);
        EXPECT_EQ(f->aviso, c.aviso);
    }
}

// A poor margin is reported, not corrected: the price stays at 1799 in these rows. Loss is judged
// on the unrounded base, so a cost of 14.87 is a loss against 14.8677… although the base shown is
// 14.87 too. A margin equal to the minimum raises no flag.
TEST(ShopperFigures, FlagsWithoutMovingThePrice)
{
    const PriceInputs in{10, 30, 21, 0};
    const struct {
        const char* name;
        double costo;
        std::optional<double> margen_minimo;
        PriceFlag aviso;
    } cases[] = {
        {"no minimum, thin margin", 14.8, std::nullopt, PriceFlag::none},
        {"above the minimum", 10, 32.73, PriceFlag::none},
        {"at the minimum", 10, 32.74, PriceFlag::none},
        {"a hundredth below", 10, 32.75, PriceFlag::below_minimum},
        {"negative minimum, thin margin", 14.8, -5, PriceFlag::none},
        {"a cent of cost past the base", 14.87, std::nullopt, PriceFlag::loss},  // base 14.8677...
        {"loss under a negative minimum", 20, -100, PriceFlag::loss},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PriceInputs inputs = in;
        inputs.costo = c.costo;
        const std::optional<ShopperFigures> f = shopper_figures(1799, inputs, c.margen_minimo);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->pvp_cents, 1799);
        EXPECT_EQ(f->aviso, c.aviso);
    }
    EXPECT_EQ(flag_text(PriceFlag::none), QString());
    EXPECT_EQ(flag_text(PriceFlag::loss), QStringLiteral("pérdida"));
    EXPECT_EQ(flag_text(PriceFlag::below_minimum), QStringLiteral("bajo el margen mínimo"));
}

TEST(ShopperFigures, NoFiguresOutsideTheirRange)
{
    const PriceInputs fine{10, 30, 21, 0};
    const double nan = std::nan("");
    const struct {
        const char* name;
        PriceInputs inputs;
        std::int64_t pvp_cents;
    } cases[] = {
        {"zero price", fine, 0},
        {"negative price", fine, -1},
        {"past the largest price", fine, max_price_cents + 1},
        {"zero cost", {0, 30, 21, 0}, 1799},
        {"commission above 99", {10, 99.01, 21, 0}, 1799},
        {"negative VAT", {10, 30, -1, 0}, 1799},
        {"negative discount", {10, 30, 21, -1}, 1799},
        {"NaN VAT passes the gates but gives no base", {10, 30, nan, 0}, 1799},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(shopper_figures(c.pvp_cents, c.inputs, std::nullopt), std::nullopt);
    }
    // Without VAT the base equals the price. The largest price has fifteen digits, few enough for
    // a double to give back the same cents.
    const std::optional<ShopperFigures> largest = shopper_figures(max_price_cents, {10, 30, 0, 0}, std::nullopt);
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->cuota_iva_cents, 0);
    EXPECT_EQ(fixed2_cents(largest->base_imponible), max_price_cents);
}

// The base and the VAT shown add up to the price for every cent price to 1,000, and the
// base shown is the exact base rounded to the cent: within half a cent of P ÷ (1 + rate).
TEST(ShopperFigures, BasePlusVatIsThePriceAtEveryRate)
{
    const struct {
        double rate;
        std::int64_t tenths;  // the rate in tenths of a percent, for exact arithmetic
    } rates[] = {{21, 210}, {10, 100}, {4, 40}, {5.2, 52}, {7, 70}, {9.5, 95}};
    for (const auto& rate : rates) {
        SCOPED_TRACE(rate.rate);
        int failures = 0;
        for (std::int64_t p = 1; p <= 100'000 && failures < 5; ++p) {
            // At price 1 and 21 % the base is under this cost of one cent, and a loss must still
            // give figures.
            const std::optional<ShopperFigures> f = shopper_figures(p, {0.01, 0, rate.rate, 0}, std::nullopt);
            ASSERT_TRUE(f);
            const std::optional<std::int64_t> base_cents = fixed2_cents(f->base_imponible);
            ASSERT_TRUE(base_cents);
            // base_cents × (1000 + tenths) against p × 1000, both in units of a thousandth of a cent.
            const std::int64_t off = *base_cents * (1000 + rate.tenths) - p * 1000;
            const bool sums = *base_cents + f->cuota_iva_cents == p;
            const bool half_a_cent = 2 * std::llabs(off) <= 1000 + rate.tenths;
            if (!sums || !half_a_cent || f->cuota_iva_cents < 0) {
                ++failures;
                ADD_FAILURE() << "price " << p << ": base " << *base_cents << ", VAT "
                              << f->cuota_iva_cents;
            }
        }
    }
}

// The window's price is 17286 to the nearest cent. From there the multiple 17285 is 1 away and
// 17290 is 4 away, so nearest goes down.
TEST(CommercialFigures, RoundTheWindowsPriceThenWorkBack)
{
    const PriceInputs in{100, 30, 21, 0};  // the window shows 172.86
    const double valor_final = compute_price(in)->valor_final;
    const struct {
        const char* name;
        PriceRule rule;
        Direction direction;
        std::int64_t pvp_cents;
        double margen;
    } cases[] = {
        {",99 up", {RuleKind::ending, 99}, Direction::up, 17299, 30.05},
        {",99 down", {RuleKind::ending, 99}, Direction::down, 17199, 29.65},
        {",99 nearest", {RuleKind::ending, 99}, Direction::nearest, 17299, 30.05},
        {"9,99 down", {RuleKind::ending, 999}, Direction::down, 16999, 28.82},
        {"multiple 0,05 nearest", {RuleKind::multiple, 5}, Direction::nearest, 17285, 30.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<ShopperFigures> f =
            commercial_figures(valor_final, in, c.rule, c.direction, 30);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->pvp_cents, c.pvp_cents);
        EXPECT_EQ(f->margen, c.margen);
        // The flag follows the rounded margin: 172.85 leaves about 29.997 %, which rounds to 30.0,
        // and with a minimum of 30 no flag is expected.
        EXPECT_EQ(f->aviso, c.margen < 30 ? PriceFlag::below_minimum : PriceFlag::none);
    }
    const PriceRule rule{RuleKind::ending, 99};
    // These have no value in cents up to max_price_cents, so there is no price for the rule to
    // round.
    for (const double unusable : {std::nan(""), std::numeric_limits<double>::infinity(), 1e300}) {
        SCOPED_TRACE(unusable);
        EXPECT_EQ(commercial_figures(unusable, in, rule, Direction::up, std::nullopt), std::nullopt);
    }
}

// The texts are compared exactly, labels included: a point for decimals, commas between thousands,
// and the percent sign before the number and before its minus.
TEST(ShopperLines, ShowTheFiguresAsTheMainWindowShowsNumbers)
{
    const ShopperLines lines = shopper_lines(*shopper_figures(1799, {10, 30, 21, 0}, 35));
    EXPECT_EQ(lines.pvp, QStringLiteral("PVP: 17.99"));
    EXPECT_EQ(lines.base_imponible, QStringLiteral("Base imponible: 14.87"));
    EXPECT_EQ(lines.cuota_iva, QStringLiteral("Cuota IVA: 3.12"));
    EXPECT_EQ(lines.ganancia, QStringLiteral("Ganancia: 4.87"));
    EXPECT_EQ(lines.margen, QStringLiteral("Margen: %32.74"));
    EXPECT_EQ(lines.comision, QStringLiteral("Comisión para el PVP: %32.74"));
    EXPECT_EQ(lines.coste_maximo, QStringLiteral("Coste máximo: 10.41"));
    EXPECT_EQ(lines.aviso, QStringLiteral("Aviso: bajo el margen mínimo"));

    // The discount of 100 brings out the texts that stand in for the two empty figures. With no
    // flag, aviso is empty and drops its label as well.
    const ShopperLines large = shopper_lines(*shopper_figures(12100000, {700, 30, 21, 100}, std::nullopt));
    EXPECT_EQ(large.pvp, QStringLiteral("PVP: 121,000.00"));
    EXPECT_EQ(large.cuota_iva, QStringLiteral("Cuota IVA: 21,000.00"));
    EXPECT_EQ(large.comision, QStringLiteral("Comisión para el PVP: ninguna con un descuento del 100 % o más"));
    EXPECT_EQ(large.coste_maximo, QStringLiteral("Coste máximo: ninguno con un descuento del 100 % o más"));
    EXPECT_EQ(large.aviso, QString());

    const ShopperLines loss = shopper_lines(*shopper_figures(999, {10, 30, 21, 0}, std::nullopt));
    EXPECT_EQ(loss.ganancia, QStringLiteral("Ganancia: -1.74"));
    EXPECT_EQ(loss.margen, QStringLiteral("Margen: %-21.12"));
    EXPECT_EQ(loss.aviso, QStringLiteral("Aviso: pérdida"));
}

// 0 and ,00 are well-formed amounts, refused here for their value. Empty or malformed text gets
// the same reasons as in parse_rule.
TEST(ParseShopperPrice, TakesAnAmountAboveZero)
{
    EXPECT_EQ(parse_shopper_price(u"19,99"), 1999);
    EXPECT_EQ(parse_shopper_price(u"19.9"), 1990);
    EXPECT_EQ(parse_shopper_price(u"0,01"), 1);
    const struct {
        const char16_t* text;
        std::string reason;
    } refused[] = {
        {u"0", "el PVP objetivo debe ser mayor que 0"},
        {u",00", "el PVP objetivo debe ser mayor que 0"},
        {u"", "falta el importe"},
        {u"19,999", "«19,999» no es un importe como 0,99 o 0.99, con dos decimales como mucho"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.reason);
        try {
            parse_shopper_price(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const InvalidAmount& e) {
            EXPECT_EQ(e.what(), c.reason);
        }
    }
}

// Blank text means no minimum, which is not the same as a minimum of 0. Unlike an amount, this
// number takes a minus sign but no decimal comma, and further decimals are rounded rather than
// refused: 25.556 gives 25.56.
TEST(ParseMinimumMargin, ReadsAsThePercentageFieldsDo)
{
    expect_same(parse_minimum_margin(u""), std::nullopt);
    expect_same(parse_minimum_margin(u"  "), std::nullopt);
    expect_same(parse_minimum_margin(u"25"), 25.0);
    expect_same(parse_minimum_margin(u" 25.556"), 25.56);
    expect_same(parse_minimum_margin(u"2.675"), 2.67);  // stored below the half
    expect_same(parse_minimum_margin(u"-5"), -5.0);
    for (const char16_t* text : {u"25,5", u"nan", u"abc"}) {
        SCOPED_TRACE(QString::fromUtf16(text).toStdString());
        try {
            parse_minimum_margin(text);
            ADD_FAILURE() << "accepted";
        } catch (const InvalidAmount& e) {
            // Two const char pointers would be compared by address, so one side is made a
            // std::string to compare the characters.
            EXPECT_EQ(std::string(e.what()), "el margen mínimo no es un porcentaje como 25 o 25.5");
        }
    }
}

} // namespace
