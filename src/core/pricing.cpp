/*
 * Reads the four entry texts, computes the price figures from them and writes the label texts.
 * compute_price runs check_price_gates itself, so price makes no range tests of its own: it
 * formats the figures or passes on the empty result. Nothing is kept between calls.
 */
#include "core/pricing.h"

#include "core/number_text.h"

namespace tarvello {

namespace {

// The field's value as read_rounded reads it; throws InvalidNumber when it is unreadable.
double read_field(QStringView text)
{
    if (const std::optional<double> value = read_rounded(text))
        return *value;
    throw InvalidNumber(text);
}

} // namespace

PriceInputs read_price_inputs(QStringView costo, QStringView comision, QStringView iva,
                              QStringView descuento)
{
    // Braced initialisation evaluates in order, so the first unreadable field is the one reported.
    return PriceInputs{read_field(costo), read_field(comision), read_field(iva),
                       read_field(descuento)};
}

PriceGate check_price_gates(const PriceInputs& in)
{
    // Written as a negation so that NaN, which makes the comparison false, fails here; the plain <
    // tests further down let it through.
    if (!(in.costo > 0))
        return PriceGate::costo;
    if (!(in.comision_deseada >= 0 && in.comision_deseada <= 99))
        return PriceGate::comision;
    if (in.impuesto < 0)
        return PriceGate::impuesto;
    if (in.desc < 0)
        return PriceGate::descuento;
    return PriceGate::passed;
}

std::optional<PriceFigures> compute_price(const PriceInputs& in)
{
    if (check_price_gates(in) != PriceGate::passed)
        return std::nullopt;

    // One double operation per line, in this order: the exact results depend on it.
    PriceFigures r{};
    // The commission limit of 99 keeps pas2 at about 0.01 or more, so the division by it is never
    // by zero. Cost 100 and commission 30 give 70, 0.7 and then 142.857...
    r.pas1 = 100 - in.comision_deseada;
    r.pas2 = r.pas1 / 100;
    r.pas3 = in.costo / r.pas2;
    r.pas4 = r.pas3 * (in.desc / 100);
    r.pas5 = r.pas3 - r.pas4;
    r.result = r.pas5;
    r.earning = r.result - in.costo;
    r.t = r.result * (in.impuesto / 100);
    r.valor_final = r.result + r.t;
    r.margin_earning = round2((r.earning / r.result) * 100);
    r.margin_cost = round2(((r.valor_final - in.costo) / in.costo) * 100);
    r.gobierno = round2(((r.valor_final - r.result) / r.result) * 100);
    // Tested on the unrounded earning, so -0.001 is a loss even though it shows as "-0.00".
    r.loss = r.earning < 0;
    return r;
}

std::optional<PriceResult> price(const PriceInputs& in)
{
    const std::optional<PriceFigures> figures = compute_price(in);
    if (!figures)
        return std::nullopt;

    PriceResult r;
    // The figures in r start uninitialised; this copies them in before the texts below read them.
    static_cast<PriceFigures&>(r) = *figures;
    r.subtotal = QStringLiteral("Subtotal: ") + format_fixed2(r.result);
    r.margen_descuento = QStringLiteral("Descuento: %") + format_fixed2(in.desc);
    // format_fixed2 writes the minus of a loss itself but no plus for a gain, hence the "+" in the
    // second text.
    r.ganancia = r.loss ? QStringLiteral("Pérdida: ") + format_fixed2(r.earning)
                        : QStringLiteral("Ganancia: +") + format_fixed2(r.earning);
    r.margen_de_ganancia = QStringLiteral("Margen de ganancia: %") + format_shortest(r.margin_earning);
    r.margen_sobre_costo = QStringLiteral("Margen sobre costo: %") + format_fixed2(r.margin_cost);
    r.total = QStringLiteral("Precio: ") + format_fixed2(r.valor_final);
    r.margen_iva = QStringLiteral("IVA: %") + format_fixed2(r.gobierno);
    return r;
}

} // namespace tarvello
