/*
 * Decides which columns of a list give the cost, the percentages and the target price, by
 * comparing headers as normalised keys. The cost is settled first, then percentage columns the
 * caller named, then those found by their usual names, and last the target column. Each later step
 * checks what earlier ones took, which keeps one column from serving two roles, so the order must
 * stay. Nothing is kept between calls.
 */
#include "pricelist/column_roles.h"

#include "pricelist/price_list_error.h"

#include <algorithm>
#include <array>
#include <utility>

namespace tarvello::pricelist {

namespace {

// Latin-1 letters as UTF-8 (C3 80 to C3 BF) without accents, lower case; 0 keeps the letter.
using namespace std::string_view_literals;
// Indexed by the second UTF-8 byte minus 0x80: "ó" is C3 B3, so place 0x33 (51) gives 'o'. Without
// the sv suffix the text would end at its first zero byte.
constexpr std::string_view latin1_plain = "aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0\0"
                                          "aaaaaa\0ceeeeiiii\0nooooo\0ouuuuy\0y"sv;
static_assert(latin1_plain.size() == 64);

struct RoleName {
    // Must be spelled as header_key returns it, lower case and without accents, or no header can
    // match it.
    std::string_view key;
    ColumnRole role;
};

// Keys are matched whole, so "dto." needs its own entry: header_key keeps the full stop. No key
// occurs twice, so the order has no effect.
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

// Tests single bytes only; the no-break space takes two in UTF-8 and is handled in header_key. A
// line break inside a header stays in the key.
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
    // A run of spaces only sets this flag; one space is written once another character follows and
    // the key has begun. A header of spaces alone therefore gives an empty key.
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
            // For a zero in the table, C3 is copied below and the second byte on the next turn, so
            // the letter stays whole.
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
                              const PercentageColumns& percentages,
                              std::string_view target_column)
{
    const auto not_there = [&headers](std::string_view name) {
        return PriceListError("no hay columna " + quoted_for_message(name)
                              + "; columnas: " + listed_columns(headers));
    };
    // Both sides are compared as keys, and of duplicate headers the leftmost wins.
    const auto named = [&headers](std::string_view name) -> std::optional<std::size_t> {
        const std::string wanted = header_key(name);
        for (std::size_t i = 0; i < headers.size(); ++i)
            if (header_key(headers[i]) == wanted)
                return i;
        return std::nullopt;
    };
    // Follows the order of the headers, not of the table: with "precio coste" before "coste", the
    // former is chosen. A taken column is passed over and the search goes on.
    const auto first_of = [&headers](ColumnRole role, const auto& taken) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < headers.size(); ++i)
            if (role_of(headers[i]) == role && !taken(i))
                return i;
        return std::nullopt;
    };

    // No role is assigned yet, so nothing counts as taken. A given cost_column need not be one of
    // the usual names.
    const std::optional<std::size_t> costo = cost_column.empty()
        ? first_of(ColumnRole::costo, [](std::size_t) { return false; }) : named(cost_column);
    if (!costo && !cost_column.empty())
        throw MissingColumn(not_there(cost_column).what());
    if (!costo)
        throw MissingColumn("no hay columna de coste (coste, costo, precio de compra…); columnas: "
                             + listed_columns(headers));

    ColumnRoles roles;
    roles.costo = *costo;
    // This array, the next two, the first three role_names and roles.set_aside share one index
    // order. The slots point into roles, so filling one fills the result.
    const std::array<const ColumnChoice*, 3> choices = {&percentages.comision, &percentages.iva,
                                                        &percentages.descuento};
    const std::array<std::optional<std::size_t>*, 3> slots = {&roles.comision, &roles.iva,
                                                              &roles.descuento};
    constexpr std::array<ColumnRole, 3> percentage_roles = {ColumnRole::comision, ColumnRole::iva,
                                                            ColumnRole::descuento};
    constexpr std::array<const char*, 4> role_names = {"la comisión", "el IVA", "el descuento",
                                                       "el coste"};
    // The role that holds column i, as an index into role_names, or 4.
    const auto holder = [&](std::size_t i) {
        // An empty slot equals no index, so a role without a column holds nothing.
        for (std::size_t k = 0; k < slots.size(); ++k)
            if (*slots[k] == i)
                return k;
        return i == roles.costo ? std::size_t{3} : std::size_t{4};
    };
    // Named columns first, so that a name given wins over a name matched.
    for (std::size_t k = 0; k < choices.size(); ++k) {
        if (choices[k]->mode != ColumnChoice::Mode::named)
            continue;
        const std::optional<std::size_t> column = named(choices[k]->name);
        if (!column)
            throw not_there(choices[k]->name);
        // If commission and VAT both name "iva", commission takes it at k = 0; at k = 1 holder
        // returns 0 and the message names both.
        if (const std::size_t other = holder(*column); other != 4)
            throw PriceListError("la columna " + quoted_for_message(headers[*column])
                                 + " no puede ser a la vez " + role_names[other] + " y "
                                 + role_names[k]);
        *slots[k] = column;
    }
    for (std::size_t k = 0; k < choices.size(); ++k) {
        roles.set_aside[k] = choices[k]->mode == ColumnChoice::Mode::none;
        // Finding nothing is no error here; the slot stays empty.
        if (choices[k]->mode == ColumnChoice::Mode::automatic)
            *slots[k] = first_of(percentage_roles[k], [&](std::size_t i) { return holder(i) != 4; });
    }
    if (!target_column.empty()) {
        const std::optional<std::size_t> target = named(target_column);
        if (!target)
            throw not_there(target_column);
        // A column set aside by a choice of none has no holder, so it can still be the target.
        if (holder(*target) != 4)
            throw PriceListError("la columna " + quoted_for_message(headers[*target])
                                 + " no puede dar el precio objetivo: ya da el coste o un porcentaje");
        roles.precio_objetivo = target;
    }
    return roles;
}

} // namespace tarvello::pricelist
