// The column choices' look at a workbook: the sheet's first rows with the sheet's numbers,
// the header guessed among them, as for a CSV list.

#include "listio/list_input.h"
#include "listio/list_records.h"
#include "pricelist/price_list_error.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvello {
namespace {

const std::string lists = TARVELLO_LIST_FIXTURES;

TEST(ListPreviewInput, AWorkbookShowsItsSheetsFirstRows)
{
    for (const char* kind : {"xlsx", "ods"}) {
        SCOPED_TRACE(kind);
        ListInput input;
        ASSERT_FALSE(open_list_input(lists + "/catalogo." + kind, input));
        ASSERT_TRUE(input.workbook);
        const pricelist::ListPreview preview = preview_list_input(input, 0, 3);
        ASSERT_EQ(preview.lines.size(), 3u);
        EXPECT_EQ(preview.likely_header_line, 1u);
        EXPECT_EQ(preview.lines[0].line, 1u);
        ASSERT_GE(preview.lines[0].fields.size(), 3u);
        EXPECT_EQ(preview.lines[0].fields[2], "Coste");
        EXPECT_EQ(preview.lines[1].line, 2u);
        EXPECT_EQ(preview.lines[1].fields[0], "007");

        input.sheet = "Precios";  // not in the workbook
        EXPECT_THROW(preview_list_input(input, 0, 3), pricelist::PriceListError);
    }
}

}  // namespace
}  // namespace tarvello
