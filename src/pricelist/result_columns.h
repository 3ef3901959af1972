#pragma once

// The result columns the engine writes after a list's own, and how a list that carries a
// set of them already (a list priced before, by this version or an earlier one) is known,
// so that pricing it again writes its results anew in their place instead of a second set.

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::pricelist {

// The headers of the result columns, in the order written. None of them is a column role.
inline constexpr std::array<std::string_view, 7> result_headers = {
    "Descuento %", "Ganancia", "Subtotal", "Margen de ganancia %",
    "Margen sobre costo %", "IVA %", "Precio final",
};

// Every set of result headers the engine writes or has written, longest first, so that a
// longer set that ends like a shorter one is taken whole. A set of more columns written
// later goes first in this list.
inline constexpr std::array<std::span<const std::string_view>, 1> known_result_sets = {{
    result_headers,
}};

// How many of the header's last columns are a known set of result headers: the set's exact
// headers, in its order, as the last columns of the header, after at least one column of
// the list's own. 0 when the header ends otherwise, with a part of a set included.
// previous_results({"coste", "Descuento %", …, "Precio final"}) == 7
std::size_t previous_results(const std::vector<std::string>& headers);

} // namespace tarvello::pricelist
