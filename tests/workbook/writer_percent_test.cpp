// A percent cell written by each writer comes back from the readers as a percent cell of
// the same value, in plain, loss and unpriced rows alike, and the file shows it as a
// percentage: without decimals when whole, else with two.

#include "workbook/ods_writer.h"
#include "workbook/workbook_files.h"
#include "workbook/written_sample.h"
#include "workbook/xlsx_writer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace tarvello::workbook::test {
namespace {

// Sends percentages through a whole round trip: a sample list is written by each writer, read back
// from the file's bytes and compared cell by cell with what went in. percent() builds a number
// cell with the percent mark set, its value a fraction, so 0.07 stands for 7%. A last look into
// the zip checks how the file shows the percentages.
Cell percent(double value) { return {Cell::Kind::number, value, {}, true}; }

std::string file_bytes(const std::filesystem::path& file)
{
    // Binary, so the zip's bytes arrive unchanged; a file that cannot be opened gives an empty
    // string.
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(WrittenPercent, ComesBackAsThePercentWritten)
{
    SampleList list;
    list.sheet = "Tarifa";
    list.columns = {{"iva", NumberShown::general}, {"descuento", NumberShown::two_decimals},
                    {"coste", NumberShown::two_decimals}};
    // 0.07 has to count as whole although 0.07 * 100 is 7.000000000000001 in doubles; 0.12345 and
    // -0.005 need the decimals. The two_decimals set on the descuento column must not displace the
    // percent format.
    list.rows = {
        {{percent(0.1), percent(0.07), number(0.1)}, RowStyle::plain},
        {{percent(0.21), percent(0.12345), number(12.5)}, RowStyle::loss},
        {{percent(0.04), percent(-0.005), text("12,50")}, RowStyle::not_priced},
    };
    // Row 4 is the third row of the list, counted from 1 with the header.
    list.unpriced = {{4, "columna \"coste\": no se puede leer \"12,50\""}};
    const struct {
        const char* kind;
        MakeWriter make;
        const char* whole;     // what the file holds for a whole percentage
        const char* decimals;  // and for another
    } writers[] = {
        {"xlsx", [](int fd, const std::filesystem::path& dir) { return std::make_unique<XlsxWriter>(fd, dir); },
         "formatCode=\"0%\"", "formatCode=\"0.00%\""},
        {"ods", [](int fd, const std::filesystem::path& dir) { return std::make_unique<OdsWriter>(fd, dir); },
         "office:value-type=\"percentage\" office:value=\"0.07\"><text:p>7%</text:p>",
         "office:value-type=\"percentage\" office:value=\"0.12345\"><text:p>12.35%</text:p>"},
    };
    for (const auto& writer : writers) {
        SCOPED_TRACE(writer.kind);
        ScratchFolder folder;
        const std::filesystem::path file = folder.path() / (std::string("lista.") + writer.kind);
        write_sample_file(writer.make, file, list);
        const std::vector<testing::Row> rows = testing::read_rows(file_bytes(file));
        ASSERT_EQ(rows.size(), list.rows.size() + 1);
        for (std::size_t r = 0; r < list.rows.size(); ++r) {
            for (std::size_t c = 0; c < list.rows[r].cells.size(); ++c) {
                SCOPED_TRACE("row " + std::to_string(r + 2) + ", column " + std::to_string(c + 1));
                const Cell& written = list.rows[r].cells[c];
                const Cell& read = rows[r + 1].cells.at(c);
                EXPECT_EQ(read.kind, written.kind);
                EXPECT_EQ(read.percent, written.percent);
                // Exact equality works for .xlsx too: each number here has few enough digits to
                // survive being written with sixteen.
                EXPECT_EQ(read.number, written.number);
            }
        }
        // An .xlsx keeps its number formats in styles.xml; for .ods the strings looked for are
        // parts of the cells, in content.xml.
        const std::string styles = std::string(writer.kind) == "xlsx" ? zip_entry(file, "xl/styles.xml")
                                                                       : zip_entry(file, "content.xml");
        EXPECT_NE(styles.find(writer.whole), std::string::npos);
        EXPECT_NE(styles.find(writer.decimals), std::string::npos);
    }
}

} // namespace
} // namespace tarvello::workbook::test
