// .xlsx sheets as other writers than Calc make them: inline strings, rich text, formulas
// without a cached value, skipped cells and rows, dates by style and the 1904 system, and
// numbers that a parser not correctly rounded gets wrong.

#include "workbook_files.h"

#include "workbook/workbook_error.h"

#include <gtest/gtest.h>

#include <bit>

namespace tarvello::workbook {
namespace {

using Kind = Cell::Kind;
using testing::read_rows;
using testing::Xlsx;
using testing::xlsx_bytes;

// Feeds the reader small hand-made sheets and checks the rows, cells and errors that come back.
// sheet_rows() puts raw row XML into an otherwise default Xlsx, xlsx_bytes() turns that into a
// workbook's bytes and read_rows() reads them; tests that need shared strings, number formats or
// the 1904 setting fill in the Xlsx themselves. A row or cell without an r attribute takes the
// place after the one before it, which many of these sheets rely on.
Xlsx sheet_rows(std::string rows)
{
    Xlsx book;
    book.rows = std::move(rows);
    return book;
}

// An == on doubles takes -0.0 and 0.0 for equal; the bits tell them apart, which the "-0" case
// needs.
std::uint64_t bits(double value) { return std::bit_cast<std::uint64_t>(value); }

TEST(XlsxNumbers, EveryStoredDecimalGivesTheNearestDouble)
{
    // The expected values are in hexadecimal, so no decimal rounding has a part in them. The two
    // longest decimals lie at 1 + 2^-53, midway between 1 and the next double, and just above it:
    // the exact half goes to the even 1, and one unit more in the last digit goes up.
    const struct {
        const char* text;
        double value;
    } cases[] = {
        {"0.1", 0x1.999999999999ap-4},
        {"1e23", 0x1.52d02c7e14af6p+76},                      // a naive parser gives the next double up
        {"9007199254740993", 0x1p+53},                        // halfway: ties to even
        {"1.00000000000000011102230246251565404236316680908203125", 0x1p+0},  // halfway, 55 digits
        {"1.00000000000000011102230246251565404236316680908203126", 0x1.0000000000001p+0},
        {"0.30000000000000004", 0x1.3333333333334p-2},       // 17 digits
        {"123456789012345678", 0x1.b69b4ba630f35p+56},
        {"2.675", 0x1.5666666666666p+1},                      // stored just below the half
        {"2.2250738585072011e-308", 0x0.fffffffffffffp-1022}, // largest subnormal
        {"4.9406564584124654e-324", 0x0.0000000000001p-1022}, // smallest subnormal
        {"2.4703282292062328e-324", 0x0.0000000000001p-1022}, // just past half of it: rounds up
        {"1.7976931348623157e308", 0x1.fffffffffffffp+1023},
        {"7702110000001", 0x1.c05261f4e04p+42},
        {"1.5E-3", 0x1.89374bc6a7efap-10},
        {"-0", -0.0},
    };
    std::string rows;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        rows += "<row><c><v>" + std::string(cases[i].text) + "</v></c></row>";
    const auto read = read_rows(xlsx_bytes(sheet_rows(rows)));
    ASSERT_EQ(read.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].text);
        ASSERT_EQ(read[i].cells.size(), 1u);
        EXPECT_EQ(read[i].cells[0].kind, Kind::number);
        EXPECT_EQ(bits(read[i].cells[0].number), bits(cases[i].value));
    }
}

TEST(XlsxCells, EveryTypeAndPlacement)
{
    Xlsx book;
    // String 0 ends in an escaped carriage return and must come back with a real one. String 1 is
    // made of two runs to be joined; the phonetic text in rPh is no part of it.
    book.shared_strings =
        "<si><t>plano_x000D_</t></si>"
        "<si><r><rPr><b/></rPr><t xml:space=\"preserve\">rico </t></r><r><t>texto</t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>フリガナ</t></rPh></si>";
    book.num_fmts = "<numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy\"/><numFmt numFmtId=\"165\" formatCode=\"0.00\\ &quot;€&quot;\"/>";
    // A cell's s counts in this list from 0: 1 is the custom date, 2 the euro amount, 3 the
    // built-in date format 14.
    book.cell_xfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"164\"/><xf numFmtId=\"165\"/><xf numFmtId=\"14\"/>";
    // B2 is skipped and must come back as an empty cell; the cells after C2 have no r and go to D,
    // E and F. In row 4 the cells run from B4 to H4, and H4 has a style but no content.
    book.rows =
        "<row r=\"2\"><c r=\"A2\" t=\"s\"><v>1</v></c><c r=\"C2\" t=\"inlineStr\"><is><r><t>en_x0009_</t></r><r><t>línea</t></r></is></c>"
        "<c t=\"str\"><f>A2&amp;\"\"</f><v>fórmula</v></c><c t=\"b\"><v>1</v></c><c t=\"e\"><v>#N/A</v></c></row>"
        "<row r=\"4\"><c r=\"B4\" s=\"1\"><v>46037</v></c><c s=\"2\"><v>12.5</v></c><c s=\"3\"><v>45000.5</v></c>"
        "<c t=\"d\"><v>2026-01-15T12:00:00</v></c><c><f>1+1</f></c><c t=\"s\"><v>0</v></c><c s=\"1\"/></row>"
        "<row r=\"5\"><c><f>2+2</f><v></v></c></row>"
        "<row r=\"9\" customFormat=\"1\" s=\"2\"/><row r=\"10\"><c r=\"A10\" s=\"1\"/></row>";  // styled, empty
    const auto rows = read_rows(xlsx_bytes(book));
    // Rows 1 and 3 are not in the XML and are filled in empty, so that rows[i] is sheet row i + 1;
    // rows 9 and 10, styled but empty, are left off the end.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].number, 1u);
    EXPECT_TRUE(rows[0].cells.empty());
    EXPECT_TRUE(rows[2].cells.empty());
    const auto& second = rows[1].cells;
    ASSERT_EQ(second.size(), 6u);
    EXPECT_EQ(second[0].text, "rico texto");
    EXPECT_EQ(second[1].kind, Kind::empty);
    EXPECT_EQ(second[2].text, "en\tlínea");
    EXPECT_EQ(second[3].text, "fórmula");
    EXPECT_EQ(second[4].kind, Kind::boolean);
    EXPECT_EQ(second[4].number, 1);
    EXPECT_EQ(second[5].kind, Kind::error);
    EXPECT_EQ(second[5].text, "#N/A");
    EXPECT_FALSE(is_uncached_formula(second[5]));
    const auto& fourth = rows[3].cells;
    EXPECT_EQ(rows[3].number, 4u);
    ASSERT_EQ(fourth.size(), 7u);  // the empty styled cell after them left out
    EXPECT_EQ(fourth[0].kind, Kind::empty);
    EXPECT_EQ(fourth[1].kind, Kind::date_time);
    EXPECT_EQ(fourth[1].number, 46037);
    EXPECT_EQ(fourth[2].kind, Kind::number);  // "€" quoted in the format: no date
    EXPECT_EQ(fourth[3].kind, Kind::date_time);
    EXPECT_EQ(fourth[3].number, 45000.5);
    EXPECT_EQ(fourth[4].kind, Kind::date_time);
    // The ISO text ends in noon, half a day past 46037.
    EXPECT_EQ(fourth[4].number, 46037.5);
    EXPECT_TRUE(is_uncached_formula(fourth[5]));
    EXPECT_EQ(fourth[6].text, "plano\r");
    ASSERT_EQ(rows[4].cells.size(), 1u);
    EXPECT_TRUE(is_uncached_formula(rows[4].cells[0]));  // an empty <v> is no value either
}

TEST(XlsxCells, A1904WorkbookDatesAreMovedToThe1900System)
{
    Xlsx book;
    book.workbook_pr = "date1904=\"1\"";
    book.cell_xfs = "<xf numFmtId=\"0\"/><xf numFmtId=\"14\"/>";
    book.rows = "<row><c s=\"1\"><v>44575</v></c><c><v>44575</v></c></row>";
    const auto rows = read_rows(xlsx_bytes(book));
    ASSERT_EQ(rows.size(), 1u);
    // Day 0 of the 1904 system is day 1462 of the 1900 one, so 44575 becomes 46037.
    EXPECT_EQ(rows[0].cells[0].number, 44575 + 1462);  // 2026-01-15
    EXPECT_EQ(rows[0].cells[1].number, 44575);         // a number is no date
}

TEST(XlsxCells, ABadCellIsNamedByItsRowAndColumnLetter)
{
    // The sheet's limits are tried one step past the end: XFE follows XFD, and 1048577 follows
    // 1048576. A cell with no r is named by its counted place, row 1 and column A; when the
    // reference itself is bad or out of range, the message names the row alone.
    const struct {
        const char* rows;
        const char* message;
    } cases[] = {
        {"<row r=\"12\"><c r=\"C12\" t=\"s\"><v>7</v></c></row>",
         "hoja \"Hoja1\", fila 12, columna C: la cadena compartida \"7\" no existe en el libro"},
        {"<row r=\"3\"><c r=\"AA3\"><v>12,5</v></c></row>", "hoja \"Hoja1\", fila 3, columna AA: el número \"12,5\" no es válido"},
        {"<row r=\"3\"><c r=\"D3\"><v>1</v></c><c r=\"B3\"><v>2</v></c></row>",
         "hoja \"Hoja1\", fila 3, columna B: la celda viene después de la columna D"},
        {"<row r=\"5\"/><row r=\"4\"/>", "hoja \"Hoja1\", fila 4: la fila viene después de la fila 5"},
        {"<row r=\"1\"><c r=\"XFE1\"><v>1</v></c></row>", "hoja \"Hoja1\", fila 1: la fila pasa de su última columna, la XFD"},
        {"<row r=\"1048577\"><c><v>1</v></c></row>", "hoja \"Hoja1\", fila 1048577: la hoja pasa de su última fila, la 1048576"},
        {"<row><c t=\"b\"><v>yes</v></c></row>", "hoja \"Hoja1\", fila 1, columna A: el valor lógico \"yes\" no es 0 ni 1"},
        {"<row><c r=\"7\"><v>1</v></c></row>", "hoja \"Hoja1\", fila 1: la referencia de celda \"7\" no es válida"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.rows);
        try {
            read_rows(xlsx_bytes(sheet_rows(row.rows)));
            ADD_FAILURE() << "no error";
        } catch (const WorkbookError& error) {
            EXPECT_STREQ(error.what(), row.message);
        }
    }
}

} // namespace
} // namespace tarvello::workbook
