// How the writers turn cells into text: numbers, dates, UTF-8, OpenDocument paragraphs,
// sheet names and column letters.

#include "workbook/cell_text.h"
#include "workbook/ods_xml.h"
#include "workbook/workbook_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvello::workbook {
namespace {

TEST(CellText, NumbersAsStoredAndShown)
{
    // general gives the shortest digits that read back as the same double. two_decimals rounds the
    // exact binary value: 0.125 and 0.375 are stored exactly, so they are real ties and go to the
    // even digit, 0.12 and 0.38. one_decimal is a minimum, not a rounding: 30 gains ".0" while
    // 22.22 keeps both decimals.
    struct Case {
        const char* name;
        double value;
        NumberShown shown;
        const char* text;
    } const cases[] = {
        {"seventeen digits", 0.1 + 0.2, NumberShown::general, "0.30000000000000004"},
        {"large", 1e21, NumberShown::general, "1e+21"},
        {"below the half", 2.675, NumberShown::two_decimals, "2.67"},  // stored as 2.67499999...
        {"true tie down", 0.125, NumberShown::two_decimals, "0.12"},
        {"true tie up", 0.375, NumberShown::two_decimals, "0.38"},
        {"negative zero", -0.0, NumberShown::two_decimals, "-0.00"},
        {"integer gets a decimal", 30, NumberShown::one_decimal, "30.0"},
        {"decimals kept", 22.22, NumberShown::one_decimal, "22.22"},
        {"scientific untouched", 1e21, NumberShown::one_decimal, "1e+21"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[cell_chars_capacity];
        EXPECT_EQ(std::string(buffer, write_shown(buffer, c.value, c.shown)), c.text);
    }
}

// A percent cell shows its percentage, whatever its column shows numbers as.
TEST(CellText, PercentagesShown)
{
    // In doubles 0.07 * 100 is 7.000000000000001, so testing that product for a whole number would
    // wrongly choose percent_decimals. 0.105 is 10.5 %, which does need decimals and then gets
    // two.
    struct Case {
        const char* name;
        double value;
        Display display;
        const char* text;
    } const cases[] = {
        {"whole", 0.1, Display::percent, "10%"},
        {"whole though 0.07 * 100 is not", 0.07, Display::percent, "7%"},
        {"a hundred and more", 1.5, Display::percent, "150%"},
        {"a fraction of a percent", 0.105, Display::percent_decimals, "10.50%"},
        {"rounded to two decimals", 0.123456, Display::percent_decimals, "12.35%"},
        {"negative", -0.005, Display::percent_decimals, "-0.50%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Cell cell{Cell::Kind::number, c.value, {}, true};
        EXPECT_EQ(display_of(cell, NumberShown::two_decimals), c.display);
        char buffer[cell_chars_capacity];
        EXPECT_EQ(std::string(buffer, write_percent(buffer, c.value)), c.text);
        // The count has to agree with the text really written, such as 6 for "10.50%".
        EXPECT_EQ(shown_chars(cell, NumberShown::two_decimals), std::string(c.text).size());
    }
}

TEST(CellText, DatesFromSerialDays)
{
    // Day 0 is 30 December 1899 and the fraction is the time of day, so 45000.75 is 18:00. Days
    // round down, also below zero: -1.25 is day -2, 28 December, plus 0.75 of a day. Times round
    // to the second and may carry into the date: 0.4 s before day 45001 becomes midnight of 16
    // March, yet still displays as date_time because the serial has a fraction.
    struct Case {
        const char* name;
        double serial;
        Display display;
        CalendarTime time;
    } const cases[] = {
        {"a date", 45000, Display::date, {2023, 3, 15, 0, 0, 0}},
        {"date and time", 45000.75, Display::date_time, {2023, 3, 15, 18, 0, 0}},
        {"a time alone", 0.5, Display::time, {1899, 12, 30, 12, 0, 0}},
        {"after the 1900 leap day that never was", 61, Display::date, {1900, 3, 1, 0, 0, 0}},
        {"half a second short of midnight", 45001 - 0.4 / 86400, Display::date_time, {2023, 3, 16, 0, 0, 0}},
        {"before day 0", -1.25, Display::date_time, {1899, 12, 28, 18, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(display_of(Cell{Cell::Kind::date_time, c.serial, {}}, NumberShown::general), c.display);
        const CalendarTime t = calendar_time(c.serial);
        EXPECT_EQ((std::array{t.year, t.month, t.day, t.hour, t.minute, t.second}),
                  (std::array{c.time.year, c.time.month, c.time.day, c.time.hour, c.time.minute, c.time.second}));
    }
    // Past the year 9999 there is no calendar to show: the serial is shown as a number.
    EXPECT_EQ(display_of(Cell{Cell::Kind::date_time, 1e300, {}}, NumberShown::general), Display::general);
}

TEST(CellText, TextThatIsNotUtf8IsRepaired)
{
    // Each rejected byte becomes its own U+FFFD (EF BF BD), not each broken sequence: the two
    // bytes E2 82 give two marks. The literals are split before "b" because b is a hex digit and
    // would be read as part of the escape.
    struct Case {
        const char* name;
        std::string text;
        std::string valid;
    } const cases[] = {
        {"valid stays", "Cojín ñandú €", "Cojín ñandú €"},
        {"a Latin-1 byte", "a\xF1" "b", "a\xEF\xBF\xBD" "b"},
        {"overlong slash", "\xC0\xAF", "\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"a surrogate", "\xED\xA0\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"cut short at the end", "x\xE2\x82", "x\xEF\xBF\xBD\xEF\xBF\xBD"},
        {"past U+10FFFF", "\xF4\x90\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string scratch;
        EXPECT_EQ(valid_utf8(c.text, scratch), c.valid);
    }
}

TEST(OdsXml, CellTextKeepsItsSpacesLinesAndMarkup)
{
    // OpenDocument collapses white space, so only the first space of a run inside a line is
    // written as itself; the others, and those at either end of a line, become text:s, with a
    // count when above one. "\r\n" is a single line end, and empty text still makes one paragraph.
    struct Case {
        const char* name;
        std::string text;
        std::string xml;
    } const cases[] = {
        {"a run of spaces and a line", "a  b\nc", "<text:p>a <text:s/>b</text:p><text:p>c</text:p>"},
        {"leading and trailing spaces", "  007 ", "<text:p><text:s text:c=\"2\"/>007<text:s/></text:p>"},
        {"space before a line end", "a \r\nb", "<text:p>a<text:s/></text:p><text:p>b</text:p>"},
        {"a lone carriage return", "a\rb", "<text:p>a</text:p><text:p>b</text:p>"},
        {"markup escaped", "<a & \"b\">", "<text:p>&lt;a &amp; &quot;b&quot;&gt;</text:p>"},
        {"a tab", "a\tb", "<text:p>a&#9;b</text:p>"},
        {"a control character XML cannot hold", "a\x01" "b", "<text:p>a\xEF\xBF\xBD" "b</text:p>"},
        {"empty", "", "<text:p></text:p>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml;
        append_paragraphs(xml, c.text);
        EXPECT_EQ(xml, c.xml);
    }
    std::string attribute;
    // The tab must be a character reference: an XML parser turns a literal one in an attribute
    // into a space.
    append_escaped(attribute, "Tarifa \"A\"\t<1>");
    EXPECT_EQ(attribute, "Tarifa &quot;A&quot;&#9;&lt;1&gt;");
}

TEST(WorkbookNames, SheetNamesAWorkbookCanHold)
{
    // The limit counts characters: 30 x and "ññ" make 32, so one ñ goes, leaving 31 characters in
    // 32 bytes. A name that is empty or already taken by the second sheet falls back to "Precios".
    struct Case {
        const char* name;
        std::string given;
        std::string sheet;
    } const cases[] = {
        {"kept", "Tarifa", "Tarifa"},
        {"forbidden characters", "a[b]c*d?e:f/g\\h", "a_b_c_d_e_f_g_h"},
        {"cut to 31 characters", std::string(40, 'x'), std::string(31, 'x')},
        {"cut by characters, not bytes", std::string(30, 'x') + "ññ", std::string(30, 'x') + "ñ"},
        {"apostrophes at the ends", "'Tarifa'", "Tarifa"},
        {"empty", "", "Precios"},
        {"the second sheet's name", "Filas sin precio", "Precios"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(sheet_name(c.given), c.sheet);
    }
}

} // namespace
} // namespace tarvello::workbook
