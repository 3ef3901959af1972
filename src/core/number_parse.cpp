#include "core/number_text.h"

#include <QLatin1StringView>
#include <QList>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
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

// The ASCII white space that to_ascii makes a space: tab, line feed, vertical tab, form
// feed and carriage return.
bool is_ascii_space(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool is_ascii(std::string_view text)
{
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Any text: the digits and spaces of every script made ASCII first.
std::optional<double> read_text(QStringView text)
{
    const std::string ascii = to_ascii(text);
    return read_number(trimmed(ascii));
}

// ASCII text, whose white space is read as to_ascii reads it.
std::optional<double> read_ascii(std::string_view text)
{
    const auto other_space = [](char c) { return c != ' ' && is_ascii_space(c); };
    if (std::none_of(text.begin(), text.end(), other_space))
        return read_number(trimmed(text));
    std::string spaced(text);
    std::replace_if(spaced.begin(), spaced.end(), is_ascii_space, ' ');
    return read_number(trimmed(spaced));
}

QString from_utf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// UTF-8 bytes: plain ASCII read as it is, anything else through read_text, so there is one
// grammar.
std::optional<double> read_utf8(std::string_view text)
{
    return is_ascii(text) ? read_ascii(text) : read_text(from_utf8(text));
}

std::optional<double> rounded(std::optional<double> value)
{
    if (!value)
        return std::nullopt;
    return round2(*value);
}

} // namespace

InvalidNumber::InvalidNumber(QStringView text)
    : std::invalid_argument("not a number: \"" + text.toString().toStdString() + '"')
{
}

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
    const std::optional<double> value = read_text(text);
    if (!value)
        throw InvalidNumber(text);
    return *value;
}

double parse_number_utf8(std::string_view text)
{
    const std::optional<double> value = read_utf8(text);
    if (!value)
        throw InvalidNumber(from_utf8(text));
    return *value;
}

std::optional<double> read_rounded(QStringView text)
{
    return rounded(read_text(text));
}

std::optional<double> read_rounded_utf8(std::string_view text)
{
    return rounded(read_utf8(text));
}

std::optional<double> read_rounded_either_mark(QStringView text)
{
    if (text.count(u',') != 1 || text.contains(u'.'))
        return read_rounded(text);
    QString with_point = text.toString();
    with_point.replace(u',', u'.');
    return read_rounded(with_point);
}

} // namespace tarvello
