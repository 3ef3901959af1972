// Which bytes are UTF-8, block by block, and Windows-1252 decoded without losing a byte.

#include "pricelist/text_encoding.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

#include <string>

#include <iconv.h>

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

// A character past the ASCII of a word at every place in it, and in the bytes after the
// last whole word: a good one is stepped over, a bad one stops the prefix just there.
TEST(TextEncoding, Utf8PrefixFindsTheByteAtEveryPlaceInAWord)
{
    for (std::size_t at = 0; at < 20; ++at) {
        SCOPED_TRACE(at);
        const std::string ascii(at, 'a');
        bool valid = false;
        const std::string good = ascii + "\xC3\xB1" + std::string(20 - at, 'b');
        EXPECT_EQ(utf8_prefix(good, valid), good.size());
        EXPECT_TRUE(valid);
        const std::string bad = ascii + "\xF1" + std::string(20 - at, 'b');
        EXPECT_EQ(utf8_prefix(bad, valid), at);
        EXPECT_FALSE(valid);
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

// The punctuation Excel's Spanish Windows writes in text cells, each to its own character:
// opening and closing quotation marks are not swapped, nor the dashes.
TEST(TextEncoding, Windows1252PunctuationIsItsOwnCharacter)
{
    const struct {
        const char* name;
        char byte;
        const char* utf8;
    } rows[] = {
        {"single low quotation mark", '\x82', "\u201A"},
        {"double low quotation mark", '\x84', "\u201E"},
        {"ellipsis", '\x85', "\u2026"},
        {"left single quotation mark", '\x91', "\u2018"},
        {"right single quotation mark", '\x92', "\u2019"},
        {"left double quotation mark", '\x93', "\u201C"},
        {"right double quotation mark", '\x94', "\u201D"},
        {"bullet", '\x95', "\u2022"},
        {"en dash", '\x96', "\u2013"},
        {"em dash", '\x97', "\u2014"},
        {"single left angle quotation mark", '\x8B', "\u2039"},
        {"single right angle quotation mark", '\x9B', "\u203A"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::string decoded;
        append_windows1252(decoded, std::string_view(&row.byte, 1));
        EXPECT_EQ(decoded, row.utf8);
    }
}

// Every byte the code page defines decodes as the C library's own table for it says.
TEST(TextEncoding, Windows1252AgreesWithTheCLibrary)
{
    const iconv_t converter = ::iconv_open("UTF-8", "CP1252");
    ASSERT_NE(converter, reinterpret_cast<iconv_t>(-1)) << "no CP1252 in iconv";
    const auto close = qScopeGuard([converter] { ::iconv_close(converter); });
    int compared = 0;
    for (int value = 0x80; value <= 0xFF; ++value) {
        SCOPED_TRACE(value);
        char byte = static_cast<char>(value);
        char utf8[8];
        char* in = &byte;
        char* out = utf8;
        std::size_t in_left = 1, out_left = sizeof utf8;
        if (::iconv(converter, &in, &in_left, &out, &out_left) == static_cast<std::size_t>(-1))
            continue;  // one of the five bytes the code page leaves undefined
        std::string decoded;
        append_windows1252(decoded, std::string_view(&byte, 1));
        EXPECT_EQ(decoded, std::string(utf8, out));
        ++compared;
    }
    EXPECT_EQ(compared, 128 - 5);
}

} // namespace
