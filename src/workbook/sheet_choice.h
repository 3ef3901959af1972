#pragma once

// Which sheet of a workbook to read, from what the user typed (`--hoja`): nothing means the
// first sheet; a number "1", "2"... the sheet at that place in the workbook's order, or, when
// there are fewer sheets, the sheet of that name; anything else the sheet of exactly that name.
// Hidden sheets count like the others.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::workbook {

// The 1-based place a choice names when it is a number ("2" → 2); nothing otherwise.
std::optional<std::size_t> sheet_number(std::string_view choice);

// The 0-based index of the chosen sheet among `names`; throws missing_sheet's error.
// chosen_sheet({"Tarifa", "Notas"}, "2") == 1
std::size_t chosen_sheet(const std::vector<std::string>& names, std::string_view choice);

// Throws WorkbookError `no hay ninguna hoja "Precios"; las hojas del libro son "Tarifa", "Notas"`
// (or `no hay hoja 5; ...` for a number).
[[noreturn]] void missing_sheet(std::string_view choice, const std::vector<std::string>& names);

} // namespace tarvello::workbook
