#include "core/number_text.h"

#include <QLatin1StringView>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tarvello {

namespace {

// "-" when the sign bit of `value` is set; returns the end.
char* write_sign(char* out, double value)
{
    if (std::signbit(value))
        *out++ = '-';
    return out;
}

// The whole units of `cents`, the point and the tenths digit: 123456 gives "1234.5";
// returns the end.
char* write_units_and_tenths(char* out, std::int64_t cents)
{
    out = std::to_chars(out, out + number_chars_capacity, cents / 100).ptr;
    *out++ = '.';
    *out++ = static_cast<char>('0' + cents % 100 / 10);
    return out;
}

char* write_hundredths(char* out, std::int64_t cents)
{
    *out++ = static_cast<char>('0' + cents % 10);
    return out;
}

// The exact value rounded to two decimals, an exact tie to the even digit, as "-1234.57";
// "-" whenever the sign bit is set. Finite values only; returns the end.
char* write_finite_fixed2(char* out, double value)
{
    const std::int64_t cents = exact_cents(std::abs(value));
    if (cents == no_cents)
        return std::to_chars(out, out + number_chars_capacity, value, std::chars_format::fixed, 2).ptr;
    out = write_sign(out, value);
    out = write_units_and_tenths(out, cents);
    return write_hundredths(out, cents);
}

// "inf", "-inf" or "nan"; returns the end.
char* write_non_finite(char* out, double value)
{
    const std::string_view text = std::isnan(value) ? "nan" : value < 0 ? "-inf" : "inf";
    return std::copy(text.begin(), text.end(), out);
}

// A finite value's shortest round-trip digits as d.ddd × 10^exponent.
struct ShortestDigits {
    bool negative;
    std::array<char, 20> digits;  // at most 17 significant digits
    std::size_t count;
    int exponent;

    // How many digits stand before the point when written positionally (exponent >= 0).
    std::size_t integer_digits() const { return static_cast<std::size_t>(exponent) + 1; }
};

ShortestDigits shortest_digits(double value)
{
    // Shortest scientific text such as "-1.2345e+02" or "5e-324".
    std::array<char, 32> buffer;
    const std::to_chars_result written = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    std::string_view text(buffer.data(), written.ptr);
    ShortestDigits result{std::signbit(value), {}, 0, 0};
    if (result.negative)
        text.remove_prefix(1);
    const std::size_t e = text.find('e');
    for (std::size_t i = 0; i < e; ++i)
        if (text[i] != '.')
            result.digits[result.count++] = text[i];
    // from_chars takes no "+", so read the exponent's digits and apply its sign.
    std::from_chars(text.data() + e + 2, text.data() + text.size(), result.exponent);
    if (text[e + 1] == '-')
        result.exponent = -result.exponent;
    return result;
}

// Digits of a magnitude below one, after "0." and the zeros they need: "0.00123".
char* write_below_one(char* out, const ShortestDigits& d)
{
    *out++ = '0';
    *out++ = '.';
    out = std::fill_n(out, -d.exponent - 1, '0');
    return std::copy_n(d.digits.data(), d.count, out);
}

// Digits with some after the point: "12.34".
char* write_with_fraction(char* out, const ShortestDigits& d)
{
    const char* digits = d.digits.data();
    out = std::copy_n(digits, d.integer_digits(), out);
    *out++ = '.';
    return std::copy(digits + d.integer_digits(), digits + d.count, out);
}

// A whole number, its digits and the zeros after them, then ".0": "1200.0".
char* write_whole(char* out, const ShortestDigits& d)
{
    out = std::copy_n(d.digits.data(), d.count, out);
    out = std::fill_n(out, d.integer_digits() - d.count, '0');
    *out++ = '.';
    *out++ = '0';
    return out;
}

char* write_positional(char* out, const ShortestDigits& d)
{
    if (d.exponent < 0)
        return write_below_one(out, d);
    if (d.count > d.integer_digits())
        return write_with_fraction(out, d);
    return write_whole(out, d);
}

// "e", the exponent's sign and its digits, padded with zeros to min_digits: "e+007".
char* write_exponent(char* out, int exponent, int min_digits)
{
    *out++ = 'e';
    *out++ = exponent < 0 ? '-' : '+';
    std::array<char, 8> digits;
    char* digits_end = std::to_chars(digits.data(), digits.data() + digits.size(), std::abs(exponent)).ptr;
    const auto written = static_cast<int>(digits_end - digits.data());
    out = std::fill_n(out, std::max(0, min_digits - written), '0');
    return std::copy(digits.data(), digits_end, out);
}

// The first digit, the point and the others when there are any, then the exponent: "1.23e+20".
char* write_scientific(char* out, const ShortestDigits& d, int min_exponent_digits)
{
    *out++ = d.digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = std::copy(d.digits.data() + 1, d.digits.data() + d.count, out);
    }
    return write_exponent(out, d.exponent, min_exponent_digits);
}

bool is_positional(double magnitude, double positional_limit)
{
    return magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < positional_limit);
}

// format_shortest_finite's text as ASCII at `out`; returns the end.
char* write_shortest_finite(char* out, double value, double positional_limit, int min_exponent_digits)
{
    Q_ASSERT(std::isfinite(value));
    const ShortestDigits d = shortest_digits(value);
    if (d.negative)
        *out++ = '-';
    if (is_positional(std::abs(value), positional_limit))
        return write_positional(out, d);
    return write_scientific(out, d, min_exponent_digits);
}

// The cents of a value that is a whole number of them below 1e13, as round2 gives; no_cents
// for any other value.
std::int64_t whole_cents(double value)
{
    const std::int64_t cents = exact_cents(std::abs(value));
    if (cents != no_cents && static_cast<double>(cents) / 100 == std::abs(value))
        return cents;
    return no_cents;
}

// A whole number of cents in write_shortest's form: "-12.5", "30.0", "22.22". Such a value
// has at most fifteen significant digits, and distinct decimals of fifteen digits are
// distinct doubles, so its cents without a trailing zero are its shortest digits.
char* write_shortest_cents(char* out, double value, std::int64_t cents)
{
    out = write_sign(out, value);
    out = write_units_and_tenths(out, cents);
    return cents % 10 == 0 ? out : write_hundredths(out, cents);
}

// The number in `form` as ASCII at `out`; returns the end.
char* write_form(char* out, double value, NumberForm form)
{
    if (form == NumberForm::fixed2)
        return write_fixed2(out, value);
    char* end = write_shortest(out, value);
    if (form == NumberForm::shortest_trimmed && std::string_view(out, end).ends_with(".0"))
        end -= 2;
    return end;
}

} // namespace

double round2(double value)
{
    if (!std::isfinite(value))
        return value;
    if (const std::int64_t cents = exact_cents(std::abs(value)); cents != no_cents)
        return std::copysign(static_cast<double>(cents) / 100, value);  // one correct rounding
    std::array<char, number_chars_capacity> text;
    const char* end = write_finite_fixed2(text.data(), value);
    double rounded = 0.0; // reading back our own text cannot fail
    std::from_chars(text.data(), end, rounded);
    return rounded;
}

char* write_fixed2(char* out, double value)
{
    return std::isfinite(value) ? write_finite_fixed2(out, value) : write_non_finite(out, value);
}

char* write_shortest(char* out, double value)
{
    if (!std::isfinite(value))
        return write_non_finite(out, value);
    if (const std::int64_t cents = whole_cents(value); cents != no_cents)
        return write_shortest_cents(out, value, cents);
    return write_shortest_finite(out, value, 1e16, 2);
}

void append_number_in_mark(std::string& out, double value, NumberForm form, char decimal_mark)
{
    std::array<char, number_chars_capacity> buffer;
    const char* end = write_form(buffer.data(), value, form);
    // A character at a time: a list writes seven short numbers a row, where a call to copy
    // a handful of bytes costs more than the bytes.
    for (const char* c = buffer.data(); c != end; ++c)
        out += *c == '.' ? decimal_mark : *c;
}

std::string number_in_mark(double value, NumberForm form, char decimal_mark)
{
    std::string text;
    append_number_in_mark(text, value, form, decimal_mark);
    return text;
}

QString format_fixed2(double value)
{
    std::array<char, number_chars_capacity> buffer;
    std::string_view text(buffer.data(), write_fixed2(buffer.data(), value));
    if (!std::isfinite(value))
        return QString::fromLatin1(text);
    QString result;
    if (std::signbit(value)) {
        result += u'-';
        text.remove_prefix(1);
    }
    const std::size_t integer_digits = text.size() - 3; // before ".dd"
    for (std::size_t i = 0; i < integer_digits; ++i) {
        if (i > 0 && (integer_digits - i) % 3 == 0)
            result += u',';
        result += QLatin1Char(text[i]);
    }
    result += QLatin1StringView(text.data() + integer_digits, text.data() + text.size());
    return result;
}

QString format_shortest(double value)
{
    std::array<char, number_chars_capacity> buffer;
    return QString::fromLatin1(
        std::string_view(buffer.data(), write_shortest(buffer.data(), value)));
}

QString format_shortest_finite(double value, double positional_limit, int min_exponent_digits)
{
    std::array<char, number_chars_capacity> buffer;
    return QString::fromLatin1(std::string_view(
        buffer.data(), write_shortest_finite(buffer.data(), value, positional_limit, min_exponent_digits)));
}

} // namespace tarvello
