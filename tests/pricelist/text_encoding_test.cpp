// Which bytes are UTF-8, block by block, and Windows-1252 decoded without losing a byte.

#include "pricelist/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

using namespace tarvello::pricelist;

namespace {

struct Utf8Case {
    const char* name;
    std::string bytes;
    // Counted in bytes, not characters: two, three and four bytes give 9.
    std::size_t prefix;
    bool valid;
};

TEST(TextEncoding, Utf8PrefixStopsAtMalformedOrCutSequences)
{
    // A sequence cut by the end of the block stays valid, since the next block may complete it:
    // "abcdefgh" plus two of three bytes gives 8 and true. Literals are split before an "a"
    // because the hex escape would take it as a digit.
    const Utf8Case rows[] = {
        {"ascii past eight bytes", "coste;iva;descuento", 19, true},
        {"two, three and four bytes", "\xC3\xB1\xE2\x82\xAC\xF0\x9F\x98\x80", 9, true},
        {"cut at the end of a block", "abcdefgh\xE2\x82", 8, true},
        {"windows-1252 euro", "12\x80", 2, false},
        {"windows-1252 ñ before ascii", "Pi\xF1" "a", 2, false},
        {"overlong slash", "a\xC0\xAF", 1, false},
        {"overlong three bytes", "\xE0\x80\xAF", 0, false},
        {"surrogate", "\xED\xA0\x80", 0, false},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, false},
        {"continuation alone", "\x80", 0, false},
        {"lead then ascii", "\xC3" "a", 0, false},
    };
    for (const Utf8Case& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as the opposite of the expected value, so a call that never sets it fails.
        bool valid = !row.valid;
        EXPECT_EQ(utf8_prefix(row.bytes, valid), row.prefix);
        EXPECT_EQ(valid, row.valid);
    }
}

TEST(TextEncoding, Windows1252BecomesUtf8WithEveryByteKept)
{
    std::string decoded;
    // 0x81 has no character in Windows-1252 and is kept as U+0081; 0x9F becomes U+0178, bytes C5
    // B8.
    append_windows1252(decoded, "\x80 Pi\xF1" "a \x81\x9F\xA0\xFF");
    EXPECT_EQ(decoded, "€ Piña \xC2\x81\xC5\xB8\xC2\xA0\xC3\xBF");
}

} // namespace
