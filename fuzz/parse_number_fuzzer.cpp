// Any bytes, read as UTF-8 and as UTF-16 text, through parse_number. Besides never
// crashing, its answer must agree with a second reading made another way: the grammar
// checked by a POSIX regular expression and the value read by strtod in the C locale.

#include "core/number_text.h"

#include <QChar>
#include <QString>
#include <QStringView>

#include <bit>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <locale.h>
#include <regex.h>

namespace {

// Unicode digits as ASCII digits, Unicode spaces as " ", every other character that no
// number holds as "?"; a lone surrogate is no character at all, so it is "?" too.
std::string ascii_form(QStringView text)
{
    std::string ascii;
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text[i].unicode(), text[i + 1].unicode());
            ++i;
        }
        if (QChar::isDigit(c))
            ascii += static_cast<char>('0' + QChar::digitValue(c));
        else if (QChar::isSpace(c))
            ascii += ' ';
        else if (c > 0x20 && c < 0x7f)
            ascii += static_cast<char>(c);
        else
            ascii += '?';
    }
    return ascii;
}

// Without the surrounding spaces and without every "_" that stands alone between digits.
std::string plain_form(const std::string& ascii)
{
    const std::size_t first = ascii.find_first_not_of(' ');
    if (first == std::string::npos)
        return {};
    const std::string text = ascii.substr(first, ascii.find_last_not_of(' ') - first + 1);
    const auto digit = [&](std::size_t i) { return text[i] >= '0' && text[i] <= '9'; };
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '_' && i > 0 && i + 1 < text.size() && digit(i - 1) && digit(i + 1))
            continue;
        plain += text[i];
    }
    return plain;
}

bool is_number(const std::string& plain)
{
    static const regex_t grammar = [] {
        regex_t compiled;
        const int failed = regcomp(&compiled,
                                   "^[+-]?(inf|infinity|nan|"
                                   "([0-9]+(\\.[0-9]*)?|\\.[0-9]+)([eE][+-]?[0-9]+)?)$",
                                   REG_EXTENDED | REG_ICASE | REG_NOSUB);
        if (failed)
            std::abort();
        return compiled;
    }();
    return regexec(&grammar, plain.c_str(), 0, nullptr, 0) == 0;
}

double strtod_c(const std::string& plain)
{
    static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return strtod_l(plain.c_str(), nullptr, c_locale);
}

bool same_double(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

[[noreturn]] void disagree(const char* what, const std::string& plain)
{
    std::fprintf(stderr, "parse_number %s for \"%s\"\n", what, plain.c_str());
    std::abort();
}

void check(QStringView text)
{
    std::optional<double> answer;
    try {
        answer = tarvello::parse_number(text);
    } catch (const tarvello::InvalidNumber&) {
    }
    // The ASCII form holds no NUL, so the C functions see all of it.
    const std::string plain = plain_form(ascii_form(text));
    const bool number = is_number(plain);
    if (!answer && number)
        disagree("rejects a number", plain);
    if (answer && !number)
        disagree("accepts no number", plain);
    if (answer && !same_double(*answer, strtod_c(plain)))
        disagree("differs from strtod", plain);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const char* bytes = reinterpret_cast<const char*>(data);
    check(QString::fromUtf8(bytes, static_cast<qsizetype>(size)));

    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    check(QStringView(units));
    return 0;
}
