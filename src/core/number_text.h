#pragma once

// How entry text becomes a number and how numbers become text. Every rule works on the
// exact binary value of a double and none depends on the locale, so a desktop that writes
// decimals with "," reads and shows the same as any other. Reading lives in
// number_parse.cpp, rounding and writing in number_format.cpp.

#include <QString>
#include <QStringView>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tarvello {

// Thrown by parse_number for text that is not a number.
class InvalidNumber : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
    // The error for unreadable entry text: InvalidNumber(u"12,5").what() == "not a number: \"12,5\""
    explicit InvalidNumber(QStringView text);
};

// Reads entry text as the double nearest to the decimal value written.
// Any Unicode decimal digit counts as its ASCII digit and any Unicode white space as a
// space; surrounding spaces are ignored. Accepted: an optional "+" or "-", then digits with
// an optional "." and fraction (or "." and at least one digit), then an optional exponent
// "e[+-]digits"; or a sign and "inf", "infinity" or "nan", in any case. One "_" may stand
// between two digits. A magnitude beyond the double range gives an infinity of that sign,
// one too small gives a zero of that sign.
// Unlike std::from_chars: a leading "+" is allowed, "nan(...)" and hexadecimal are not.
// Throws InvalidNumber for anything else, including empty text and "12,5".
// parse_number(u" 1_000.5 ") == 1000.5
double parse_number(QStringView text);

// The text with every Unicode decimal digit as its ASCII digit and every Unicode space as
// " "; other non-ASCII characters become "?", which no number contains. parse_number and
// parse_amount_cents read their text through it.
// to_ascii(u"\u0661\u0662,5\u00a0") == "12,5 "
std::string to_ascii(QStringView text);

// parse_number for UTF-8 bytes: the same grammar and the same double. Plain ASCII text is
// read as it is; anything else goes through parse_number(QStringView), so there is one
// grammar. Bytes that are not UTF-8 never form a number.
// parse_number_utf8(" 12.5 ") == 12.5, parse_number_utf8("12,5") throws InvalidNumber
double parse_number_utf8(std::string_view text);

// Entry text as the price fields and the list cells are read: parse_number, then round2;
// nothing for text that parse_number refuses. Unreadable text costs no exception.
// read_rounded(u"2.675") == 2.67, read_rounded(u"-0.001") == -0.0, read_rounded(u"12,5") is empty
std::optional<double> read_rounded(QStringView text);

// read_rounded for UTF-8 bytes, read as parse_number_utf8 reads them.
// read_rounded_utf8("0.125") == 0.12, read_rounded_utf8("abc") is empty
std::optional<double> read_rounded_utf8(std::string_view text);

// read_rounded for a percentage typed where a list's decimal comma is as natural as the
// point (the list window's fields, the list command's options): one "," with no "." is
// the decimal mark; neither mark groups digits, so "1.000,5" and "1,2,3" are unreadable.
// read_rounded_either_mark(u"10,5") == 10.5, (u"21.5") == 21.5, (u"1.000,5") is empty
std::optional<double> read_rounded_either_mark(QStringView text);

// Rounds to the nearest multiple of 0.01 by the exact binary value; only an exact tie
// (0.125) goes to the even last digit. Keeps the sign, so -0.001 gives -0.0; NaN and
// infinities pass through. round2(2.675) == 2.67, because 2.675 is stored below the half.
double round2(double value);

// What exact_cents gives for a magnitude it leaves to to_chars. A plain integer rather than
// std::optional: GCC builds an optional integer through the stack, and reading it back
// stalls these calls, made a dozen times a list row.
inline constexpr std::int64_t no_cents = -1;

// The exact value of `magnitude` (not negative) × 100 rounded to an integer, an exact tie to
// the even one, for magnitudes below 1e13; no_cents for larger ones, infinities and NaN.
// round2, fixed2_cents and the writers of two decimals are built on it; it is inline, as
// fixed2_cents is, because a list row calls them a dozen times.
// exact_cents(2.675) == 267 (stored below the half), exact_cents(0.125) == 12 (a tie)
inline std::int64_t exact_cents(double magnitude)
{
    if (!(magnitude < 1e13))
        return no_cents;
    if (magnitude < 1e-3)
        return 0;  // a tenth of a cent at most
    // m × 100 is p + e exactly, and the sign of (p − floor(p) − ½) + e, which IEEE addition
    // keeps, says which way the fraction goes. e is Dekker's exact product error: m split
    // into halves of 26 bits (Veltkamp), each times 100 exact. std::fma gives the same e,
    // but without FMA in the target it is a library call, a dozen of them a list row.
    const double p = magnitude * 100;
    const double split = 134217729.0 * magnitude;  // 2^27 + 1
    const double high = split - (split - magnitude);
    const double low = magnitude - high;
    const double e = (high * 100 - p) + low * 100;
    const double whole = static_cast<double>(static_cast<std::int64_t>(p));  // p < 2^63
    const double above_half = ((p - whole) - 0.5) + e;
    auto cents = static_cast<std::int64_t>(whole);
    if (above_half > 0 || (above_half == 0 && cents % 2 == 1))
        ++cents;
    return cents;
}

// The cents of format_fixed2(value), sign included: round2 by the exact binary value, so
// fixed2_cents(172.857142857) == 17286 and fixed2_cents(-0.004) == 0. Nothing for NaN,
// infinities and magnitudes whose round2 is 1e13 or more (above 999,999,999,999,999 cents).
inline std::optional<std::int64_t> fixed2_cents(double value)
{
    // round2 is these cents / 100, which is below 1e13 exactly when they are below 10^15.
    const std::int64_t cents = exact_cents(std::abs(value));
    if (cents == no_cents || cents >= 1'000'000'000'000'000)
        return std::nullopt;
    return std::signbit(value) ? -cents : cents;
}

// Two decimals rounded as round2, the integer digits grouped by ","; "-" whenever the
// sign bit is set. Infinities and NaN show as "inf", "-inf" and "nan".
// format_fixed2(1234567.891) == "1,234,567.89", format_fixed2(-0.0) == "-0.00"
QString format_fixed2(double value);

// Room that write_fixed2 and write_shortest may need: the 309 integer digits of the
// largest double, sign, point and decimals.
inline constexpr std::size_t number_chars_capacity = 330;

// format_fixed2's text without group separators, as ASCII at `out`; returns the end.
// `out` must have number_chars_capacity bytes. Both QString forms are built from these.
// write_fixed2(buf, 1234567.891) writes "1234567.89", write_fixed2(buf, -0.0) "-0.00"
char* write_fixed2(char* out, double value);

// format_shortest's text as ASCII at `out`; returns the end (capacity as above).
// write_shortest(buf, 30.0) writes "30.0", write_shortest(buf, 1e16) "1e+16"
char* write_shortest(char* out, double value);

// The forms a number takes in a list and in the messages about one, before its decimal mark.
enum class NumberForm {
    fixed2,            // write_fixed2's: "1000.00", "-0.00"
    shortest,          // write_shortest's: "30.0", "22.22", "1e+16"
    shortest_trimmed,  // write_shortest's without a ".0" ending: "30", "22.22", "-0"
};

// The number in `form`, `decimal_mark` in place of the point, appended to `out`; nothing
// else is allocated, so a writer that reuses `out` allocates nothing per number.
// Infinities and NaN as "inf", "-inf" and "nan".
// append_number_in_mark(out, 1000, NumberForm::fixed2, ',') appends "1000,00"
void append_number_in_mark(std::string& out, double value, NumberForm form, char decimal_mark);

// append_number_in_mark's text on its own.
// number_in_mark(2.5, NumberForm::shortest, ',') == "2,5", (120, NumberForm::shortest_trimmed, '.') == "120"
std::string number_in_mark(double value, NumberForm form, char decimal_mark);

// The fewest significant digits that parse_number reads back as the same double.
// Positional with at least one decimal for zero and magnitudes in [1e-4, 1e16), else
// scientific with a signed exponent of at least two digits. "inf", "-inf", "nan".
// format_shortest(30.0) == "30.0", format_shortest(1e16) == "1e+16"
QString format_shortest(double value);

// The shortest round-trip form of a finite value, with the two choices that differ between
// the program's displays: positional for zero and magnitudes in [1e-4, positional_limit),
// scientific otherwise with at least min_exponent_digits exponent digits.
// format_shortest_finite(1e16, 1e17, 1) == "10000000000000000.0", (2.5e-5, 1e17, 1) == "2.5e-5"
QString format_shortest_finite(double value, double positional_limit, int min_exponent_digits);

} // namespace tarvello
