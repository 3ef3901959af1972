#pragma once

// Which columns of a list hold the cost and the three percentages, found by the header's
// whole name ignoring case, accents and surrounding spaces: "Coste" and " COSTO " are the
// cost, "tipoiva" is not the VAT, and a selling price ("PVP", "precio de venta", "precio")
// is never the cost. The result columns the engine writes have names that match no role,
// so its own output reads back the same.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::pricelist {

enum class ColumnRole { none, costo, comision, iva, descuento };

// The header name as compared: lower case, accents removed, spaces trimmed and inner runs
// of spaces made one. header_key(" Precio  de Compra ") == "precio de compra"
std::string header_key(std::string_view header);

// cost: coste, costo, cost, precio de compra, precio compra, precio coste, precio de coste,
// precio costo, precio de costo, coste unitario, costo unitario;
// commission: comision, comision deseada, margen; VAT: iva; discount: descuento, dto, dto.
ColumnRole role_of(std::string_view header);

// The column of each role: the first of its name, or for the cost the column named
// `cost_column` when that is not empty. The target price (the price the shopper should
// pay) has no name of its own: it is the column named `target_column`, when given.
struct ColumnRoles {
    std::size_t costo = 0;
    std::optional<std::size_t> comision, iva, descuento;
    std::optional<std::size_t> precio_objetivo;
};

// Throws PriceListError naming the columns the header has when no cost column is found:
// "no hay columna de coste (coste, costo, precio de compra…); columnas: \"pvp\", \"iva\"",
// or "no hay columna \"X\"; columnas: …" for a `cost_column` or a `target_column` that is
// not there, or for a `target_column` that is the cost's or a percentage's ("la columna
// \"coste\" no puede dar el precio objetivo: ya da el coste o un porcentaje"). Names are
// compared as header_key compares them.
// find_column_roles({"ref", "coste", "PVP"}, "", "pvp").precio_objetivo == 2
ColumnRoles find_column_roles(const std::vector<std::string>& headers,
                              std::string_view cost_column, std::string_view target_column = {});

} // namespace tarvello::pricelist
