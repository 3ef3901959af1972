// The small rules under the readers: column letters, numbers and dates as workbooks store
// them, which number formats show dates, and how a sheet is chosen.

#include "workbook/date_serial.h"
#include "workbook/sheet_choice.h"
#include "workbook/xlsx_parts.h"
#include "workbook/workbook_error.h"
#include "workbook/xlsx_styles.h"
#include "workbook/xml_number.h"

#include <gtest/gtest.h>

namespace tarvello::workbook {
namespace {

// There is no digit for zero, so Z is followed by AA and not by A0. 702 = 26*26 + 26 gives ZZ, and
// 16384 = 24*676 + 6*26 + 4 gives XFD. Column 0 stands for no column and yields an empty string.
TEST(ColumnLetters, CountInBase26WithoutZero)
{
    const struct {
        std::uint64_t column;
        const char* letters;
    } cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"},
                 {16384, "XFD"}, {0, ""}};
    for (const auto& row : cases) {
        SCOPED_TRACE(row.column);
        EXPECT_EQ(column_letters(row.column), row.letters);
    }
}

TEST(Where, NamesSheetRowAndColumnOnOneLine)
{
    EXPECT_EQ(where("Tarifa", 12, 3), "hoja \"Tarifa\", fila 12, columna C");
    EXPECT_EQ(where("Tarifa", 12), "hoja \"Tarifa\", fila 12");
    // The line feed in the sheet name is shown as the four characters \x0A, which keeps a message
    // on one line whatever the sheet is called.
    EXPECT_EQ(where("dos\nlíneas"), "hoja \"dos\\x0Alíneas\"");
}

// "0x10", "inf" and "nan" would pass strtod, and 1e400 is well formed but overflows a double; all
// must give no value. Outer spaces and a leading plus are accepted.
TEST(XmlNumber, RefusesWhatIsNotAFiniteDecimal)
{
    for (const char* text : {"", " ", "abc", "1,5", "1.5.2", "0x10", "inf", "-inf", "nan", "1e400", "--1", "1 2", "+"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(xml_number(text).has_value());
    }
    EXPECT_EQ(xml_number(" +12.5 "), 12.5);
    EXPECT_EQ(xml_number(".5"), 0.5);
}

TEST(DateSerial, CountsDaysFrom18991230)
{
    const struct {
        const char* text;
        double serial;
    } dates[] = {
        {"1899-12-31", 1}, {"1900-03-01", 61}, {"2026-01-15", 46037}, {"1904-01-01", 1462},
        {"2000-02-29", 36585}, {"2026-01-15T18:00:00", 46037.75}, {"1900-03-01T12:00:00.5", 61 + 43200.5 / 86400},
    };
    for (const auto& row : dates) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(iso_date_serial(row.text), row.serial);
    }
    // Days are checked against their month and year (2026 is no leap year, April has 30 days), and
    // the fields need their full width and year-first order.
    for (const char* bad : {"", "2026-13-01", "2026-02-29", "2026-04-31", "2026-1-15", "2026-01-15T25", "15/01/2026"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(iso_date_serial(bad).has_value());
    }
    // Durations come out in days: 10.5 h / 24 = 0.4375, and a leading minus negates the whole. A
    // "P" with no parts, an unknown unit and a unit without digits are refused.
    EXPECT_EQ(iso_duration_days("PT10H30M00S"), 0.4375);
    EXPECT_EQ(iso_duration_days("P1DT12H"), 1.5);
    EXPECT_EQ(iso_duration_days("-PT6H"), -0.25);
    for (const char* bad : {"", "P", "10:30", "PT10X", "PTH"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(iso_duration_days(bad).has_value());
    }
}

// The letters d, m, y, h and s count only where they are tokens. "[h]" and "[ss]" are elapsed time
// and do count, while "[Red]" and a currency or locale tag are brackets to skip, though "Red" has
// a d.
TEST(DateFormats, TokensOutsideQuotesEscapesAndBrackets)
{
    const struct {
        const char* code;
        bool date;
    } cases[] = {
        {"dd/mm/yyyy", true}, {"mm/dd/yyyy", true}, {"hh:mm", true}, {"[h]:mm", true}, {"[ss]", true},
        {"[$-F800]dddd, mmmm dd, yyyy", true}, {"General", false}, {"0.00", false}, {"0%", false},
        {"#,##0.00\\ [$€-C0A]", false}, {"\"TRUE\";\"TRUE\";\"FALSE\"", false},  // "S" and "E" quoted
        {"0.00\\ \"días\"", false}, {"[Red]0.00", false}, {"_-* #,##0.00\\ _€_-", false}, {"0.00E+00", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(is_date_format(row.code), row.date);
    }
}

TEST(PercentFormats, APercentSignOutsideQuotesEscapesAndBrackets)
{
    const struct {
        const char* code;
        bool percent;
    } cases[] = {
        {"0%", true}, {"0.00%", true}, {"#,##0.0\\ %", true}, {"[Red]0%", true},
        {"0.00", false}, {"0\"%\"", false}, {"0\\%", false}, {"[$%-C0A]0", false}, {"General", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(is_percent_format(row.code), row.percent);
    }
}

// Decoding goes once from left to right. In "_x005F_x0041_" the first escape becomes "_" and the
// rest is kept, giving "_x0041_" and not "A". D83D is half of a surrogate pair and no character
// alone, so it stays as written, as do escapes with too few or non-hex digits.
TEST(OoxmlEscapes, FourHexDigitsBetweenUnderscoresAreOneCharacter)
{
    const struct {
        const char* text;
        const char* decoded;
    } cases[] = {
        {"a_x000D_b", "a\rb"}, {"_x0009__x000A_", "\t\n"}, {"_x005F_x0041_", "_x0041_"},  // an escaped "_"
        {"_x00E9_", "é"}, {"_x20AC_", "€"}, {"_x41_", "_x41_"}, {"_x00G1_", "_x00G1_"}, {"_xD83D_", "_xD83D_"},
        {"snake_x_case", "snake_x_case"}, {"_x000D", "_x000D"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.text);
        // decode_ooxml_escapes works in place, so each case needs its own mutable copy.
        std::string text = row.text;
        decode_ooxml_escapes(text);
        EXPECT_EQ(text, row.decoded);
    }
}

// Choices count sheets from 1 and the result is an index from 0, so "3" gives 2. An empty choice
// gives the first sheet.
TEST(SheetChoice, NumberFirstThenExactName)
{
    const std::vector<std::string> names = {"Tarifa", "2024", "Notas"};
    EXPECT_EQ(chosen_sheet(names, ""), 0u);
    EXPECT_EQ(chosen_sheet(names, "3"), 2u);
    EXPECT_EQ(chosen_sheet(names, "Notas"), 2u);
    EXPECT_EQ(chosen_sheet(names, "2024"), 1u);  // no sheet 2024, so the name
    // A number with a leading zero, or zero itself, is no position, which leaves such a choice to
    // be looked up as a name.
    EXPECT_FALSE(sheet_number("02").has_value());
    EXPECT_FALSE(sheet_number("0").has_value());
    // "notas" fails because names match with their case. "4" is past the third sheet and no sheet
    // has that name, so the message speaks of a number instead of a name.
    const struct {
        const char* choice;
        const char* message;
    } missing[] = {
        {"notas", "no hay ninguna hoja \"notas\"; las hojas del libro son \"Tarifa\", \"2024\", \"Notas\""},
        {"4", "no hay hoja 4; las hojas del libro son \"Tarifa\", \"2024\", \"Notas\""},
    };
    for (const auto& row : missing) {
        SCOPED_TRACE(row.choice);
        try {
            chosen_sheet(names, row.choice);
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

} // namespace
} // namespace tarvello::workbook
