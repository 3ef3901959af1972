// The settings file: its exact bytes, what a field shows for each stored value, and how
// hand-edited and damaged files are read. How saves write the file: settings_save_test.

#include "settings/settings.h"

#include "settings/settings_fixture.h"
#include "support/qt_printers.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <optional>
#include <ostream>

namespace tarvello {
namespace {

// Shared by the tables below for values that have no JSON number form; the expected texts spell
// them differently in the file ("Infinity") and in a field ("Inf").
constexpr double inf = std::numeric_limits<double>::infinity();
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

#ifdef Q_OS_WIN
// The byte comparisons build their expected text from this, since saved files are expected to use
// the platform's line ending. Being a QByteArray, it also turns the + chains with plain string
// literals into QByteArray concatenation.
const QByteArray line_break("\r\n");
#else
const QByteArray line_break("\n");
#endif

// The field texts for comision, iva and descuento.
using Fields = std::array<std::optional<QString>, 3>;

// Gathers the three texts in the fixed order comision, iva, descuento, so one comparison covers
// them all. An absent optional means the member gave no usable text, which differs from an empty
// string stored in the file.
Fields fields(const LoadedSettings& loaded)
{
    return {loaded.comision, loaded.iva, loaded.descuento};
}

// Needs no file: the rows go straight to the function that turns a stored value into the text of a
// field.
TEST(FormatFieldValue, ShowsEachKindOfValue)
{
    struct Row {
        const char* name;
        // Takes a double, the digits of an integer or a string, and the kind decides the text:
        // 30.0 shows as "30.0", while the integer digits "30" show without a point.
        StoredValue value;
        QString text;
    };
    // The nextafter rows pin the exact limits of positional notation: 1e-4 is inside, 1e17 is
    // outside. Doubles just under 1e17 are 16 apart, so the neighbour is 99999999999999984; its
    // shortest digits that read back the same are 9999999999999998, padded with a zero to the full
    // length. Negative zero keeps its sign, NaN loses it.
    const Row rows[] = {
        {"whole", 30.0, QStringLiteral("30.0")},
        {"fraction", 12.34, QStringLiteral("12.34")},
        {"zero", 0.0, QStringLiteral("0.0")},
        {"negative zero", -0.0, QStringLiteral("-0.0")},
        {"just below 1e17 positional", std::nextafter(1e17, 0.0),
         QStringLiteral("99999999999999980.0")},
        {"1e16 still positional", 1e16, QStringLiteral("10000000000000000.0")},
        {"1e17 scientific", 1e17, QStringLiteral("1e+17")},
        {"-1e17 scientific", -1e17, QStringLiteral("-1e+17")},
        {"1e-4 positional", 1e-4, QStringLiteral("0.0001")},
        {"just below 1e-4 scientific", std::nextafter(1e-4, 0.0),
         QStringLiteral("9.999999999999999e-5")},
        {"small scientific", 2.5e-5, QStringLiteral("2.5e-5")},
        {"infinity", inf, QStringLiteral("Inf")},
        {"negative infinity", -inf, QStringLiteral("-Inf")},
        {"NaN", nan, QStringLiteral("NaN")},
        {"negative NaN", -nan, QStringLiteral("NaN")},
        {"integer", IntegerDigits{QStringLiteral("30")}, QStringLiteral("30")},
        {"negative integer beyond 64 bits", IntegerDigits{QStringLiteral("-9223372036854775809")},
         QStringLiteral("-9223372036854775809")},
        {"string", QStringLiteral("abc"), QStringLiteral("abc")},
        {"empty string", QString(), QString()},
    };
    for (const Row& row : rows) {
        // Adds the row's name to a failure message, which would otherwise show only the shared
        // line in the loop. The checks are EXPECTs, so a failing row does not hide the ones after
        // it.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(format_field_value(row.value), row.text);
    }
}

TEST_F(SettingsFile, SavesTheExampleFileAndReadsItBack)
{
    // Fixes the layout to the byte: four spaces of indentation, the members in this order, a
    // fraction even on whole numbers, and no line break after the closing brace.
    const QByteArray expected = "{" + line_break + "    \"comision\": 30.0," + line_break
                                + "    \"iva\": 21.0," + line_break
                                + "    \"descuento\": 0.0" + line_break + "}";
    EXPECT_EQ(settings_file_text({30, 21, 0}), expected);

    // A longer hand-edited file is replaced whole: its other members are not kept.
    write_file(settings_file_name,
               "{\"nota\": \"" + QByteArray(200, 'x') + "\", \"comision\": 1, \"iva\": 2, "
                                                        "\"descuento\": 3}");
    save_settings({30, 21, 0});
    // The old file holds over 200 bytes and the new text far fewer, so a save that wrote over the
    // start without cutting off the rest would leave a tail and fail here.
    EXPECT_EQ(read_file(settings_file_name), expected);

    const LoadedSettings loaded = load_settings();
    EXPECT_FALSE(loaded.file_missing);
    EXPECT_EQ(loaded.problem, QString());
    // The fields show "30.0" and not "30" because the saved text has the point, which makes the
    // value read back a double and not an integer.
    EXPECT_EQ(fields(loaded), (Fields{QStringLiteral("30.0"), QStringLiteral("21.0"),
                                      QStringLiteral("0.0")}));
}

// Checks each value in three places: the generated text, the bytes on disk and the fields after
// loading.
TEST_F(SettingsFile, ValuesSurviveSaveAndLoad)
{
    struct Row {
        const char* name;
        Percentages values;
        // The number texts alone, in the order comision, iva, descuento; the loop puts the layout
        // around them.
        std::array<const char*, 3> in_file;
        Fields shown;
    };
    // File and field notations differ on purpose in the expectations: 1e16 is "1e+16" in the file
    // but positional in the field, and 2.5e-5 has a two-digit exponent only in the file. The sum
    // 0.1 + 0.2 needs 17 digits to read back as the same double, so rounding anywhere on the way
    // would show.
    const Row rows[] = {
        {"signed zero and non-finite", {-0.0, nan, -inf}, {"-0.0", "NaN", "-Infinity"},
         {QStringLiteral("-0.0"), QStringLiteral("NaN"), QStringLiteral("-Inf")}},
        {"scientific in the file sooner than in the field", {1e16, 2.5e-5, inf},
         {"1e+16", "2.5e-05", "Infinity"},
         {QStringLiteral("10000000000000000.0"), QStringLiteral("2.5e-5"), QStringLiteral("Inf")}},
        {"shortest digits", {12.34, 0.1 + 0.2, -1e17}, {"12.34", "0.30000000000000004", "-1e+17"},
         {QStringLiteral("12.34"), QStringLiteral("0.30000000000000004"),
          QStringLiteral("-1e+17")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray text = settings_file_text(row.values);
        EXPECT_EQ(text, "{" + line_break + "    \"comision\": " + row.in_file[0] + "," + line_break
                            + "    \"iva\": " + row.in_file[1] + "," + line_break
                            + "    \"descuento\": " + row.in_file[2] + line_break + "}");

        save_settings(row.values);
        // The saved bytes must equal what settings_file_text returns, so other tests can use that
        // function as the expected content of a file.
        EXPECT_EQ(read_file(settings_file_name), text);
        const LoadedSettings loaded = load_settings();
        EXPECT_EQ(loaded.problem, QString());
        // Comparing texts instead of doubles lets the NaN row pass, as NaN is unequal to itself,
        // and tells -0.0 from 0.0, which compare equal as numbers.
        EXPECT_EQ(fields(loaded), row.shown);
    }
}

TEST_F(SettingsFile, ReadsHandEditedFiles)
{
    struct Row {
        const char* name;
        QByteArray contents;
        Fields shown;
    };
    // The spelling decides the kind: -0 is an integer and shows "0", -0.0 is a double and keeps
    // its sign, and 1E2 is a double because of its exponent, showing "100.0". Integers keep their
    // digits at any length. Only top-level members count, and for a repeated one the last value
    // wins, so the first iva, an object, causes no problem. The smallest double, written 4.9e-324,
    // shows its shortest digits, 5e-324.
    const Row rows[] = {
        {"integers, -0 being the integer zero",
         R"({"comision": 30, "iva": 21, "descuento": -0})",
         {QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0")}},
        {"other order and other members",
         R"({"x": [1, {}], "descuento": 5.5, "iva": 21.0, "y": {"comision": 1},
             "comision": 30.46})",
         {QStringLiteral("30.46"), QStringLiteral("21.0"), QStringLiteral("5.5")}},
        {"members of nested objects after the top-level ones",
         R"({"comision": 30, "iva": 21, "descuento": 0,
             "anterior": {"comision": 1, "iva": 2, "descuento": 3}, "lista": [{"iva": 4}]})",
         {QStringLiteral("30"), QStringLiteral("21"), QStringLiteral("0")}},
        {"repeated member counts last",
         R"({"comision": 1, "iva": {}, "descuento": 3, "comision": 4.5, "iva": 2})",
         {QStringLiteral("4.5"), QStringLiteral("2"), QStringLiteral("3")}},
        {"NaN and infinities", R"({"comision": NaN, "iva": Infinity, "descuento": -Infinity})",
         {QStringLiteral("NaN"), QStringLiteral("Inf"), QStringLiteral("-Inf")}},
        {"CR LF, tabs and a final line break",
         "{\r\n\t\"comision\" :30.0,\r\n\"iva\":\t21.5 ,\r\n  \"descuento\":  -0.0\r\n}\r\n",
         {QStringLiteral("30.0"), QStringLiteral("21.5"), QStringLiteral("-0.0")}},
        {"strings as they stand", R"({"comision": "12,5", "iva": "", "descuento": " \u00e9 "})",
         {QStringLiteral("12,5"), QString(), QStringLiteral(" \u00e9 ")}},
        {"exponents and huge integers",
         R"({"comision": 1E2, "iva": 18446744073709551615, "descuento": -9223372036854775808})",
         {QStringLiteral("100.0"), QStringLiteral("18446744073709551615"),
          QStringLiteral("-9223372036854775808")}},
        {"integers of any length keep their digits",
         R"({"comision": 9223372036854775808, "iva": 1234567890123456789012345678901234567890,
             "descuento": -9223372036854775809})",
         {QStringLiteral("9223372036854775808"),
          QStringLiteral("1234567890123456789012345678901234567890"),
          QStringLiteral("-9223372036854775809")}},
        {"beyond the double range is infinite",
         R"({"comision": 1e999, "iva": 1.8e308, "descuento": -1e400})",
         {QStringLiteral("Inf"), QStringLiteral("Inf"), QStringLiteral("-Inf")}},
        {"below the double range is zero, with its sign",
         R"({"comision": 1e-999, "iva": -1e-400, "descuento": 4.9e-324})",
         {QStringLiteral("0.0"), QStringLiteral("-0.0"), QStringLiteral("5e-324")}},
        {"largest double and the first number past it", // 1.7976931348623158e308 is the half-way point
         R"({"comision": 1.7976931348623157e308, "iva": 1.7976931348623159e308, "descuento": 0})",
         {QStringLiteral("1.7976931348623157e+308"), QStringLiteral("Inf"), QStringLiteral("0")}},
        {"out-of-range numbers in other members",
         R"({"x": 1e999, "y": [-1e400, {"z": 123456789012345678901234567890e999}],
             "comision": 1, "iva": 2, "descuento": 3})",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"byte order mark", "\xef\xbb\xbf{\"comision\": 1, \"iva\": 2, \"descuento\": 3}",
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
        {"escapes, a surrogate pair and NUL",
         R"({"comision": "a\"b\\c\/d\b\f\n\r\t", "iva": "\ud83d\ude00 \u00E9", "descuento": "\u0000x"})",
         {QStringLiteral("a\"b\\c/d\b\f\n\r\t"), QStringLiteral("\U0001F600 \u00e9"),
          QString(QChar(u'\0')) + u'x'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        write_file(settings_file_name, row.contents);
        const LoadedSettings loaded = load_settings();
        EXPECT_FALSE(loaded.file_missing);
        // Oddities outside the three members, such as 1e999 in an unrelated one, must not raise a
        // problem either.
        EXPECT_EQ(loaded.problem, QString());
        EXPECT_EQ(fields(loaded), row.shown);
    }
}

TEST_F(SettingsFile, ReportsAnUnusableFileInOneLineAndKeepsTheReadableValues)
{
    struct Row {
        const char* name;
        std::optional<QByteArray> contents; // none: data.json is a directory
        // Being a regular expression, it needs its literal parentheses escaped, and the four
        // backslashes before u in the source match a single one in the message.
        const char* problem; // a pattern; ".+" stands for the system's words
        // All three are absent after a syntax error, even when comision was readable before it, as
        // in the trailing comma row. When the JSON is valid and only a member is missing or of the
        // wrong type, the others keep their texts.
        Fields shown;
    };
    // Columns count from 1 and point at the first character that does not fit. In {"comision": 01}
    // the 0 stands at column 14 and is a complete number, so the 1 at column 15 is reported. For
    // an unclosed string it is the position just past the end: 16 characters give column 17. The
    // 100000 open brackets check that deep nesting ends in a message and not in an exhausted
    // stack.
    const Row rows[] = {
        {"directory", std::nullopt, "data.json: no se puede abrir: es una carpeta", {}},
        {"empty", "", "data.json: no es JSON válido: línea 1, columna 1: .+", {}},
        {"trailing comma", "{\n  \"comision\": 30,\n}",
         "data.json: no es JSON válido: línea 3, columna 1: .+", {}},
        {"several errors", "// note\n{\"comision\": 30, \"iva\": 21, \"descuento\": 0}",
         "data.json: no es JSON válido: línea 1, columna 1: .+", {}},
        {"nested too deeply", "{\"comision\": " + QByteArray(100000, '['),
         "data.json: no es JSON válido: .+", {}},
        {"CR LF and a lone CR each end a line", "{\r\n\"comision\": 30,\r  ]",
         "data.json: no es JSON válido: línea 3, columna 3: se esperaba el nombre de un miembro entre comillas dobles",
         {}},
        {"numbers JSON does not have", R"({"comision": 01})",
         "data.json: no es JSON válido: línea 1, columna 15: se esperaba ',' o '}' tras el miembro",
         {}},
        {"a bare point", R"([.5])", "data.json: no es JSON válido: línea 1, columna 2: se esperaba un valor",
         {}},
        {"an empty exponent", R"([1e+])",
         "data.json: no es JSON válido: línea 1, columna 5: se esperaba un dígito en el exponente", {}},
        {"an unclosed string", "{\"comision\": \"30",
         "data.json: no es JSON válido: línea 1, columna 17: la cadena no está cerrada", {}},
        {"a short \\u escape", R"(["\u12"])",
         "data.json: no es JSON válido: línea 1, columna 7: se esperaban cuatro dígitos hexadecimales tras \\\\u",
         {}},
        {"text after the object", R"({"comision": 1, "iva": 2, "descuento": 3} x)",
         "data.json: no es JSON válido: línea 1, columna 43: texto de más tras el valor", {}},
        {"a number", "30", "data.json: no es un objeto JSON \\(hay un número\\)", {}},
        {"a huge number", "-1e999", "data.json: no es un objeto JSON \\(hay un número\\)", {}},
        {"an array", "[30, 21, 0]", "data.json: no es un objeto JSON \\(hay un array\\)", {}},
        {"a missing member", R"({"comision": 30, "descuento": 0})",
         "data.json: falta \"iva\"",
         {QStringLiteral("30"), std::nullopt, QStringLiteral("0")}},
        {"an object, a boolean and null",
         R"({"comision": {"valor": 30}, "iva": true, "descuento": null})",
         "data.json: \"comision\" no es ni un número ni una cadena \\(hay un objeto\\); "
         "\"iva\" no es ni un número ni una cadena \\(hay un booleano\\); "
         "\"descuento\" no es ni un número ni una cadena \\(hay null\\)",
         {}},
        {"one bad value among good ones", R"({"comision": 30, "iva": [21], "descuento": 0.5})",
         "data.json: \"iva\" no es ni un número ni una cadena \\(hay un array\\)",
         {QStringLiteral("30"), std::nullopt, QStringLiteral("0.5")}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The first row leaves a directory named data.json, and no file could be written under
        // that name while it stands.
        clear();
        // Tests whether contents are present, not whether they are empty: the row with "" still
        // writes a file of zero bytes.
        if (row.contents)
            write_file(settings_file_name, *row.contents);
        else
            ASSERT_TRUE(QDir().mkdir(settings_file_name));

        const LoadedSettings loaded = load_settings();
        // A file that exists but cannot be used is not a missing one; the two cases are reported
        // apart.
        EXPECT_FALSE(loaded.file_missing);
        const QRegularExpression problem(
            QRegularExpression::anchoredPattern(QString::fromUtf8(row.problem)));
        // The pattern is anchored at both ends, so a second error or extra words in the message
        // fail the match.
        EXPECT_TRUE(problem.match(loaded.problem).hasMatch()) << loaded.problem.toStdString();
        // Checked separately because a pattern with ".+" leaves part of the wording open.
        EXPECT_FALSE(loaded.problem.contains(u'\n') || loaded.problem.contains(u'\r'))
            << loaded.problem.toStdString();
        EXPECT_EQ(fields(loaded), row.shown);
    }
}

TEST_F(SettingsFile, MissingFileIsToldApart)
{
    // Nothing has been written yet in this test, so there is no settings file to find.
    EXPECT_TRUE(load_settings().file_missing);

    // A link to nothing leaves no file to read either; a save creates the one it names.
    ASSERT_TRUE(QFile::link(QStringLiteral("nowhere.json"), settings_file_name));
    const LoadedSettings loaded = load_settings();
    EXPECT_TRUE(loaded.file_missing);
    // A missing file is told by the flag alone, with no problem text and all three fields absent.
    EXPECT_EQ(loaded.problem, QString());
    EXPECT_EQ(fields(loaded), Fields{});
}

} // namespace
} // namespace tarvello
