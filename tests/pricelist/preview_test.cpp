// The first lines of a list as they split, for a window to show before anything is priced:
// whatever the list's header, field counts or encoding.

#include "pricelist/list_preview.h"
#include "pricelist/price_list_error.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using namespace tarvello::pricelist;

namespace {

using Lines = std::vector<std::pair<std::uint64_t, std::vector<std::string>>>;

Lines lines_of(const ListPreview& preview)
{
    Lines lines;
    for (const PreviewLine& line : preview.lines)
        lines.emplace_back(line.line, line.fields);
    return lines;
}

struct PreviewCase {
    const char* name;
    std::string list;
    char forced;
    std::size_t max_lines;
    char delimiter;
    Lines lines;
    std::uint64_t header;  // likely_header_line
};

TEST(Preview, ShowsTheFirstRecordsAsTheySplit)
{
    const PreviewCase rows[] = {
        {"a banner above the header", "Precios 2025\n\nref;coste\nA;\"1\n0\"\nB;2\n", 0, 4, ';',
         {{1, {"Precios 2025"}}, {2, {""}}, {3, {"ref", "coste"}}, {4, {"A", "1\n0"}}}, 3},
        {"merged header cells: refused by the analysis, shown here",
         "Ref;Producto;Coste\nA;Caja;;10;;\nB;Bolsa;;5;;\n", 0, 10, ';',
         {{1, {"Ref", "Producto", "Coste"}}, {2, {"A", "Caja", "", "10", "", ""}},
          {3, {"B", "Bolsa", "", "5", "", ""}}}, 1},
        {"a sep line is skipped and counted", "sep=|\na|b\n", 0, 10, '|', {{2, {"a", "b"}}}, 0},
        {"a forced delimiter", "a;b,c\n", ',', 10, ',', {{1, {"a;b", "c"}}}, 0},
        {"Windows-1252", "Descripci\xF3n;Coste\nPi\xF1" "a;1\n", 0, 10, ';',
         {{1, {"Descripción", "Coste"}}, {2, {"Piña", "1"}}}, 1},
        {"an empty list", "", 0, 10, ';', {}, 0},
        {"no cost named within the lines shown", "Lista\nref;precio de compra\n", 0, 1, ';',
         {{1, {"Lista"}}}, 0},
    };
    for (const PreviewCase& row : rows) {
        SCOPED_TRACE(row.name);
        std::istringstream in(row.list);
        in.seekg(0);
        const ListPreview preview = preview_list(in, row.forced, row.max_lines);
        EXPECT_EQ(preview.dialect.delimiter, row.delimiter);
        EXPECT_EQ(lines_of(preview), row.lines);
        EXPECT_EQ(preview.likely_header_line, row.header);
        EXPECT_EQ(in.tellg(), std::istream::pos_type(0));  // put back
    }
}

// Bytes that are not UTF-8 past the sniffer's sample make the list Windows-1252 for the
// lines shown too; the stream is put back at the list's start, not at 0.
TEST(Preview, ReadsTheWholeListsEncodingFromWhereTheStreamStands)
{
    const std::string list = "junk" + std::string("coste;nota\n") + std::string(70'000, 'x') + ";\xE9\n";
    std::istringstream in(list);
    in.seekg(4);
    const ListPreview preview = preview_list(in, 0, 3);
    EXPECT_EQ(preview.dialect.encoding, Encoding::windows1252);
    ASSERT_EQ(preview.lines.size(), 2u);
    EXPECT_EQ(preview.lines[1].fields.at(1), "é");
    EXPECT_EQ(in.tellg(), std::istream::pos_type(4));
}

TEST(Preview, RefusesOnlyWhatItCannotRead)
{
    std::istringstream in("a;b\n");
    EXPECT_THROW(preview_list(in, '.', 10), PriceListError);
    EXPECT_EQ(in.tellg(), std::istream::pos_type(0));
}

} // namespace
