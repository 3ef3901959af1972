#include "core/pricing.h"

#include "core/number_text.h"

namespace tarvello {

namespace {

double read_rounded(QStringView text)
{
    return round2(parse_number(text));
}

bool in_range(const PriceInputs& in)
{
    return in.costo > 0 && in.comision_deseada >= 0 && in.comision_deseada <= 99
           && !(in.impuesto < 0) && !(in.desc < 0);
}

} // namespace

PriceInputs read_price_inputs(QStringView costo, QStringView comision, QStringView iva,
                              QStringView descuento)
{
    // Braced initialisation evaluates in order, so the first unreadable field is the one reported.
    return PriceInputs{read_rounded(costo), read_rounded(comision), read_rounded(iva),
                       read_rounded(descuento)};
}

std::optional<PriceResult> price(const PriceInputs& in)
{
    if (!in_range(in))
        return std::nullopt;

    // One double operation per line, in this order: the exact results depend on it.
    PriceResult r{};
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

    r.loss = r.earning < 0;
    r.subtotal = QStringLiteral("Subtotal: ") + format_fixed2(r.result);
    r.margen_descuento = QStringLiteral("Descuento: %") + format_fixed2(in.desc);
    r.ganancia = r.loss ? QStringLiteral("Pérdida: ") + format_fixed2(r.earning)
                        : QStringLiteral("Ganancia: +") + format_fixed2(r.earning);
    r.margen_de_ganancia = QStringLiteral("Margen de ganancia: %") + format_shortest(r.margin_earning);
    r.margen_sobre_costo = QStringLiteral("Margen sobre costo: %") + format_fixed2(r.margin_cost);
    r.total = QStringLiteral("Precio: ") + format_fixed2(r.valor_final);
    r.margen_iva = QStringLiteral("IVA: %") + format_fixed2(r.gobierno);
    return r;
}

} // namespace tarvello
