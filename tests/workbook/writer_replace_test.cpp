// The writers inside the program's crash-safe replace, as the list command will use them:
// the workbook goes to the replace's unnamed file and takes the target's place whole, over
// an older and longer file too.

#include "files/file_replace.h"
#include "workbook/ods_writer.h"
#include "workbook/xlsx_writer.h"
#include "workbook/written_sample.h"

#include <gtest/gtest.h>

#include <fstream>

namespace tarvello::workbook::test {
namespace {

TEST(WriterInReplace, WorkbookReplacesALongerFileWhole)
{
    const struct {
        const char* name;
        MakeWriter make;
        const char* part;
    } cases[] = {
        {"lista.xlsx", [](int fd, const std::filesystem::path& dir) { return std::make_unique<XlsxWriter>(fd, dir); },
         "xl/worksheets/sheet1.xml"},
        {"lista.ods", [](int fd, const std::filesystem::path& dir) { return std::make_unique<OdsWriter>(fd, dir); },
         "content.xml"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchFolder folder;
        const std::filesystem::path target = folder.path() / c.name;
        std::ofstream(target) << std::string(1 << 20, 'x');  // an old file longer than the new
        replace_file_contents(QString::fromStdString(target.string()), [&](int fd, WriteTarget) {
            const std::unique_ptr<WorkbookWriter> writer = c.make(fd, folder.path());
            write_sample(*writer, sample_list());
            return true;
        });
        EXPECT_EQ(folder.names(), std::vector<std::string>{c.name});
        EXPECT_LT(std::filesystem::file_size(target), 1u << 20);
        EXPECT_NE(zip_entry(target, c.part).find("7702111111111"), std::string::npos);
    }
}

} // namespace
} // namespace tarvello::workbook::test
