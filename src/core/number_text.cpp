#include "core/number_text.h"

#include <QLatin1StringView>
#include <QList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace tarvello {

namespace {

constexpr double infinity = std::numeric_limits<double>::infinity();

// Written exponents are capped here. The digits can shift an exponent by no more than the
// text's length, so one this large still gives infinity or zero, and 64-bit sums stay exact.
constexpr std::int64_t exponent_cap = 1'000'000'000'000'000;


std::string_view trimmed(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

bool consume(std::string_view& text, char c)
{
    if (!text.starts_with(c))
        return false;
    text.remove_prefix(1);
    return true;
}

// Consumes a run of digits in which a single "_" may stand between two digits, appends the
// digits to `digits` and returns how many there were.
std::size_t consume_digits(std::string_view& text, std::string& digits)
{
    const std::size_t before = digits.size();
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        if (is_digit(text[i]))
            digits += text[i];
        else if (text[i] != '_' || i == 0 || i + 1 == text.size() || !is_digit(text[i + 1]))
            break;
    }
    text.remove_prefix(i);
    return digits.size() - before;
}

// "inf", "infinity" or "nan" in any case.
std::optional<double> special_value(std::string_view text)
{
    const QLatin1StringView word(text.data(), text.data() + text.size());
    const auto is = [word](const char* name) {
        return word.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0;
    };
    if (is("inf") || is("infinity"))
        return infinity;
    if (is("nan"))
        return std::numeric_limits<double>::quiet_NaN();
    return std::nullopt;
}

// The powers of ten that are exact doubles.
constexpr std::array<double, 23> powers_of_ten = {
    1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
    1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// 0.<significant> × 10^scale when both the digits and the power of ten are exact doubles:
// then one IEEE multiplication or division rounds correctly, as from_chars would (the
// classic fast path for short numbers such as "12.5"). Nothing otherwise.
std::optional<double> exact_quotient(std::string_view significant, std::int64_t scale)
{
    if (significant.size() > 15)
        return std::nullopt;  // 10^15 < 2^53: fifteen digits are always exact
    const std::int64_t shift = scale - static_cast<std::int64_t>(significant.size());
    if (shift < -22 || shift > 22)
        return std::nullopt;
    std::uint64_t integer = 0;
    for (const char d : significant)
        integer = integer * 10 + static_cast<std::uint64_t>(d - '0');
    const auto mantissa = static_cast<double>(integer);
    const double power = powers_of_ten[static_cast<std::size_t>(shift < 0 ? -shift : shift)];
    return shift < 0 ? mantissa / power : mantissa * power;
}

// The double nearest to the digits with the decimal point after the first `point` of them,
// times 10^exponent.
double nearest_double(std::string_view digits, std::size_t point, std::int64_t exponent)
{
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string_view::npos)
        return 0.0;
    const std::size_t last = digits.find_last_not_of('0');
    // The value is 0.<significant digits> × 10^scale, so it lies in [10^(scale-1), 10^scale).
    const std::int64_t scale =
        static_cast<std::int64_t>(point) - static_cast<std::int64_t>(first) + exponent;
    // Settled here, before from_chars, so that huge exponents and long runs of zeros cost
    // nothing: 1e309 is above the largest double, 1e-324 below half the smallest.
    if (scale > 309)
        return infinity;
    if (scale < -323)
        return 0.0;
    const std::string_view significant = digits.substr(first, last - first + 1);
    if (const std::optional<double> exact = exact_quotient(significant, scale))
        return *exact;
    const std::string canonical = "0." + std::string(significant) + 'e' + std::to_string(scale);
    double value = 0.0;
    const std::from_chars_result result =
        std::from_chars(canonical.data(), canonical.data() + canonical.size(), value);
    // Near the range limits from_chars reports an overflow or underflow and leaves value
    // untouched; within the bounds above the scale tells which one it was.
    if (result.ec == std::errc::result_out_of_range)
        return scale > 0 ? infinity : 0.0;
    return value;
}

// The usual decimal, up to fifteen digits with at most one "." and nothing else ("523.47"),
// read in one pass: the digits as an exact integer over an exact power of ten, which one
// division rounds correctly. Nothing for any other text, which read_decimal then reads in full.
std::optional<double> read_short_decimal(std::string_view text)
{
    std::uint64_t integer = 0;
    std::size_t digits = 0, decimals = 0;
    bool point = false;
    for (const char c : text) {
        if (is_digit(c)) {
            integer = integer * 10 + static_cast<std::uint64_t>(c - '0');
            ++digits;
            decimals += point ? 1 : 0;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digits == 0 || digits > 15)
        return std::nullopt;
    return static_cast<double>(integer) / powers_of_ten[decimals];
}

// Reads an unsigned decimal such as "1_000.5e-3"; nothing when the text is something else.
std::optional<double> read_decimal(std::string_view text)
{
    if (const std::optional<double> value = read_short_decimal(text))
        return value;
    std::string digits;
    const std::size_t point = consume_digits(text, digits);
    if (consume(text, '.'))
        consume_digits(text, digits);
    if (digits.empty())
        return std::nullopt;
    std::int64_t exponent = 0;
    if (consume(text, 'e') || consume(text, 'E')) {
        const bool negative = consume(text, '-');
        if (!negative)
            consume(text, '+');
        std::string exponent_digits;
        if (consume_digits(text, exponent_digits) == 0)
            return std::nullopt;
        for (const char d : exponent_digits)
            exponent = std::min(exponent * 10 + (d - '0'), exponent_cap);
        if (negative)
            exponent = -exponent;
    }
    if (!text.empty())
        return std::nullopt;
    return nearest_double(digits, point, exponent);
}

// Reads trimmed ASCII text; nothing when it is not a number.
std::optional<double> read_number(std::string_view text)
{
    const bool negative = consume(text, '-');
    if (!negative)
        consume(text, '+');
    // Words start with a letter and decimals never do.
    const bool word = !text.empty() && !is_digit(text.front()) && text.front() != '.';
    const std::optional<double> magnitude = word ? special_value(text) : read_decimal(text);
    if (!magnitude)
        return std::nullopt;
    // Applied last so that zero and NaN keep the sign too.
    return negative ? -*magnitude : *magnitude;
}

// The exact value of `magnitude` (not negative) × 100 rounded to an integer, an exact tie to
// the even one, for magnitudes below 1e13; nothing above, where to_chars does the work.
// m × 100 is p + e exactly (fma gives the product's rounding error exactly), and the sign of
// (p − floor(p) − ½) + e, which IEEE addition keeps, says which way the fraction goes.
std::optional<std::int64_t> exact_cents(double magnitude)
{
    if (!(magnitude < 1e13))
        return std::nullopt;
    if (magnitude < 1e-3)
        return 0;  // a tenth of a cent at most
    const double p = magnitude * 100;
    const double e = std::fma(magnitude, 100.0, -p);
    const double whole = static_cast<double>(static_cast<std::int64_t>(p));  // p < 2^63
    const double above_half = ((p - whole) - 0.5) + e;
    auto cents = static_cast<std::int64_t>(whole);
    if (above_half > 0 || (above_half == 0 && cents % 2 == 1))
        ++cents;
    return cents;
}

// The exact value rounded to two decimals, an exact tie to the even digit, as "-1234.57";
// "-" whenever the sign bit is set. Finite values only; returns the end.
char* write_finite_fixed2(char* out, double value)
{
    const std::optional<std::int64_t> cents = exact_cents(std::abs(value));
    if (!cents)
        return std::to_chars(out, out + number_chars_capacity, value, std::chars_format::fixed, 2).ptr;
    if (std::signbit(value))
        *out++ = '-';
    out = std::to_chars(out, out + number_chars_capacity, *cents / 100).ptr;
    *out++ = '.';
    *out++ = static_cast<char>('0' + *cents % 100 / 10);
    *out++ = static_cast<char>('0' + *cents % 10);
    return out;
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
};

ShortestDigits shortest_digits(double value)
{
    // Shortest scientific text such as "-1.2345e+02" or "5e-324".
    std::array<char, 32> buffer;
    const std::to_chars_result written = std::to_chars(
        buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    std::string_view text(buffer.data(), written.ptr);
    ShortestDigits result{consume(text, '-'), {}, 0, 0};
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

// format_shortest_finite's text as ASCII at `out`; returns the end.
char* write_shortest_finite(char* out, double value, double positional_limit, int min_exponent_digits)
{
    Q_ASSERT(std::isfinite(value));
    const ShortestDigits d = shortest_digits(value);
    const char* digits = d.digits.data();
    if (d.negative)
        *out++ = '-';
    const double magnitude = std::abs(value);
    if (magnitude == 0.0 || (magnitude >= 1e-4 && magnitude < positional_limit)) {
        if (d.exponent < 0) {
            *out++ = '0';
            *out++ = '.';
            out = std::fill_n(out, -d.exponent - 1, '0');
            return std::copy_n(digits, d.count, out);
        }
        const auto integer_digits = static_cast<std::size_t>(d.exponent) + 1;
        if (d.count > integer_digits) {
            out = std::copy_n(digits, integer_digits, out);
            *out++ = '.';
            return std::copy(digits + integer_digits, digits + d.count, out);
        }
        out = std::copy_n(digits, d.count, out);
        out = std::fill_n(out, integer_digits - d.count, '0');
        *out++ = '.';
        *out++ = '0';
        return out;
    }
    *out++ = digits[0];
    if (d.count > 1) {
        *out++ = '.';
        out = std::copy(digits + 1, digits + d.count, out);
    }
    *out++ = 'e';
    *out++ = d.exponent < 0 ? '-' : '+';
    std::array<char, 8> exponent;
    char* exponent_end = std::to_chars(exponent.data(), exponent.data() + exponent.size(),
                                       std::abs(d.exponent)).ptr;
    const auto exponent_digits = static_cast<int>(exponent_end - exponent.data());
    out = std::fill_n(out, std::max(0, min_exponent_digits - exponent_digits), '0');
    return std::copy(exponent.data(), exponent_end, out);
}

// The ASCII white space that to_ascii makes a space: tab, line feed, vertical tab, form
// feed and carriage return.
bool is_ascii_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

} // namespace

std::string to_ascii(QStringView text)
{
    std::string ascii;
    ascii.reserve(static_cast<std::size_t>(text.size()));
    for (const char32_t c : text.toUcs4()) {
        if (QChar::category(c) == QChar::Number_DecimalDigit)
            ascii += static_cast<char>('0' + QChar::digitValue(c));
        else if (QChar::isSpace(c))
            ascii += ' ';
        else
            ascii += c < 0x80 ? static_cast<char>(c) : '?';
    }
    return ascii;
}

double parse_number(QStringView text)
{
    const std::string ascii = to_ascii(text);
    const std::optional<double> value = read_number(trimmed(ascii));
    if (!value)
        throw InvalidNumber("not a number: \"" + text.toString().toStdString() + '"');
    return *value;
}

double parse_number_utf8(std::string_view text)
{
    bool other_space = false;
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return parse_number(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
        other_space = other_space || (c != ' ' && is_ascii_space(c));
    }
    std::optional<double> value;
    if (other_space) {
        std::string spaced(text);
        std::replace_if(spaced.begin(), spaced.end(), is_ascii_space, ' ');
        value = read_number(trimmed(spaced));
    } else {
        value = read_number(trimmed(text));
    }
    if (!value)
        throw InvalidNumber("not a number: \"" + std::string(text) + '"');
    return *value;
}

double round2(double value)
{
    if (!std::isfinite(value))
        return value;
    if (const std::optional<std::int64_t> cents = exact_cents(std::abs(value)))
        return std::copysign(static_cast<double>(*cents) / 100, value);  // one correct rounding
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
    // A rounded result (round2's double for a whole number of cents below 1e13) has at most
    // fifteen significant digits, and distinct decimals of fifteen digits are distinct
    // doubles: its cents, without trailing zeros, are its shortest digits.
    const std::optional<std::int64_t> cents = exact_cents(std::abs(value));
    if (cents && static_cast<double>(*cents) / 100 == std::abs(value)) {
        if (std::signbit(value))
            *out++ = '-';
        out = std::to_chars(out, out + number_chars_capacity, *cents / 100).ptr;
        *out++ = '.';
        *out++ = static_cast<char>('0' + *cents % 100 / 10);
        if (*cents % 10 != 0)
            *out++ = static_cast<char>('0' + *cents % 10);
        return out;
    }
    return write_shortest_finite(out, value, 1e16, 2);
}

QString format_fixed2(double value)
{
    std::array<char, number_chars_capacity> buffer;
    std::string_view text(buffer.data(), write_fixed2(buffer.data(), value));
    if (!std::isfinite(value))
        return QString::fromLatin1(text);
    QString result;
    if (consume(text, '-'))
        result += u'-';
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
