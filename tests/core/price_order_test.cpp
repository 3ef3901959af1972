// The price texts against the calculation worked out here step by step, one double operation
// at a time in the documented order, over generated inputs. Most inputs are chosen so that
// the exact price is a half cent: there the rounding of each step decides which cent shows,
// and any other order of the same operations shows the other cent for some of them.

#include "core/number_text.h"
#include "core/pricing.h"
#include "support/qt_printers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <optional>
#include <ostream>
#include <random>
#include <vector>

using namespace tarvello;

namespace {

// Inputs in hundredths: cents of cost and hundredths of a percent, as round2 leaves them.
struct Hundredths {
    std::int64_t costo;
    std::int64_t comision;
    std::int64_t iva;
    std::int64_t descuento;
};

std::ostream& operator<<(std::ostream& out, const Hundredths& h)
{
    return out << "cost " << h.costo << "/100, commission " << h.comision << "/100, VAT "
               << h.iva << "/100, discount " << h.descuento << "/100";
}

PriceInputs as_inputs(const Hundredths& h)
{
    // Each quotient is the double nearest to the decimal, as round2 gives it.
    return {static_cast<double>(h.costo) / 100, static_cast<double>(h.comision) / 100,
            static_cast<double>(h.iva) / 100, static_cast<double>(h.descuento) / 100};
}

struct PriceTexts {
    QString subtotal;
    QString total;
};

// The documented steps, literally.
PriceTexts step_by_step(const PriceInputs& in)
{
    const double pas1 = 100 - in.comision_deseada;
    const double pas2 = pas1 / 100;
    const double pas3 = in.costo / pas2;
    const double pas4 = pas3 * (in.desc / 100);
    const double pas5 = pas3 - pas4;
    const double t = pas5 * (in.impuesto / 100);
    const double valor_final = pas5 + t;
    return {QStringLiteral("Subtotal: ") + format_fixed2(pas5),
            QStringLiteral("Precio: ") + format_fixed2(valor_final)};
}

// The exact price in cents is costo × numerator / denominator. Returns the smallest cost in
// cents for which that is an odd number of half cents, if there is one; the odd multiples
// of it are the others.
std::optional<std::int64_t> half_cent_cost(std::int64_t numerator, std::int64_t denominator)
{
    const std::int64_t common = std::gcd(2 * numerator, denominator);
    if ((2 * numerator / common) % 2 == 0)
        return std::nullopt;
    return denominator / common;
}

constexpr std::int64_t largest_cost = 100'000'000'000;  // a thousand million, in cents

// The percentages with the smallest cost at which the price is an exact half cent, and with
// odd multiples of it up to the largest cost.
void add_half_cent_cases(std::vector<Hundredths>& cases, Hundredths percentages,
                         std::optional<std::int64_t> smallest_cost)
{
    if (!smallest_cost)
        return;
    for (const std::int64_t odd : {1, 3, 7, 51, 333, 4095, 65537, 1048575}) {
        if (*smallest_cost > largest_cost / odd)
            return;
        percentages.costo = *smallest_cost * odd;
        cases.push_back(percentages);
    }
}

std::vector<Hundredths> generated_cases()
{
    std::mt19937_64 random(20240613);
    const auto below = [&random](std::int64_t end) {
        return static_cast<std::int64_t>(random() % static_cast<std::uint64_t>(end));
    };
    std::vector<Hundredths> cases;
    for (int draw = 0; draw < 4000; ++draw) {
        // Commission up to 99 %, VAT up to 100 %, discount below 100 %, every hundredth.
        Hundredths h{0, below(9901), below(10001), below(10000)};
        // A third of the draws without discount and a third without VAT, as users often type.
        if (draw % 3 == 0)
            h.descuento = 0;
        if (draw % 3 == 1)
            h.iva = 0;
        const std::int64_t kept = 10000 - h.descuento;
        const std::int64_t before_discount = 10000 - h.comision;
        // Subtotal in cents: costo × kept / before_discount; the price adds the VAT.
        add_half_cent_cases(cases, h, half_cent_cost(kept, before_discount));
        add_half_cent_cases(cases, h,
                            half_cent_cost(kept * (10000 + h.iva), before_discount * 10000));
        // And any cost, from one cent up to near the largest, spread over every magnitude.
        h.costo = 1 + below(std::int64_t{10} << below(34));
        cases.push_back(h);
    }
    return cases;
}

TEST(PriceOrder, GeneratedInputsShowTheCentsOfTheDocumentedSteps)
{
    const std::vector<Hundredths> cases = generated_cases();
    ASSERT_GT(cases.size(), 10000U);
    for (const Hundredths& h : cases) {
        const PriceInputs in = as_inputs(h);
        const std::optional<PriceResult> r = price(in);
        ASSERT_TRUE(r.has_value()) << h;
        const PriceTexts expected = step_by_step(in);
        ASSERT_EQ(r->subtotal, expected.subtotal) << h;
        ASSERT_EQ(r->total, expected.total) << h;
    }
}

} // namespace
