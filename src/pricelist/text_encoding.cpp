#include "pricelist/text_encoding.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace tarvello::pricelist {

namespace {

// Windows-1252's characters from 0x80 to 0x9F; the five bytes it leaves undefined stay
// the C1 control of the same number, so no byte is lost.
constexpr std::array<char16_t, 32> cp1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

unsigned char byte_at(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// The length of the well-formed UTF-8 sequence at text[i]; 0 when it is malformed, and
// `need_more` (with 0) when the text ends in the middle of a sequence that may still be.
std::size_t utf8_sequence(std::string_view text, std::size_t i, bool& need_more)
{
    const unsigned char lead = byte_at(text, i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        if (lead == 0xED) high = 0x9F;      // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;      // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) {
            need_more = true;
            return 0;
        }
        const unsigned char c = byte_at(text, i + k);
        if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
            return 0;
    }
    return length;
}

// Which of a word's eight bytes, in memory order, is the first with its top bit set, given
// the word's top bits (not zero).
std::size_t first_high_byte(std::uint64_t high)
{
    const int bit = std::endian::native == std::endian::little ? std::countr_zero(high)
                                                               : std::countl_zero(high);
    return static_cast<std::size_t>(bit) / 8;
}

} // namespace

std::size_t utf8_prefix(std::string_view text, bool& valid)
{
    valid = true;
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII eight bytes at a time, then straight on to the first byte that is not.
        if (i + 8 <= text.size()) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            const std::uint64_t high = word & 0x8080808080808080ULL;
            if (high == 0) {
                i += 8;
                continue;
            }
            i += first_high_byte(high);
        } else if (byte_at(text, i) < 0x80) {
            ++i;
            continue;
        }
        bool need_more = false;
        const std::size_t length = utf8_sequence(text, i, need_more);
        if (length == 0) {
            valid = need_more;
            return i;
        }
        i += length;
    }
    return i;
}

void append_windows1252(std::string& out, std::string_view bytes)
{
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            append_utf8(out, byte < 0xA0 ? cp1252_high[byte - 0x80] : char32_t{byte});
    }
}

bool looks_binary(std::istream& stream)
{
    std::array<char, 4096> start;
    stream.read(start.data(), start.size());
    const bool binary =
        std::memchr(start.data(), '\0', static_cast<std::size_t>(stream.gcount())) != nullptr;
    stream.clear();
    stream.seekg(0);
    return binary;
}

} // namespace tarvello::pricelist
