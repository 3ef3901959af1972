#include "pricelist/column_roles.h"

#include "pricelist/price_list_error.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarvello::pricelist {

namespace {

// Latin-1 letters as UTF-8 (C3 80 to C3 BF) without accents, lower case; 0 keeps the letter.
using namespace std::string_view_literals;
constexpr std::string_view latin1_plain = "aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0\0"
                                          "aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0y"sv;
static_assert(latin1_plain.size() == 64);

struct RoleName {
    std::string_view key;
    ColumnRole role;
};

constexpr std::array<RoleName, 18> role_names = {{
    {"coste", ColumnRole::costo},
    {"costo", ColumnRole::costo},
    {"cost", ColumnRole::costo},
    {"precio de compra", ColumnRole::costo},
    {"precio compra", ColumnRole::costo},
    {"precio coste", ColumnRole::costo},
    {"precio de coste", ColumnRole::costo},
    {"precio costo", ColumnRole::costo},
    {"precio de costo", ColumnRole::costo},
    {"coste unitario", ColumnRole::costo},
    {"costo unitario", ColumnRole::costo},
    {"comision", ColumnRole::comision},
    {"comision deseada", ColumnRole::comision},
    {"margen", ColumnRole::comision},
    {"iva", ColumnRole::iva},
    {"descuento", ColumnRole::descuento},
    {"dto", ColumnRole::descuento},
    {"dto.", ColumnRole::descuento},
}};

bool is_space(char c)
{
    return c == ' ' || c == '\t';
}

std::string listed_columns(const std::vector<std::string>& headers)
{
    std::string list;
    for (const std::string& header : headers)
        list += (list.empty() ? "" : ", ") + quoted_for_message(header);
    return list;
}

} // namespace

std::string header_key(std::string_view header)
{
    std::string key;
    key.reserve(header.size());
    bool space = false;
    for (std::size_t i = 0; i < header.size(); ++i) {
        char c = header[i];
        if (is_space(c) || header.substr(i).starts_with("\xC2\xA0")) {
            space = true;
            i += c == '\xC2' ? 1 : 0;
            continue;
        }
        if (space && !key.empty())
            key += ' ';
        space = false;
        if (c == '\xC3' && i + 1 < header.size()) {
            const auto second = static_cast<unsigned char>(header[i + 1]);
            if (second >= 0x80 && second <= 0xBF && latin1_plain[second - 0x80] != '\0') {
                key += latin1_plain[second - 0x80];
                ++i;
                continue;
            }
        }
        key += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    }
    return key;
}

ColumnRole role_of(std::string_view header)
{
    const std::string key = header_key(header);
    const auto found = std::find_if(role_names.begin(), role_names.end(),
                                    [&key](const RoleName& name) { return name.key == key; });
    return found == role_names.end() ? ColumnRole::none : found->role;
}

ColumnRoles find_column_roles(const std::vector<std::string>& headers, std::string_view cost_column,
                              std::string_view target_column)
{
    ColumnRoles roles;
    std::optional<std::size_t> costo;
    const std::string wanted_cost = header_key(cost_column);
    for (std::size_t i = 0; i < headers.size(); ++i) {
        const ColumnRole role = role_of(headers[i]);
        if (cost_column.empty() ? role == ColumnRole::costo : header_key(headers[i]) == wanted_cost) {
            if (!costo)
                costo = i;
            continue;
        }
        std::optional<std::size_t>* slot = role == ColumnRole::comision ? &roles.comision
                                           : role == ColumnRole::iva    ? &roles.iva
                                           : role == ColumnRole::descuento ? &roles.descuento
                                                                        : nullptr;
        if (slot && !*slot)
            *slot = i;
    }
    if (!costo && !cost_column.empty())
        throw PriceListError("no hay columna " + quoted_for_message(cost_column)
                             + "; columnas: " + listed_columns(headers));
    if (!costo)
        throw PriceListError("no hay columna de coste (coste, costo, precio de compra…); columnas: "
                             + listed_columns(headers));
    roles.costo = *costo;
    if (!target_column.empty()) {
        const std::string wanted_target = header_key(target_column);
        const auto found = std::find_if(headers.begin(), headers.end(), [&](const std::string& header) {
            return header_key(header) == wanted_target;
        });
        if (found == headers.end())
            throw PriceListError("no hay columna " + quoted_for_message(target_column)
                                 + "; columnas: " + listed_columns(headers));
        const auto target = static_cast<std::size_t>(found - headers.begin());
        if (target == roles.costo || target == roles.comision || target == roles.iva
            || target == roles.descuento)
            throw PriceListError("la columna " + quoted_for_message(*found)
                                 + " no puede dar el precio objetivo: ya da el coste o un porcentaje");
        roles.precio_objetivo = target;
    }
    return roles;
}

} // namespace tarvello::pricelist
