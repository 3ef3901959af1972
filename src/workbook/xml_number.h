#pragma once

// Numbers as workbooks store them (xsd:double: "12.5", "-3", "1.5E-3", "1e23"), read with
// std::from_chars, so correctly rounded: 17-digit values, 1e23 and subnormals come back as the
// exact nearest double. Differences from from_chars: one leading "+" is allowed, spaces around
// the number are skipped, and "inf", "nan", hexadecimal and out-of-range values are refused.
// xml_number("1e23") == 0x1.52d02c7e14af6p+76; xml_number("1e400") == nullopt

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarvello::workbook {

std::optional<double> xml_number(std::string_view text);

// A whole number of at most 19 digits, nothing else ("12"); for indices, counts, repeats.
std::optional<std::uint64_t> xml_count(std::string_view text);

} // namespace tarvello::workbook
