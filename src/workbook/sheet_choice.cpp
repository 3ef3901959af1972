/*
 * Turns the user's choice into an index, trying it as a position before trying it as a name, and
 * builds the error that lists the available sheets.
 */
#include "workbook/sheet_choice.h"

#include "workbook/workbook_error.h"

#include <algorithm>
#include <charconv>

namespace tarvello::workbook {

std::optional<std::size_t> sheet_number(std::string_view choice)
{
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(choice.data(), choice.data() + choice.size(), number);
    // The whole text must be a number: "2x" stops early, and an overflow sets error. Refusing a
    // leading zero leaves "0" and "01" as names and makes the subtraction in chosen_sheet unable
    // to wrap.
    if (choice.empty() || choice.front() == '0' || error != std::errc() || end != choice.data() + choice.size())
        return std::nullopt;
    return number;
}

std::size_t chosen_sheet(const std::vector<std::string>& names, std::string_view choice)
{
    if (choice.empty() && !names.empty())
        return 0;
    // A number past the last sheet falls through to the names, so "2024" can find a sheet called
    // that in a book of two.
    if (const auto number = sheet_number(choice); number && *number <= names.size())
        return *number - 1;
    const auto named = std::find(names.begin(), names.end(), choice);
    if (named == names.end())
        missing_sheet(choice, names);
    return static_cast<std::size_t>(named - names.begin());
}

void missing_sheet(std::string_view choice, const std::vector<std::string>& names)
{
    if (names.empty())
        throw WorkbookError("el libro no tiene ninguna hoja");
    std::string message = sheet_number(choice) ? "no hay hoja " + std::string(choice)
                                               : "no hay ninguna " + where(choice);
    message += names.size() == 1 ? "; la única hoja del libro es " : "; las hojas del libro son ";
    for (std::size_t i = 0; i < names.size(); ++i) {
        message += (i == 0 ? "" : ", ") + quoted_name(names[i]);
    }
    throw WorkbookError(message);
}

} // namespace tarvello::workbook
