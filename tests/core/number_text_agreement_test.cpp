// The number text rules checked against an independent reading of the same rule: the
// standard library's correctly rounded to_chars and from_chars. Rounding to cents and
// reading short decimals take shortcuts that must never give another double or digit.

#include "core/number_text.h"

#include <QString>

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using namespace tarvello;

namespace {

std::uint64_t bits(double value)
{
    return std::bit_cast<std::uint64_t>(value);
}

// The rule as written: the exact value to two decimals by to_chars, read back by from_chars.
std::string fixed2_reference(double value)
{
    std::array<char, number_chars_capacity> buffer;
    return {buffer.data(),
            std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed, 2).ptr};
}

double round2_reference(double value)
{
    const std::string text = fixed2_reference(value);
    double read = 0;
    std::from_chars(text.data(), text.data() + text.size(), read);
    return read;
}

// Values where cents are decided: true ties (k/8), decimal-looking non-ties, the edges of
// every shortcut (1e-3, 1e13, 2^53), and random doubles of every magnitude up to 1e20.
std::vector<double> hard_values()
{
    std::vector<double> values = {0.0, 0.005, 0.015, 0.125, 0.375, 2.675, 99.995, 99.005,
                                  1e-3, 0.00099999999999999, 0.0010000000000000002, 0.0049999,
                                  1e13, std::nextafter(1e13, 0.0), 123456789.005, 9007199254740993.0,
                                  4503599627370495.5, 1e15 + 0.125, 0.045, 1.005, 8.345, 1e20};
    for (int k = 0; k < 4000; ++k)
        values.push_back(k / 8.0 + 1000 * (k % 7));
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000; ++i) {
        const double magnitude = std::pow(10.0, static_cast<double>(random() % 2300) / 100.0 - 3);
        values.push_back(magnitude * std::ldexp(static_cast<double>(random() >> 11), -53));
        // A decimal with up to three places, as typed: the rounding decision lies near half a cent.
        values.push_back(static_cast<double>(random() % 100000000) / 1000.0);
    }
    const std::size_t positives = values.size();
    for (std::size_t i = 0; i < positives; ++i)
        values.push_back(-values[i]);
    return values;
}

TEST(NumberTextAgreement, CentsAreThoseOfTheExactValue)
{
    for (const double value : hard_values()) {
        SCOPED_TRACE(fixed2_reference(value) + " from " + std::to_string(value));
        ASSERT_EQ(bits(round2(value)), bits(round2_reference(value)));
        std::array<char, number_chars_capacity> buffer;
        ASSERT_EQ(std::string(buffer.data(), write_fixed2(buffer.data(), value)), fixed2_reference(value));
    }
}

// The shortest positional digits by to_chars, with ".0" for a whole value; below 1e13.
std::string shortest_reference(double value)
{
    std::array<char, number_chars_capacity> buffer;
    std::string text(buffer.data(), std::to_chars(buffer.data(), buffer.data() + buffer.size(), value,
                                                  std::chars_format::fixed).ptr);
    return text.find('.') == std::string::npos ? text + ".0" : text;
}

TEST(NumberTextAgreement, RoundedValuesShowTheirShortestDigits)
{
    for (const double value : hard_values()) {
        if (!(std::abs(value) < 1e13) || (value != 0 && std::abs(value) < 1e-4))
            continue;
        for (const double shown : {value, round2(value)}) {
            SCOPED_TRACE(shortest_reference(shown));
            std::array<char, number_chars_capacity> buffer;
            ASSERT_EQ(std::string(buffer.data(), write_shortest(buffer.data(), shown)),
                      shortest_reference(shown));
        }
    }
}

TEST(NumberTextAgreement, ShortDecimalsReadAsFromChars)
{
    std::mt19937_64 random(11);
    for (int i = 0; i < 200000; ++i) {
        // 1 to 18 digits, a point somewhere, sometimes an exponent: both sides of every shortcut.
        std::string text = std::to_string(random() % 1000000000000000000ULL).substr(0, random() % 18 + 1);
        if (const std::size_t point = random() % (text.size() + 1); point < text.size())
            text.insert(point, ".");
        if (random() % 4 == 0)
            text += "e" + std::to_string(static_cast<int>(random() % 60) - 30);
        if (random() % 5 == 0)
            text.insert(0, std::string(random() % 4, '0'));  // leading zeros count as digits
        SCOPED_TRACE(text);
        double expected = 0;
        std::from_chars(text.data(), text.data() + text.size(), expected);
        ASSERT_EQ(bits(parse_number_utf8(text)), bits(expected));
    }
}

TEST(NumberTextAgreement, Utf8TextReadsAsTheFieldsDo)
{
    const char* const texts[] = {"12.5", " 12.5\t", "\u00a012", "\uff11\uff12", "1_000", "-0", "+.5",
                                 "inf", "-Infinity", "nan", "1e400", "1e-400", "12,5", "", " ", "1 2",
                                 "0x10", "\u0661\u0662", "\xff", "12\xe2\x80\xaf", "1__0", "5.",
                                 ".", "..5", "1.2.3", "-.5", "0.000000000000001", "999999999999999.9"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        bool field_throws = false, utf8_throws = false;
        double field = 0, utf8 = 0;
        try {
            field = parse_number(QString::fromUtf8(text));
        } catch (const InvalidNumber&) {
            field_throws = true;
        }
        try {
            utf8 = parse_number_utf8(text);
        } catch (const InvalidNumber&) {
            utf8_throws = true;
        }
        EXPECT_EQ(utf8_throws, field_throws);
        EXPECT_EQ(bits(utf8), bits(field));
    }
}

TEST(NumberTextAgreement, CharFormsAreTheLabelFormsWithoutGroups)
{
    for (const double value : {1234567.891, -0.0, 30.0, 22.22, 1e16, 2.5e-5, -1e300, 0.125}) {
        SCOPED_TRACE(value);
        std::array<char, number_chars_capacity> buffer;
        QString grouped = format_fixed2(value);
        grouped.remove(u',');
        EXPECT_EQ(QString::fromLatin1(std::string(buffer.data(), write_fixed2(buffer.data(), value))), grouped);
        EXPECT_EQ(QString::fromLatin1(std::string(buffer.data(), write_shortest(buffer.data(), value))),
                  format_shortest(value));
    }
}

} // namespace
