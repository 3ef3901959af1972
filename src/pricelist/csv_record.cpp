#include "pricelist/csv_record.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tarvello::pricelist {

namespace {

// Line breaks in the text of a quoted field: LF, and CR not followed by LF.
std::uint64_t line_breaks(std::string_view part)
{
    std::uint64_t breaks = 0;
    for (std::size_t k = 0; k < part.size(); ++k)
        if (part[k] == '\n' || (part[k] == '\r' && (k + 1 == part.size() || part[k + 1] != '\n')))
            ++breaks;
    return breaks;
}

// Reads a quoted field from just after its opening quote to just after its closing one
// (a doubled quote is one quote of the text) and moves `i` there. At the end of the list
// an open quote takes the rest of it. False when more text must come first.
bool read_quoted(std::string_view text, std::size_t& i, bool at_end, Record& record,
                 std::uint64_t& lines)
{
    while (true) {
        const std::size_t quote = text.find('"', i);
        // A quote at the very end may be the first of a doubled one.
        if ((quote == std::string_view::npos || quote + 1 == text.size()) && !at_end)
            return false;
        if (quote == std::string_view::npos) {
            lines += line_breaks(text.substr(i));
            record.append(text.substr(i));
            record.unclosed_quote = true;
            i = text.size();
            return true;
        }
        lines += line_breaks(text.substr(i, quote - i));
        record.append(text.substr(i, quote - i));
        i = quote + 1;
        if (i == text.size() || text[i] != '"')
            return true;
        record.append('"');
        ++i;
    }
}

// The first byte of text from `i` on that is one of `bytes` (none of them NUL), or the
// text's end. Fields are most of a list, so they are scanned eight bytes at a time, the
// last few padded with NULs: a byte equal to c leaves a zero byte in x = word ^ (c in
// every byte), and (x - 0x01…01) & ~x & 0x80…80 sets the top bit of x's first zero byte (a
// borrow can mark bytes above it, never below), so the lowest bit set for any of the bytes
// is the first of them.
template <std::size_t N>
std::uint64_t matches(std::uint64_t word, const std::array<char, N>& bytes)
{
    constexpr std::uint64_t ones = 0x0101010101010101;
    std::uint64_t found = 0;
    for (const char c : bytes) {
        const std::uint64_t x = word ^ (ones * static_cast<unsigned char>(c));
        found |= (x - ones) & ~x & (ones << 7);
    }
    return found;
}

template <std::size_t N>
std::size_t find_any(std::string_view text, std::size_t i, const std::array<char, N>& bytes)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::uint64_t word;
        for (; i + 8 <= text.size(); i += 8) {
            std::memcpy(&word, text.data() + i, 8);
            if (const std::uint64_t found = matches(word, bytes))
                return i + static_cast<std::size_t>(std::countr_zero(found)) / 8;
        }
        if (i == text.size())
            return i;
        word = 0;
        std::memcpy(&word, text.data() + i, text.size() - i);
        const std::uint64_t found = matches(word, bytes);
        return found != 0 ? i + static_cast<std::size_t>(std::countr_zero(found)) / 8 : text.size();
    }
    while (i < text.size() && std::find(bytes.begin(), bytes.end(), text[i]) == bytes.end())
        ++i;
    return i;
}

} // namespace

QuoteRule::QuoteRule(char delimiter)
{
    for (const char c : {delimiter, '"', '\r', '\n'})
        special_[static_cast<unsigned char>(c)] = true;
}

ParseStatus take_line(std::string_view text, std::size_t& pos, bool at_end, std::string_view& line)
{
    if (pos >= text.size())
        return at_end ? ParseStatus::end : ParseStatus::need_more;
    const std::size_t end = text.find_first_of("\r\n", pos);
    // A CR last in the text may be the first half of a CRLF.
    if ((end == std::string_view::npos || (text[end] == '\r' && end + 1 == text.size())) && !at_end)
        return ParseStatus::need_more;
    line = text.substr(pos, end == std::string_view::npos ? std::string_view::npos : end - pos);
    if (end == std::string_view::npos)
        pos = text.size();
    else
        pos = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    return ParseStatus::record;
}

ParseStatus parse_record(std::string_view text, std::size_t& pos, char delimiter, bool at_end,
                         Record& record, std::uint64_t& lines)
{
    record.clear();
    if (pos >= text.size())
        return at_end ? ParseStatus::end : ParseStatus::need_more;
    std::size_t i = pos;
    lines = 1;
    while (true) {
        if (i < text.size() && text[i] == '"' && !read_quoted(text, ++i, at_end, record, lines))
            return ParseStatus::need_more;
        // Unquoted text, or what follows a closing quote, up to the delimiter or line end.
        const std::size_t start = i;
        i = find_any(text, i, std::array{delimiter, '\n', '\r'});
        record.append(text.substr(start, i - start));
        if (i == text.size() && !at_end)
            return ParseStatus::need_more;
        record.end_field();
        if (i < text.size() && text[i] == delimiter) {
            ++i;
            continue;
        }
        if (i < text.size() && text[i] == '\r') {
            if (i + 1 == text.size() && !at_end)
                return ParseStatus::need_more;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        pos = std::min(i + 1, text.size());
        return ParseStatus::record;
    }
}

} // namespace tarvello::pricelist
