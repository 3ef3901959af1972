/*
 * Checks how numbers are read from text, rounded to two decimals and written back, mostly with
 * tables of named rows whose name SCOPED_TRACE adds to a failure. The tests go from strict
 * parsing, through the readers that round and give an empty optional for bad text, to the fixed,
 * shortest and decimal-mark forms. Many rows expect NaN or negative zero, where == will not do: it
 * finds NaN unequal to itself and -0.0 equal to 0.0, hence same_double. The last test repeats a
 * few cases under a C locale with a decimal comma, a process-wide setting that has to be put back
 * afterwards.
 */
#include "core/number_text.h"
#include "support/qt_printers.h"
#include "support/same_double.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <string>

using namespace tarvello;
using namespace Qt::StringLiterals;

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double max = std::numeric_limits<double>::max();
// The least subnormal, about 4.9e-324. numeric_limits::min() would be the smallest normal double
// instead, about 2.2e-308.
constexpr double smallest = std::numeric_limits<double>::denorm_min();

// The text is a view and owns nothing, so a row built from a QString must not outlive that string.
struct ParseRow {
    const char* name;
    QStringView text;
    double expected;
};

// A wrong value only marks the failure and lets the caller's loop go on, but an InvalidNumber
// thrown by parse_number is not caught here and ends the whole test.
void expect_parsed(const ParseRow& row)
{
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(same_double(parse_number(row.text), row.expected));
}

TEST(ParseNumber, ReadsNumbers)
{
    // Well-formed numbers out of range are not errors: they become an infinity or a zero with the
    // sign of the text. The edge at the small end is half the smallest double, about 2.47e-324:
    // 3e-324 lies above it and rounds up to the smallest double, while -2e-324 lies below and
    // gives -0.0.
    const ParseRow rows[] = {
        {"integer", u"12", 12.0},
        {"surrounding spaces", u"  12  ", 12.0},
        {"no integer digits", u".5", 0.5},
        {"no fraction digits", u"5.", 5.0},
        {"plus", u"+5", 5.0},
        {"minus", u"-5", -5.0},
        {"exponent", u"1e3", 1000.0},
        {"signed capital exponent", u"1.5E+3", 1500.0},
        {"negative exponent", u"25e-1", 2.5},
        {"underscore", u"1_000", 1000.0},
        {"underscores in every run", u"1_2.3_4e1_0", 12.34e10},
        {"negative zero", u"-0", -0.0},
        {"zero with a huge exponent", u"0e999999999999", 0.0},
        {"nearest double", u"2.675", 2.675},
        {"tie goes to even", u"9007199254740993", 9007199254740992.0}, // 2^53 + 1
        {"largest double", u"1.7976931348623157e308", max},
        {"smallest double", u"4.9e-324", smallest},
        {"just above half the smallest", u"3e-324", smallest},
        {"overflow", u"1e400", inf},
        {"negative overflow", u"-1e400", -inf},
        {"overflow near the limit", u"1.8e308", inf}, // from_chars reports it
        {"underflow", u"1e-400", 0.0},
        {"negative underflow", u"-1e-400", -0.0},
        {"underflow near the limit", u"-2e-324", -0.0}, // from_chars reports it
        {"exponent beyond 64 bits", u"1e999999999999999999999", inf},
        {"exponent 2^64", u"1e18446744073709551616", inf}, // 0 if wrapped to 64 bits
        {"negative exponent beyond 64 bits", u"-1e-999999999999999999999", -0.0},
        {"inf", u"inf", inf},
        {"Infinity", u"Infinity", inf},
        {"-INF", u"-INF", -inf},
        {"nan", u"nan", nan},
        {"-NaN", u"-NaN", -nan},
        {"full-width digits", u"\uFF11\uFF12", 12.0},
        {"Arabic-Indic digits", u"\u0661\u0662.\u0665", 12.5},
        {"digit outside the BMP", u"\U0001D7D9", 1.0}, // MATHEMATICAL DOUBLE-STRUCK DIGIT ONE
        {"zero outside the BMP", u"1\U000104A0", 10.0}, // OSMANYA DIGIT ZERO
        {"Unicode spaces around", u"\u3000\t12\u00A0\n", 12.0},
    };
    for (const ParseRow& row : rows)
        expect_parsed(row);
}

// Neither the length of the digits nor the exponent decides the size alone; they count together. A
// point, 5000 zeros and a 1 stand for 1e-5001, and the exponent 5011 brings that to 1e10. Judging
// either part out of range by itself would give 0 or inf.
TEST(ParseNumber, ReadsLongTextExactly)
{
    const QString zeros(5000, u'0');
    const QString many_zeros(100000, u'0');
    // Doubles are 2 apart just above 2^53, so this value lies midway between 9007199254740992 and
    // 9007199254740994. A single 1 after the thousand zeros moves it past the middle, so a reader
    // that dropped late digits would give the lower neighbour.
    const QString tie = u"9007199254740993."_s + QString(1000, u'0'); // 2^53 + 1
    const struct {
        const char* name;
        QString text;
        double expected;
    } rows[] = {
        {"5000 leading zeros underflow", u"0."_s + zeros + u"1"_s, 0.0},
        {"5000 leading zeros underflow, negative", u"-0."_s + zeros + u"1"_s, -0.0},
        {"5000 leading zeros and an exponent", u"0."_s + zeros + u"1e5011"_s, 1e10},
        {"400 trailing zeros overflow", u"1"_s + QString(400, u'0'), inf},
        {"5000 trailing zeros and an exponent", u"1"_s + zeros + u"e-5000"_s, 1.0},
        {"100000 trailing zeros overflow", u"1"_s + many_zeros, inf},
        {"100000 trailing zeros and an exponent", u"1"_s + many_zeros + u"e-99990"_s, 1e10},
        {"100000 significant digits", u"1234567890"_s.repeated(10000) + u"e-99991"_s,
         123456789.0123456789},
        {"exact tie with 1000 zeros", tie, 9007199254740992.0}, // still a tie: even
        {"a digit after 1000 zeros breaks the tie", tie + u"1"_s, 9007199254740994.0},
    };
    for (const auto& row : rows)
        expect_parsed({row.name, row.text, row.expected});
}

TEST(ParseNumber, RejectsEverythingElse)
{
    // An underscore is taken only between two digits: 1_000 reads, but not one at either end,
    // doubled, or next to the point or the e. White space is accepted around a number but not
    // inside it, and a comma is refused both as a decimal mark and between groups.
    const QStringView rows[] = {
        u"", u"   ", u".", u"+", u"-", u"e5", u"1e", u"1e+", u".e5", u"++1", u"+-1",
        u"1.2.3", u"1e5.5", u"1e5e5", u"12,5", u"1,000", u"1 000", u"1\u00A0000", u"0x10",
        u"1_", u"_1", u"1__0", u"1_.5", u"1._5", u"1_e5", u"1e_5", u"1e5_", u"infinit",
        u"infinityy", u"nana", u"nan(1)", u"in f", u"1inf", u"\u00B2", u"1\u00B2",
        u"\u216B", // ROMAN NUMERAL TWELVE is a number but no decimal digit
        u"\uFF11\uFF0C\uFF15", // full-width comma
        u"1\xD835", u"\xDFD9", // lone surrogates
        u"-+5", u"-+inf", u"+-inf",
        // letters whose low byte is an ASCII digit: U+0130 and U+0131 end in 0x30 and 0x31,
        // CYRILLIC SMALL LETTER IE U+0435 in 0x35
        u"1\u0130", u"\u0131", u"\u0435",
    };
    for (const QStringView text : rows) {
        // These rows have no name, so the text itself tells which one failed.
        SCOPED_TRACE(text.toString().toStdString());
        EXPECT_THROW(parse_number(text), InvalidNumber);
    }
}

TEST(ReadRounded, ReadsAndRoundsOrGivesNothing)
{
    // Each text as UTF-8 bytes and as a QString: both readers give the same.
    const struct {
        const char* name;
        // The bytes "\xff" "12" are written as two literals because a hex escape takes in all the
        // hex digits that follow it, here the 1 and the 2 as well.
        const char* text;
        // An empty optional stands for text that is no number. Overflow and nan are readable, so
        // they come back as values and not as nothing.
        std::optional<double> rounded;
    } rows[] = {
        {"readable", " 1_000.5 ", 1000.5},
        {"rounded", "142.857", 142.86},
        {"stored just below the half", "2.675", 2.67},
        {"a true tie goes to even", "0.125", 0.12},
        {"negative to zero keeps the sign", "-0.001", -0.0},
        {"white space of other kinds", "\t12\r\n", 12.0},
        {"digits of another script", "\u0661\u0662.5", 12.5},  // Arabic-Indic
        {"overflow", "1e400", inf},
        {"nan", "nan", nan},
        {"decimal comma", "12,5", std::nullopt},
        {"empty", "", std::nullopt},
        {"spaces only", "  ", std::nullopt},
        {"word", "abc", std::nullopt},
        {"bytes that are not UTF-8", "\xff" "12", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // fromUtf8 replaces a byte that is not UTF-8 with U+FFFD, so for that row this reader
        // meets a strange character and the other one the raw byte. Both have to refuse it.
        const std::optional<double> from_utf16 = read_rounded(QString::fromUtf8(row.text));
        const std::optional<double> from_utf8 = read_rounded_utf8(row.text);
        // Both results must match the row in having a value before the code below reads through
        // them; reading an empty optional is undefined.
        ASSERT_EQ(from_utf16.has_value(), row.rounded.has_value());
        ASSERT_EQ(from_utf8.has_value(), row.rounded.has_value());
        if (row.rounded) {
            EXPECT_TRUE(same_double(*from_utf16, *row.rounded));
            EXPECT_TRUE(same_double(*from_utf8, *row.rounded));
        }
    }
}

TEST(ReadRounded, EitherDecimalMarkForPercentages)
{
    // Here a comma is a decimal mark, unlike in parse_number, which throws on it. A text may hold
    // one mark of either kind: "10,5" and "21.5" read, but "1.000,5" has two and gives nothing. It
    // follows that "1,000" is one, not a thousand.
    const struct {
        const char* name;
        const char* text;
        std::optional<double> rounded;
    } rows[] = {
        {"decimal comma", "10,5", 10.5},
        {"decimal point", "21.5", 21.5},
        {"comma rounded as the point would be", "2,675", 2.67},  // stored just below the half
        {"negative comma keeps the sign", "-0,001", -0.0},
        {"whole number", "21", 21.0},
        {"a comma is no group separator", "1,000", 1.0},
        {"grouping with a point", "1.000,5", std::nullopt},
        {"two commas", "1,2,3", std::nullopt},
        {"a comma alone", ",", std::nullopt},
        {"word", "abc", std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<double> read = read_rounded_either_mark(QString::fromUtf8(row.text));
        ASSERT_EQ(read.has_value(), row.rounded.has_value());
        if (row.rounded) {
            EXPECT_TRUE(same_double(*read, *row.rounded));
        }
    }
}

// The same rounding seen twice, as a double and as text with groups: 999.999 carries to 1000.0 and
// to "1,000.00".
struct TwoDecimalsRow {
    const char* name;
    double value;
    double rounded;
    QStringView text;
};

// Both functions get the unrounded value, so rounding and formatting are tested apart and have to
// agree on every row.
void expect_two_decimals(const TwoDecimalsRow& row)
{
    SCOPED_TRACE(row.name);
    EXPECT_TRUE(same_double(round2(row.value), row.rounded));
    EXPECT_EQ(format_fixed2(row.value), row.text);
}

TEST(TwoDecimals, RoundTheStoredValue)
{
    // The double nearest to the written decimal decides, not the decimal itself. 0.015 is stored
    // slightly below the half, so it gives 0.01; multiplying by 100 first would land on exactly
    // 1.5, round to 2 and give 0.02. A negative value that rounds to zero keeps its minus in both
    // results, while NaN is written without a sign.
    const TwoDecimalsRow rows[] = {
        {"repeating fraction", 100 / 0.7, 142.86, u"142.86"},
        {"2.675 is stored below the half", 2.675, 2.67, u"2.67"},
        {"99.995 is stored above the half", 99.995, 100.0, u"100.00"},
        {"99.005 is stored below the half", 99.005, 99.0, u"99.00"},
        {"0.005 is stored above the half", 0.005, 0.01, u"0.01"},
        {"0.015 times 100 is 1.5 exactly", 0.015, 0.01, u"0.01"}, // stored below the half
        {"negative", -2.675, -2.67, u"-2.67"},
        {"negative to zero", -0.001, -0.0, u"-0.00"},
        {"negative zero", -0.0, -0.0, u"-0.00"},
        {"smallest double", smallest, 0.0, u"0.00"},
        {"whole", 30.0, 30.0, u"30.00"},
        {"grouped", 1234567.891, 1234567.89, u"1,234,567.89"},
        {"no separator below 1000", 999.99, 999.99, u"999.99"},
        {"carry into a new group", 999.999, 1000.0, u"1,000.00"},
        {"123456789.005 is stored below the half", 123456789.005, 123456789.0, u"123,456,789.00"},
        {"negative grouped", -1234.5, -1234.5, u"-1,234.50"},
        {"beyond 2^53", 1e16, 1e16, u"10,000,000,000,000,000.00"},
        {"beyond 64 bits", 0x1p100, 0x1p100, u"1,267,650,600,228,229,401,496,703,205,376.00"},
        {"inf", inf, inf, u"inf"},
        {"-inf", -inf, -inf, u"-inf"},
        {"nan", nan, nan, u"nan"},
        {"nan with the sign bit", -nan, -nan, u"nan"},
    };
    for (const TwoDecimalsRow& row : rows)
        expect_two_decimals(row);
}

TEST(TwoDecimals, ExactTiesGoToTheEvenDigit)
{
    // A double lies exactly midway between two cents only at an odd multiple of 1/8, such as 0.125
    // or 0.375. The even last digit wins: 12.5 cents go down to 12 and 37.5 go up to 38. Rounding
    // halves away from zero would turn 0.125 into 0.13.
    const TwoDecimalsRow rows[] = {
        {"0.125", 0.125, 0.12, u"0.12"},
        {"0.375", 0.375, 0.38, u"0.38"},
        {"0.625", 0.625, 0.62, u"0.62"},
        {"-0.125", -0.125, -0.12, u"-0.12"},
        {"1000.875", 1000.875, 1000.88, u"1,000.88"},
    };
    for (const TwoDecimalsRow& row : rows)
        expect_two_decimals(row);
}

TEST(TwoDecimals, ShowEveryDigitOfTheLargestDouble)
{
    QString text = format_fixed2(max);
    // chopped(3) below removes these three characters unseen, so any other ending would spoil the
    // groups.
    ASSERT_TRUE(text.endsWith(u".00"));
    const QStringList groups = text.chopped(3).split(u',');
    // 309 is a multiple of 3, so the first group is full as well and the loop below can ask for
    // three digits in each.
    ASSERT_EQ(groups.size(), 103); // 309 digits
    EXPECT_EQ(groups.front(), u"179");
    for (const QString& group : groups)
        EXPECT_EQ(group.size(), 3);
    // parse_number refuses commas, so they are taken out first. The groups were split off before
    // and keep their own text.
    EXPECT_TRUE(same_double(parse_number(text.remove(u',')), max));
}

TEST(FormatShortest, WritesTheFewestDigitsThatReadBack)
{
    // Values from 1e-4 up to but not including 1e16 are written out in place, with ".0" added to
    // whole ones; zero is too. Others get an exponent with a sign and at least two digits, and no
    // ".0": 1e16 is "1e+16" and 1e-5 is "1e-05".
    const struct {
        const char* name;
        double value;
        QStringView text;
    } rows[] = {
        {"whole", 30.0, u"30.0"},
        {"negative whole", -25.0, u"-25.0"},
        {"zero", 0.0, u"0.0"},
        {"negative zero", -0.0, u"-0.0"},
        {"two decimals", 33.33, u"33.33"},
        {"half", 0.5, u"0.5"},
        {"seventeen digits", 100 / 0.7, u"142.85714285714286"},
        {"sum error shows", 0.1 + 0.2, u"0.30000000000000004"},
        {"no separators", 1234567.891, u"1234567.891"},
        {"2.675", 2.675, u"2.675"},
        {"99.995", 99.995, u"99.995"},
        {"small negative", -0.001, u"-0.001"},
        {"smallest positional", 1e-4, u"0.0001"},
        {"just below 1e-4", std::nextafter(1e-4, 0.0), u"9.999999999999999e-05"},
        {"just below 1e16", 9999999999999998.0, u"9999999999999998.0"},
        {"1e16", 1e16, u"1e+16"},
        {"-1e16", -1e16, u"-1e+16"},
        {"scientific with decimals", 123e18, u"1.23e+20"},
        {"three exponent digits", 1.5e300, u"1.5e+300"},
        {"small", 1e-5, u"1e-05"},
        {"smallest double", smallest, u"5e-324"}, // 3e-324 and 4e-324 read back too; 5 is nearest
        {"largest double", max, u"1.7976931348623157e+308"},
        {"inf", inf, u"inf"},
        {"-inf", -inf, u"-inf"},
        {"nan", nan, u"nan"},
        {"nan with the sign bit", -nan, u"nan"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const QString text = format_shortest(row.value);
        EXPECT_EQ(text, row.text);
        // Reading the text back must give the same double, bar the non-finite rows: a NaN with the
        // sign bit is written as plain "nan", so its text does not carry the sign.
        if (std::isfinite(row.value)) {
            EXPECT_TRUE(same_double(parse_number(text), row.value));
        }
    }
}

TEST(FormatShortest, LimitAndExponentDigitsAreChoices)
{
    // The limit itself already takes an exponent: 1e16 is "1e+16" with limit 1e16 but is written
    // out with 1e17. The lower bound of 1e-4 does not move with it. The digit count is a minimum
    // filled with zeros, so exponent 7 with 3 gives "007", while 300 with 1 stays whole.
    const struct {
        const char* name;
        double value;
        double positional_limit;
        int min_exponent_digits;
        QStringView text;
    } rows[] = {
        {"at 1e16", 1e16, 1e16, 2, u"1e+16"},
        {"just below 1e16", std::nextafter(1e16, 0.0), 1e16, 2, u"9999999999999998.0"},
        {"1e16 below the settings limit", 1e16, 1e17, 1, u"10000000000000000.0"},
        {"at 1e17", 1e17, 1e17, 1, u"1e+17"},
        // 99999999999999984, which 16 digits already read back
        {"just below 1e17", std::nextafter(1e17, 0.0), 1e17, 1, u"99999999999999980.0"},
        {"at 1e-4", 1e-4, 1e17, 1, u"0.0001"},
        {"just below 1e-4", std::nextafter(1e-4, 0.0), 1e17, 1, u"9.999999999999999e-5"},
        {"one exponent digit", 2.5e-5, 1e17, 1, u"2.5e-5"},
        {"exponent longer than the minimum", -1e300, 1e17, 1, u"-1e+300"},
        {"padded exponent", 1.5e7, 1e3, 3, u"1.5e+007"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(format_shortest_finite(row.value, row.positional_limit,
                                         row.min_exponent_digits),
                  row.text);
    }
}

TEST(NumberInMark, EachFormWithEitherDecimalMark)
{
    constexpr auto fixed2 = NumberForm::fixed2;
    constexpr auto shortest = NumberForm::shortest;
    constexpr auto trimmed = NumberForm::shortest_trimmed;
    // No form writes group separators, which could be taken for the decimal mark: format_fixed2
    // gives "1,234,567.89", this gives "1234567,89". The trimmed form drops only a final ".0", so
    // 120.0 becomes "120" but 0.5 and 1e+20 lose nothing.
    const struct {
        const char* name;
        double value;
        NumberForm form;
        char mark;
        const char* text;
    } rows[] = {
        {"two decimals, comma", 1000, fixed2, ',', "1000,00"},
        {"two decimals, point", 1000, fixed2, '.', "1000.00"},
        {"rounded, no groups", 1234567.891, fixed2, ',', "1234567,89"},
        {"negative zero, two decimals", -0.0, fixed2, ',', "-0,00"},
        {"large value, two decimals", 0x1p100, fixed2, ',', "1267650600228229401496703205376,00"},
        {"shortest whole", 30, shortest, ',', "30,0"},
        {"shortest with decimals", 22.22, shortest, ',', "22,22"},
        {"negative zero, shortest", -0.0, shortest, ',', "-0,0"},
        {"large value, shortest", 1e16, shortest, ',', "1e+16"},
        {"small value, shortest", 1.5e-5, shortest, ',', "1,5e-05"},
        {"trimmed whole", 120, trimmed, '.', "120"},
        {"trimmed keeps decimals", -1.5, trimmed, ',', "-1,5"},
        {"trimmed keeps a zero before the point", 0.5, trimmed, ',', "0,5"},
        {"negative zero, trimmed", -0.0, trimmed, ',', "-0"},
        {"trimmed leaves an exponent alone", 1e20, trimmed, ',', "1e+20"},
        {"inf", inf, fixed2, ',', "inf"},
        {"nan", nan, shortest, ',', "nan"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(number_in_mark(row.value, row.form, row.mark), row.text);
        // Starts with text already in the line to show that the appending form adds to it and does
        // not overwrite it.
        std::string line = "x;";
        append_number_in_mark(line, row.value, row.form, row.mark);
        EXPECT_EQ(line, std::string("x;") + row.text);
    }
}

// Switches the C library locale for one test and back to "C" afterwards.
class ScopedLocale {
public:
    // setlocale returns null and changes nothing when the system lacks the locale, so the test has
    // to ask is_set before relying on it.
    explicit ScopedLocale(const char* name) : m_set(std::setlocale(LC_ALL, name) != nullptr) {}
    // Runs also when a failed ASSERT leaves the test early. It sets "C" and not the locale found
    // before, so two of these objects must not be nested.
    ~ScopedLocale() { std::setlocale(LC_ALL, "C"); }
    // The destructor of a copy would switch back to "C" while the first object is still in use.
    ScopedLocale(const ScopedLocale&) = delete;
    ScopedLocale& operator=(const ScopedLocale&) = delete;
    bool is_set() const { return m_set; }

private:
    bool m_set;
};

TEST(NumberText, DecimalCommaLocaleChangesNothing)
{
    // Needs a name: a temporary would be destroyed at the end of this statement and the checks
    // would run under "C".
    const ScopedLocale locale("es_ES.UTF-8");
    // Without this stop a missing locale would go unnoticed, as the checks below hold under "C"
    // too.
    ASSERT_TRUE(locale.is_set()) << "LOCPATH must name the locale built by tarvello_test_locale";
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    // strtod and printf follow this locale. Here strtod would stop at the point and read "2.675"
    // as 2, and printf would write a comma, so code resting on them would fail these checks.
    EXPECT_TRUE(same_double(parse_number(u"1_234.5e-1"), 123.45));
    EXPECT_TRUE(same_double(parse_number(u"2.675"), 2.675));
    // The locale must not make its own decimal comma acceptable either.
    EXPECT_THROW(parse_number(u"12,5"), InvalidNumber);
    EXPECT_TRUE(same_double(round2(2.675), 2.67));
    EXPECT_EQ(format_fixed2(1234567.891), u"1,234,567.89");
    EXPECT_EQ(format_shortest(0.5), u"0.5");
    EXPECT_EQ(format_shortest(1.5e300), u"1.5e+300");
}

} // namespace
