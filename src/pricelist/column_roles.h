#pragma once

// Which columns of a list hold the cost and the three percentages, found by the header's
// whole name ignoring case, accents and surrounding spaces: "Coste" and " COSTO " are the
// cost, "tipoiva" is not the VAT, and a selling price ("PVP", "precio de venta", "precio")
// is never the cost. The result columns the engine writes have names that match no role,
// so its own output reads back the same.

#include <array>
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

// How a percentage column is found: by its usual names (automatic), under the header
// named (compared as header_key compares), or none, so that the column is set aside even
// when its name would match and the default applies to every row (a VAT column holding a
// tax's name, "IVA general", rather than a rate).
struct ColumnChoice {
    enum class Mode { automatic, none, named };
    Mode mode = Mode::automatic;
    std::string name;  // for named
};

// The choices for the three percentage columns.
struct PercentageColumns {
    ColumnChoice comision, iva, descuento;
};

// The column of each role: for the cost the column named `cost_column` when that is not
// empty, else the first of its names; for a percentage the one its choice names, else the
// first of its names that no other role took; none for a choice of none. The target price
// (the price the shopper should pay) has no name of its own: it is the column named
// `target_column`, when given.
struct ColumnRoles {
    std::size_t costo = 0;
    std::optional<std::size_t> comision, iva, descuento;
    std::optional<std::size_t> precio_objetivo;
    // The percentages whose column was set aside by a choice of none, in the order
    // commission, VAT, discount (for the message when their default is missing).
    std::array<bool, 3> set_aside{};
};

// Throws MissingColumn naming the columns the header has when no cost column is found:
// "no hay columna de coste (coste, costo, precio de compra…); columnas: \"pvp\", \"iva\"",
// or "no hay columna \"X\"; columnas: …" for a `cost_column` that is not there. Throws a
// plain PriceListError with the same words for a named percentage column or a
// `target_column` that is not there, "la columna \"X\" no puede ser a la vez el coste y el
// IVA" when two roles would take one column, and "la columna \"coste\" no puede dar el
// precio objetivo: ya da el coste o un porcentaje" for a target column another role took.
// find_column_roles({"ref", "coste", "PVP"}, "", {}, "pvp").precio_objetivo == 2
ColumnRoles find_column_roles(const std::vector<std::string>& headers,
                              std::string_view cost_column,
                              const PercentageColumns& percentages = {},
                              std::string_view target_column = {});

} // namespace tarvello::pricelist
