/*
 * Works backwards from a shelf price with VAT to what it leaves the seller: taxable base, VAT,
 * gain, margin, and the commission and highest cost that fit that price. commercial_figures first
 * moves a calculated price onto a rule's candidate and hands it to shopper_figures;
 * parse_shopper_price gives a typed price in the same cents. shopper_lines turns the figures into
 * label texts. An empty result means that no figures could be made from the input.
 */
#include "core/shopper_price.h"

#include "core/number_text.h"

#include <cmath>

namespace tarvello {

std::string_view flag_words(PriceFlag flag)
{
    switch (flag) {
    case PriceFlag::none:
        return {};
    case PriceFlag::loss:
        return "pérdida";
    case PriceFlag::below_minimum:
        return "bajo el margen mínimo";
    }
    return {};
}

QString flag_text(PriceFlag flag)
{
    const std::string_view words = flag_words(flag);
    return QString::fromUtf8(words.data(), static_cast<qsizetype>(words.size()));
}

std::optional<ShopperFigures> shopper_figures(std::int64_t pvp_cents, const PriceInputs& in,
                                              std::optional<double> margen_minimo)
{
    if (check_price_gates(in) != PriceGate::passed || pvp_cents < 1 || pvp_cents > max_price_cents)
        return std::nullopt;

    // One double operation per line, in this order: the exact results depend on it.
    const double pvp = from_cents(pvp_cents);
    const double vat_share = in.impuesto / 100;
    const double vat_factor = 1 + vat_share;
    const double base = pvp / vat_factor;
    // round2(base) is from_cents of these cents, so both come from the one rounding.
    const std::optional<std::int64_t> base_cents = fixed2_cents(base);
    // A NaN VAT passes the gates and makes base NaN, which ends here.
    if (!base_cents)
        return std::nullopt;

    ShopperFigures r{};
    r.pvp_cents = pvp_cents;
    r.base = base;
    r.base_imponible = from_cents(*base_cents);
    // Taken as the remainder, so base and VAT add up exactly to the price: 1000 cents at 21 %
    // split into 826 and 174.
    r.cuota_iva_cents = pvp_cents - *base_cents;
    r.ganancia = base - in.costo;
    r.margen = round2((r.ganancia / base) * 100);
    // A discount of 100 would make kept_share zero and divide by it. At 100 or more, or NaN,
    // comision and coste_maximo stay empty.
    if (in.desc < 100) {
        const double discount_share = in.desc / 100;
        const double kept_share = 1 - discount_share;
        // These steps undo compute_price: a price of 172.86 with cost 100, VAT 21 and no discount
        // has a base of about 142.86, so cost_share is about 0.7 and the commission comes back as
        // 30.
        const double before_discount = base / kept_share;
        const double cost_share = in.costo / before_discount;
        r.comision = round2((1 - cost_share) * 100);
        const double commission_share = in.comision_deseada / 100;
        r.coste_maximo = round2(before_discount * (1 - commission_share));
    }
    // A loss takes precedence over the minimum. It is tested on the unrounded gain, the minimum on
    // the rounded margin, so a margin of 24.996 meets a minimum of 25.
    if (r.ganancia < 0)
        r.aviso = PriceFlag::loss;
    else if (margen_minimo && r.margen < *margen_minimo)
        r.aviso = PriceFlag::below_minimum;
    return r;
}

std::optional<ShopperFigures> commercial_figures(double valor_final, const PriceInputs& inputs,
                                                 PriceRule rule, Direction direction,
                                                 std::optional<double> margen_minimo)
{
    const std::optional<std::int64_t> price_cents = fixed2_cents(valor_final);
    if (!price_cents)
        return std::nullopt;
    // A price near max_price_cents can move up past it, and shopper_figures then returns nothing.
    // For 172.857 and ending 0,99 the price is 17286 cents, and up gives 17299.
    return shopper_figures(apply_rule(*price_cents, rule, direction), inputs, margen_minimo);
}

std::int64_t parse_shopper_price(QStringView text)
{
    const std::int64_t cents = parse_amount_cents(text);
    if (cents <= 0)
        throw InvalidAmount("el PVP objetivo debe ser mayor que 0");
    return cents;
}

std::optional<double> parse_minimum_margin(QStringView text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    double margin = 0;
    try {
        margin = round2(parse_number(text));
    } catch (const InvalidNumber&) {
        // Unreadable text becomes NaN so that the check below refuses it with the same message as
        // a typed "nan".
        margin = std::nan("");
    }
    if (std::isnan(margin))
        throw InvalidAmount("el margen mínimo no es un porcentaje como 25 o 25.5");
    return margin;
}

ShopperLines shopper_lines(const ShopperFigures& f)
{
    // Shared by two lines below, since shopper_figures leaves the commission and the highest cost
    // empty together.
    const QString full_discount = QStringLiteral(" con un descuento del 100 % o más");
    ShopperLines lines;
    lines.pvp = QStringLiteral("PVP: ") + format_fixed2(from_cents(f.pvp_cents));
    lines.base_imponible = QStringLiteral("Base imponible: ") + format_fixed2(f.base_imponible);
    lines.cuota_iva = QStringLiteral("Cuota IVA: ") + format_fixed2(from_cents(f.cuota_iva_cents));
    lines.ganancia = QStringLiteral("Ganancia: ") + format_fixed2(f.ganancia);
    lines.margen = QStringLiteral("Margen: %") + format_fixed2(f.margen);
    lines.comision = QStringLiteral("Comisión para el PVP: ") +
                     (f.comision ? QStringLiteral("%") + format_fixed2(*f.comision)
                                 : QStringLiteral("ninguna") + full_discount);
    lines.coste_maximo = QStringLiteral("Coste máximo: ") +
                         (f.coste_maximo ? format_fixed2(*f.coste_maximo)
                                         : QStringLiteral("ninguno") + full_discount);
    if (f.aviso != PriceFlag::none)
        lines.aviso = QStringLiteral("Aviso: ") + flag_text(f.aviso);
    return lines;
}

} // namespace tarvello
