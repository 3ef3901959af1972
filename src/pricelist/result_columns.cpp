/*
 * Turns result cells into text and recognises the result columns of a list that was priced before.
 * append_cell_text formats into a stack buffer through write_cell_text, which works from integer
 * cents where it can and otherwise formats the double and swaps its decimal point.
 * previous_results compares the end of a header with the known sets.
 */
#include "pricelist/result_columns.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <optional>

namespace tarvello::pricelist {

namespace {

// "-1234,05" for -123405 cents and ','; returns the end.
char* write_cents(char* out, std::int64_t cents, char decimal_mark)
{
    if (cents < 0)
        *out++ = '-';
    // Negated as unsigned, because -cents would overflow for the lowest int64 value.
    const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents)
                                              : static_cast<std::uint64_t>(cents);
    // -5 cents give a magnitude of 5, so the digits are 0, 0 and 5: "-0,05".
    out = std::to_chars(out, out + number_chars_capacity, magnitude / 100).ptr;
    *out++ = decimal_mark;
    *out++ = static_cast<char>('0' + magnitude % 100 / 10);
    *out++ = static_cast<char>('0' + magnitude % 10);
    return out;
}

} // namespace

char* write_cell_text(char* out, const ResultCell& cell, char decimal_mark)
{
    switch (cell.type) {
    case ResultCell::Type::number: {
        if (cell.whole_cents)
            return write_cents(out, cell.cents, decimal_mark);
        if (cell.form == NumberForm::fixed2) {
            // write_fixed2's digits straight in the mark; its "-0,00" has cents of 0.
            if (const std::optional<std::int64_t> cents = fixed2_cents(cell.number)) {
                // An integer zero has no sign, so the minus of a negative zero is written here;
                // for other negatives write_cents adds it.
                if (*cents == 0 && std::signbit(cell.number))
                    *out++ = '-';
                return write_cents(out, *cents, decimal_mark);
            }
        }
        char* end = cell.form == NumberForm::fixed2 ? write_fixed2(out, cell.number)
                                                    : write_shortest(out, cell.number);
        std::replace(out, end, '.', decimal_mark);
        return end;
    }
    case ResultCell::Type::text:
        return std::copy(cell.text.begin(), cell.text.end(), out);
    case ResultCell::Type::empty:
        break;
    }
    return out;
}

void append_cell_text(std::string& out, const ResultCell& cell, char decimal_mark)
{
    std::array<char, number_chars_capacity> text;
    // Only text can outgrow the buffer, and then it is appended directly.
    const std::size_t room = cell.type == ResultCell::Type::text ? cell.text.size() : text.size();
    if (room > text.size()) {
        out += cell.text;
        return;
    }
    out.append(text.data(), write_cell_text(text.data(), cell, decimal_mark));
}

std::size_t previous_results(const std::vector<std::string>& headers)
{
    for (const std::span<const std::string_view> set : known_result_sets) {
        // A column of the list's own must be left in front: with 8 headers the set of 15 is
        // skipped and the last 7 are compared with the shorter set.
        if (headers.size() <= set.size())
            continue;
        const auto tail = headers.end() - static_cast<std::ptrdiff_t>(set.size());
        if (std::equal(tail, headers.end(), set.begin(), set.end()))
            return set.size();
    }
    return 0;
}

} // namespace tarvello::pricelist
