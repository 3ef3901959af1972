#include "pricelist/result_columns.h"

#include <array>
#include <charconv>

namespace tarvello::pricelist {

namespace {

// "-1234,05" for -123405 cents and ','.
void append_cents(std::string& out, std::int64_t cents, char decimal_mark)
{
    std::array<char, 24> text;
    char* end = text.data();
    if (cents < 0)
        *end++ = '-';
    const std::uint64_t magnitude = cents < 0 ? 0 - static_cast<std::uint64_t>(cents)
                                              : static_cast<std::uint64_t>(cents);
    end = std::to_chars(end, text.data() + text.size(), magnitude / 100).ptr;
    *end++ = decimal_mark;
    *end++ = static_cast<char>('0' + magnitude % 100 / 10);
    *end++ = static_cast<char>('0' + magnitude % 10);
    out.append(text.data(), end);
}

} // namespace

void append_cell_text(std::string& out, const ResultCell& cell, char decimal_mark)
{
    switch (cell.type) {
    case ResultCell::Type::number:
        if (cell.whole_cents)
            append_cents(out, cell.cents, decimal_mark);
        else
            append_number_in_mark(out, cell.number, cell.form, decimal_mark);
        break;
    case ResultCell::Type::text:
        out += cell.text;
        break;
    case ResultCell::Type::empty:
        break;
    }
}

} // namespace tarvello::pricelist
