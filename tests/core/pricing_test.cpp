/*
 * Checks the price calculation from typed field texts to finished result texts, against literal
 * expected values. The helper passes four texts through read_price_inputs, which parses and rounds
 * them, and then through price, which either fills a PriceResult or returns an empty optional. The
 * tests cover the three ways this can end: a full set of texts, no result for values out of range,
 * and an InvalidNumber exception for text that is not a number. They share no state, so they can
 * run in any order.
 */
#include "core/number_text.h"
#include "core/pricing.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tarvello;

namespace {

// The four entry texts as a user would type them, still unparsed. Rows fill them by position, so
// the order cost, commission, VAT, discount must stay as it is.
struct Fields {
    const char16_t* costo;
    const char16_t* comision;
    const char16_t* iva;
    const char16_t* descuento;
};

// Keeps the two kinds of failure apart: an unreadable text leaves as an exception, a readable
// value out of range as an empty optional.
std::optional<PriceResult> price_of(const Fields& f)
{
    return price(read_price_inputs(f.costo, f.comision, f.iva, f.descuento));
}

// One row of input and the exact texts expected for it, with label, sign and the percent mark
// before the number.
struct CompleteUpdate {
    const char* name;
    Fields fields;
    const char16_t* subtotal;
    const char16_t* margen_descuento;
    const char16_t* ganancia;
    // Earning over the discounted subtotal: 28.57 / 128.57 gives 22.22. A trailing zero is dropped
    // down to one decimal, hence 30.0 here but 21.00 for the VAT.
    const char16_t* margen_de_ganancia;
    // Measured from the final price with VAT, not from the subtotal: a cost of 100 and a price of
    // 155.57 give 55.57.
    const char16_t* margen_sobre_costo;
    const char16_t* total;
    // Follows the computed prices, not the typed VAT: at a full discount the subtotal is 0, and 0
    // / 0 shows nan although 21 was typed.
    const char16_t* margen_iva;
    // True only for an earning below zero; a zero or NaN earning counts as a gain and keeps the
    // plus sign.
    bool loss;
};

// In the loss row, 80 / 0.75 is 106.67, less 40 % is 64.00, which is 16.00 under the cost; 10.5 %
// VAT then makes 70.72.
TEST(Price, CompleteUpdatesShowSevenTexts)
{
    const CompleteUpdate rows[] = {
        {"plain", {u"100", u"30", u"21", u"0"}, u"Subtotal: 142.86", u"Descuento: %0.00",
         u"Ganancia: +42.86", u"Margen de ganancia: %30.0", u"Margen sobre costo: %72.86",
         u"Precio: 172.86", u"IVA: %21.00", false},
        {"discount", {u"100", u"30", u"21", u"10"}, u"Subtotal: 128.57", u"Descuento: %10.00",
         u"Ganancia: +28.57", u"Margen de ganancia: %22.22", u"Margen sobre costo: %55.57",
         u"Precio: 155.57", u"IVA: %21.00", false},
        {"loss", {u"80", u"25", u"10.5", u"40"}, u"Subtotal: 64.00", u"Descuento: %40.00",
         u"Pérdida: -16.00", u"Margen de ganancia: %-25.0", u"Margen sobre costo: %-11.60",
         u"Precio: 70.72", u"IVA: %10.50", true},
        {"grouped", {u"700", u"30", u"21", u"0"}, u"Subtotal: 1,000.00", u"Descuento: %0.00",
         u"Ganancia: +300.00", u"Margen de ganancia: %30.0", u"Margen sobre costo: %72.86",
         u"Precio: 1,210.00", u"IVA: %21.00", false},
        {"zero earning is a gain", {u"100", u"0", u"0", u"0"}, u"Subtotal: 100.00",
         u"Descuento: %0.00", u"Ganancia: +0.00", u"Margen de ganancia: %0.0",
         u"Margen sobre costo: %0.00", u"Precio: 100.00", u"IVA: %0.00", false},
        {"highest commission", {u"100", u"99", u"21", u"0"}, u"Subtotal: 10,000.00",
         u"Descuento: %0.00", u"Ganancia: +9,900.00", u"Margen de ganancia: %99.0",
         u"Margen sobre costo: %12,000.00", u"Precio: 12,100.00", u"IVA: %21.00", false},
        {"commission rounded first", {u"100", u"30.456", u"21", u"0"}, u"Subtotal: 143.80",
         u"Descuento: %0.00", u"Ganancia: +43.80", u"Margen de ganancia: %30.46",
         u"Margen sobre costo: %74.00", u"Precio: 174.00", u"IVA: %21.00", false},
        {"discount rounds to negative zero", {u"100", u"30", u"21", u"-0.001"},
         u"Subtotal: 142.86", u"Descuento: %-0.00", u"Ganancia: +42.86",
         u"Margen de ganancia: %30.0", u"Margen sobre costo: %72.86", u"Precio: 172.86",
         u"IVA: %21.00", false},
        {"NaN VAT passes", {u"100", u"30", u"nan", u"0"}, u"Subtotal: 142.86",
         u"Descuento: %0.00", u"Ganancia: +42.86", u"Margen de ganancia: %30.0",
         u"Margen sobre costo: %nan", u"Precio: nan", u"IVA: %nan", false},
        {"NaN discount passes", {u"100", u"30", u"21", u"nan"}, u"Subtotal: nan",
         u"Descuento: %nan", u"Ganancia: +nan", u"Margen de ganancia: %nan",
         u"Margen sobre costo: %nan", u"Precio: nan", u"IVA: %nan", false},
        {"price just below a half cent", {u"27", u"42.4", u"0", u"0"}, u"Subtotal: 46.87",
         u"Descuento: %0.00", u"Ganancia: +19.87", u"Margen de ganancia: %42.4",
         u"Margen sobre costo: %73.61", u"Precio: 46.87", u"IVA: %0.00",
         false},  // 46.875 exactly; the steps store just below, 27 × 100 / 57.6 the tie (46.88)
        {"price with VAT just below a half cent", {u"21", u"44", u"21", u"0"},
         u"Subtotal: 37.50", u"Descuento: %0.00", u"Ganancia: +16.50",
         u"Margen de ganancia: %44.0", u"Margen sobre costo: %116.07", u"Precio: 45.37",
         u"IVA: %21.00", false},  // 45.375 exactly; the steps store just below, 2100 / 56 the tie
        {"full discount divides by zero", {u"100", u"30", u"21", u"99.995"}, u"Subtotal: 0.00",
         u"Descuento: %100.00", u"Pérdida: -100.00", u"Margen de ganancia: %-inf",
         u"Margen sobre costo: %-100.00", u"Precio: 0.00", u"IVA: %nan", true},
    };
    for (const CompleteUpdate& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<PriceResult> r = price_of(row.fields);
        // Must stop the test here, because the lines below dereference the optional.
        ASSERT_TRUE(r.has_value());
        // The view makes this compare characters, not the address of the literal.
        EXPECT_EQ(r->subtotal, QStringView(row.subtotal));
        EXPECT_EQ(r->margen_descuento, QStringView(row.margen_descuento));
        EXPECT_EQ(r->ganancia, QStringView(row.ganancia));
        EXPECT_EQ(r->margen_de_ganancia, QStringView(row.margen_de_ganancia));
        EXPECT_EQ(r->margen_sobre_costo, QStringView(row.margen_sobre_costo));
        EXPECT_EQ(r->total, QStringView(row.total));
        EXPECT_EQ(r->margen_iva, QStringView(row.margen_iva));
        EXPECT_EQ(r->loss, row.loss);
    }
}

TEST(Price, InputsAreRoundedBeforeUse)
{
    // Each text has more than two decimals, so an input used unrounded would show.
    const PriceInputs in = read_price_inputs(u"100.004", u"30.456", u"21.005", u"-0.001");
    EXPECT_EQ(in.costo, 100.0);
    EXPECT_EQ(in.comision_deseada, 30.46);
    EXPECT_EQ(in.impuesto, 21.0);  // 21.005 is stored just below the half
    EXPECT_EQ(in.desc, 0.0);
    // Negative zero equals 0.0, so the comparison above cannot tell them apart; the sign is what
    // later shows as "%-0.00".
    EXPECT_TRUE(std::signbit(in.desc));
}

// The limits apply to the rounded values: 0.004 becomes a cost of 0 and 99.006 a commission of
// 99.01, both refused. A discount of -0.005 becomes -0.01 and is refused too, while -0.001 becomes
// negative zero, which is not below zero and passes. NaN is refused for cost and commission only.
TEST(Price, OutOfRangeInputsGiveNoResult)
{
    const struct {
        const char* name;
        Fields fields;
    } rows[] = {
        {"zero cost", {u"0", u"30", u"21", u"0"}},
        {"cost rounds to zero", {u"0.004", u"30", u"21", u"0"}},
        {"negative cost", {u"-1", u"30", u"21", u"0"}},
        {"NaN cost", {u"nan", u"30", u"21", u"0"}},
        {"commission above 99", {u"100", u"99.01", u"21", u"0"}},
        {"commission rounds above 99", {u"100", u"99.006", u"21", u"0"}},
        {"commission 100", {u"100", u"100", u"21", u"0"}},
        {"negative commission", {u"100", u"-1", u"21", u"0"}},
        {"NaN commission", {u"100", u"nan", u"21", u"0"}},
        {"negative VAT", {u"100", u"30", u"-5", u"0"}},
        {"discount rounds below zero", {u"100", u"30", u"21", u"-0.005"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(price_of(row.fields).has_value());
    }
    EXPECT_TRUE(price_of({u"100", u"99.005", u"21", u"0"}).has_value());  // rounds to 99.0
}

// All four texts are read before price is called, so its range check cannot return an empty
// optional ahead of the exception.
TEST(Price, AnyUnreadableFieldThrows)
{
    const Fields rows[] = {
        {u"", u"30", u"21", u"0"},
        {u"100", u"12,5", u"21", u"0"},
        {u"100", u"30", u"abc", u"0"},
        {u"100", u"30", u"21", u" "},
        {u"", u"100", u"21", u"0"},  // unreadable wins over an out-of-range commission
    };
    for (const Fields& row : rows)
        EXPECT_THROW(price_of(row), InvalidNumber);
}

} // namespace
