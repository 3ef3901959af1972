#pragma once

// Working back from the price the shopper pays. Given that price P in cents and the four
// inputs of a product, it gives the base before VAT, the VAT amount, the earning and the
// margin at P, the commission that gives P with the product's discount and the highest
// cost that keeps the wanted commission at P, and flags a loss or a margin below a minimum
// instead of moving P to hide it. The seven results of compute_price are not touched.
//
// A list row priced by compute_price, rounded up to ,99 with a minimum margin of 25 %:
//   const PriceInputs in{100, 30, 21, 0};                           // valor_final 172.857...
//   commercial_figures(compute_price(in)->valor_final, in, {RuleKind::ending, 99},
//                      Direction::up, 25)
//     == {pvp_cents 17299, base 142.966..., base_imponible 142.97, cuota_iva_cents 3002,
//         ganancia 42.966..., margen 30.05, comision 30.05, coste_maximo 100.08, aviso none}
// A row with its own target price in cents: shopper_figures(1999, in, std::nullopt).

#include "core/price_ending.h"
#include "core/pricing.h"

#include <QString>
#include <QStringView>

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvello {

enum class PriceFlag {
    none,
    loss,           // "pérdida": the earning at P is below zero
    below_minimum,  // "bajo el margen mínimo": no loss, but the margin is below the minimum
};

// "", "pérdida" or "bajo el margen mínimo".
QString flag_text(PriceFlag flag);
// flag_text's words as UTF-8, for writers that keep to bytes: flag_words(PriceFlag::loss) == "pérdida"
std::string_view flag_words(PriceFlag flag);

// Each figure is one double operation per step in the order written; the exact results
// depend on it.
struct ShopperFigures {
    std::int64_t pvp_cents;              // P
    double base;                         // pvp ÷ (1 + impuesto ÷ 100), pvp = from_cents(P);
                                         // unrounded, for the arithmetic
    double base_imponible;               // round2(base), as shown
    std::int64_t cuota_iva_cents;        // P minus the cents of base_imponible, so the two
                                         // shown add up to P exactly
    double ganancia;                     // base − costo, unrounded; below zero is a loss
    double margen;                       // round2(ganancia ÷ base × 100)
    std::optional<double> comision;      // round2((1 − costo ÷ (base ÷ (1 − desc ÷ 100)))
                                         //        × 100)
    std::optional<double> coste_maximo;  // round2(base ÷ (1 − desc ÷ 100)
                                         //        × (1 − comision_deseada ÷ 100))
    PriceFlag aviso;                     // loss first; below_minimum only with a minimum
};
// comision and coste_maximo are empty when the discount is 100 % or more: no price before
// the discount gives P then.

// The figures at P, or nothing when the inputs fail check_price_gates, when P is not in
// 1 to max_price_cents, or when the VAT makes the base not finite (a NaN VAT passes the
// gates). margen_minimo is a percentage on the price like margen; nothing sets no minimum.
// shopper_figures(1799, {10, 30, 21, 0}, 35) == {1799, 14.867..., 14.87, 312, 4.867...,
//     32.74, 32.74, 10.41, PriceFlag::below_minimum}
std::optional<ShopperFigures> shopper_figures(std::int64_t pvp_cents, const PriceInputs& inputs,
                                              std::optional<double> margen_minimo);

// A final price as compute_price gives it, moved onto the rule's candidate in the
// direction (fixed2_cents, apply_rule), then shopper_figures there. Nothing when the
// final price has no cents (NaN, infinite, above max_price_cents) or shopper_figures gives
// nothing.
std::optional<ShopperFigures> commercial_figures(double valor_final, const PriceInputs& inputs,
                                                 PriceRule rule, Direction direction,
                                                 std::optional<double> margen_minimo);

// The price the shopper should pay, typed by the user, in cents: parse_amount_cents and
// above zero. Throws InvalidAmount: "el PVP objetivo debe ser mayor que 0".
// parse_shopper_price(u"19,99") == 1999
std::int64_t parse_shopper_price(QStringView text);

// A minimum margin typed by the user, read as the percentage fields are (parse_number,
// round2); empty text sets none. Throws InvalidAmount for text parse_number refuses and
// for NaN: "el margen mínimo no es un porcentaje como 25 o 25.5" (for "25,5", say).
// parse_minimum_margin(u"") == std::nullopt, parse_minimum_margin(u" 25.556") == 25.56
std::optional<double> parse_minimum_margin(QStringView text);

// The figures as one window shows them, numbers in format_fixed2:
//   pvp "PVP: 17.99", base_imponible "Base imponible: 14.87", cuota_iva "Cuota IVA: 3.12",
//   ganancia "Ganancia: 4.87", margen "Margen: %32.74", comision "Comisión para el PVP:
//   %32.74" ("Comisión para el PVP: ninguna con un descuento del 100 % o más"),
//   coste_maximo "Coste máximo: 10.41" (the same wording), aviso "Aviso: pérdida" or ""
//   when there is no flag.
struct ShopperLines {
    QString pvp, base_imponible, cuota_iva, ganancia, margen, comision, coste_maximo, aviso;
};
ShopperLines shopper_lines(const ShopperFigures& figures);

} // namespace tarvello
