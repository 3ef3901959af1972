/*
 * Parses a whole text as JSON in one forward pass, keeping the root's kind and text and the
 * members of a top-level object, while deeper values are checked and dropped. read_json() runs a
 * Parser, whose value() picks a method by the first byte and recurses through sequence() and
 * member(). The methods share one position, and each relies on its caller having skipped the space
 * before its part. The first error throws a SyntaxError with that position, which read_json()
 * turns into a document holding just a located message. Numbers stay as text, so nothing is
 * rounded here.
 */
#include "settings/json_reader.h"

#include <QLatin1StringView>

#include <cstddef>
#include <optional>

namespace tarvello {

namespace {

// Bounds the recursion of value(), so deeply nested input ends in a syntax error instead of
// exhausting the stack. The root has depth 0, so 1000 nested brackets are accepted and the 1001st
// is refused.
constexpr int deepest_nesting = 1000;

// Where the text stops being JSON and what was found there.
struct SyntaxError {
    qsizetype offset;
    // Points at a string literal, so it stays valid while the throw unwinds the parser.
    const char* what;  // UTF-8
};

bool is_digit(char c)
{
    return c >= '0' && c <= '9';
}

// Nothing for a byte that is not a hexadecimal digit, including the NUL that peek() gives at the
// end of the text.
std::optional<char16_t> hex_digit_value(char c)
{
    if (is_digit(c))
        return static_cast<char16_t>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<char16_t>(c - 'a' + 10);
    if (c >= 'A' && c <= 'F')
        return static_cast<char16_t>(c - 'A' + 10);
    return std::nullopt;
}

// A recursive descent over the text; every method starts at the first byte of its part and
// leaves position after it.
class Parser {
public:
    explicit Parser(QByteArrayView text) : text_(text) {}

    JsonDocument document()
    {
        JsonDocument document;
        if (text_.startsWith("\xef\xbb\xbf"))
            position_ = 3;
        skip_space();
        document.root = value(0, &document.members);
        skip_space();
        // value() stops after the first complete value, so this is what refuses "1 2", and also
        // "01", where number() takes just the "0".
        if (position_ != text_.size())
            fail("texto de más tras el valor");
        return document;
    }

private:
    [[noreturn]] void fail(const char* what) const
    {
        throw SyntaxError{position_, what};
    }

    // NUL stands for the end, so callers can test a byte without a bounds check; string() asks
    // at_end() instead, because a NUL may also be in the text.
    char peek() const { return position_ < text_.size() ? text_[position_] : '\0'; }

    bool at_end() const { return position_ >= text_.size(); }

    bool consume(char c)
    {
        if (at_end() || text_[position_] != c)
            return false;
        ++position_;
        return true;
    }

    bool consume(QLatin1StringView word)
    {
        if (!text_.sliced(position_).startsWith(QByteArrayView(word.data(), word.size())))
            return false;
        position_ += word.size();
        return true;
    }

    void skip_space()
    {
        while (!at_end() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            ++position_;
    }

    // The members of a top-level object go to members; nested values are only checked.
    JsonValue value(int depth, std::map<QByteArray, JsonValue>* members)
    {
        const char c = peek();
        if ((c == '{' || c == '[') && depth == deepest_nesting)
            fail("anidado a demasiada profundidad");
        if (c == '{') {
            sequence('}', "se esperaba ',' o '}' tras el miembro",
                     [&] { member(depth + 1, members); });
            return {JsonValue::Kind::object, {}};
        }
        if (c == '[') {
            // Elements get no map, so objects inside an array, even a top-level one, leave the
            // document's members empty.
            sequence(']', "se esperaba ',' o ']' tras el elemento",
                     [&] { value(depth + 1, nullptr); });
            return {JsonValue::Kind::array, {}};
        }
        if (c == '"')
            return {JsonValue::Kind::string, string()};
        if (consume(QLatin1StringView("true")) || consume(QLatin1StringView("false")))
            return {JsonValue::Kind::boolean, {}};
        if (consume(QLatin1StringView("null")))
            return {JsonValue::Kind::null, {}};
        // Any other byte lands here too, and number() reports it as a missing value.
        return {JsonValue::Kind::number, number()};
    }

    // The elements of an array or the members of an object, from the opening bracket to
    // the closing one.
    template <typename Element>
    void sequence(char closing, const char* expected_after_element, Element element)
    {
        ++position_;
        skip_space();
        if (consume(closing))
            return;
        for (;;) {
            element();
            skip_space();
            if (consume(closing))
                return;
            if (!consume(','))
                fail(expected_after_element);
            // Goes back to element() without testing for the closing bracket, so a trailing comma
            // fails: "[1,]" looks for a value at "]".
            skip_space();
        }
    }

    void member(int depth, std::map<QByteArray, JsonValue>* members)
    {
        if (peek() != '"')
            fail("se esperaba el nombre de un miembro entre comillas dobles");
        const QString name = string();
        skip_space();
        if (!consume(':'))
            fail("se esperaba ':' tras el nombre del miembro");
        skip_space();
        const JsonValue found = value(depth, nullptr);
        if (members)
            members->insert_or_assign(name.toUtf8(), found);
    }

    QString string()
    {
        ++position_; // "
        QString decoded;
        qsizetype run_start = position_; // bytes taken as they stand since the last escape
        for (;;) {
            if (at_end())
                fail("la cadena no está cerrada");
            const char c = text_[position_];
            if (c != '"' && c != '\\') {
                ++position_;
                continue;
            }
            // Decodes the whole run at once, so a character of several bytes is never split.
            // Looking for the quote and backslash byte by byte is sound because UTF-8 uses no
            // ASCII byte inside a longer sequence.
            decoded += QString::fromUtf8(text_.sliced(run_start, position_ - run_start));
            ++position_;
            if (c == '"')
                return decoded;
            decoded += escape();
            run_start = position_;
        }
    }

    // The character of the escape after a backslash.
    QChar escape()
    {
        const char c = peek();
        ++position_;
        switch (c) {
        case '"':
        case '\\':
        case '/':
            return QLatin1Char(c);
        case 'b':
            return u'\b';
        case 'f':
            return u'\f';
        case 'n':
            return u'\n';
        case 'r':
            return u'\r';
        case 't':
            return u'\t';
        case 'u': {
            char16_t unit = 0;
            for (int i = 0; i < 4; ++i, ++position_) {
                const std::optional<char16_t> digit = hex_digit_value(peek());
                if (!digit)
                    fail("se esperaban cuatro dígitos hexadecimales tras \\u");
                unit = static_cast<char16_t>(unit * 16 + *digit);
            }
            return QChar(unit);
        }
        default:
            // Steps back so the error points at the byte after the backslash, or at the end of the
            // text if nothing follows it.
            --position_;
            fail("se esperaba un escape tras la barra invertida");
        }
    }

    // Checks a number's text, or one of the words NaN, Infinity and -Infinity, and returns it.
    QString number()
    {
        const qsizetype start = position_;
        // The words go before the sign is consumed, or "-Infinity" would fail as a minus without
        // digits.
        if (consume(QLatin1StringView("NaN")) || consume(QLatin1StringView("Infinity"))
            || consume(QLatin1StringView("-Infinity")))
            return QString::fromLatin1(text_.sliced(start, position_ - start));
        consume('-');
        if (!is_digit(peek())) {
            // Reports the place where the value should start, not the byte after a lone minus.
            position_ = start;
            fail("se esperaba un valor");
        }
        // A leading zero stands alone as the integer part; otherwise the digit just checked
        // guarantees that skip_digits() advances.
        if (!consume('0'))
            skip_digits();
        if (consume('.') && !skip_digits())
            fail("se esperaba un dígito tras el punto decimal");
        if (consume('e') || consume('E')) {
            if (!consume('+'))
                consume('-');
            if (!skip_digits())
                fail("se esperaba un dígito en el exponente");
        }
        return QString::fromLatin1(text_.sliced(start, position_ - start));
    }

    bool skip_digits()
    {
        const qsizetype start = position_;
        while (is_digit(peek()))
            ++position_;
        return position_ != start;
    }

    QByteArrayView text_;
    qsizetype position_ = 0;
};

// The error's place as "línea L, columna C".
QString location(QByteArrayView text, qsizetype offset)
{
    qsizetype line = 1;
    qsizetype line_start = 0;
    for (qsizetype i = 0; i < offset; ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 >= text.size() || text[i + 1] != '\n'))) {
            ++line;
            line_start = i + 1;
        }
    }
    return QStringLiteral("línea %1, columna %2").arg(line).arg(offset - line_start + 1);
}

} // namespace

JsonDocument read_json(QByteArrayView text)
{
    try {
        return Parser(text).document();
    } catch (const SyntaxError& error) {
        // Starts from a fresh document, so members read before the error are not returned.
        JsonDocument failed;
        failed.error = location(text, error.offset) + QLatin1StringView(": ") + QString::fromUtf8(error.what);
        return failed;
    }
}

} // namespace tarvello
