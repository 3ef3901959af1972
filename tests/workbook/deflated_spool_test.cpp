// content.xml deflated while the next rows are made: every byte arrives, in order, with its
// CRC and size, however the pieces fall; a file that cannot grow is an error, never a
// shorter entry.

#include "settings/file_size_limit.h"
#include "workbook/deflated_spool.h"
#include "workbook/workbook_writer.h"

#include <gtest/gtest.h>

#include <zlib.h>

#include <filesystem>
#include <random>
#include <string>

namespace tarvello::workbook {
namespace {

// What the spool holds, inflated again.
std::string inflated(const DeflatedSpool& spool)
{
    z_stream stream{};
    EXPECT_EQ(inflateInit2(&stream, -15), Z_OK);
    std::string in(static_cast<std::size_t>(spool.deflated().size()), '\0');
    EXPECT_EQ(spool.deflated().read(0, in.data(), in.size()), in.size());
    std::string out(static_cast<std::size_t>(spool.size()) + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(in.data());
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(out.size() - stream.avail_out);
    inflateEnd(&stream);
    return out;
}

// Rows of XML of varying length, `total` bytes in all, with some noise so that pieces differ.
std::string sample_xml(std::size_t total)
{
    std::mt19937 random(7);
    std::string xml;
    while (xml.size() < total)
        xml += "<table:table-row><table:table-cell office:value=\"" + std::to_string(random()) +
               "\"/></table:table-row>";
    xml.resize(total);
    return xml;
}

TEST(DeflatedSpool, EveryPieceArrivesInOrderWithItsCrcAndSize)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    struct Case {
        const char* name;
        std::size_t total, step;
    } const cases[] = {
        {"nothing", 0, 1},
        {"less than a piece", 1000, 7},
        {"many pieces in small appends", 3'000'000, 61},
        {"appends longer than a piece", 2'000'000, 700'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string xml = sample_xml(c.total);
        DeflatedSpool spool(folder, 1);
        for (std::size_t at = 0; at < xml.size(); at += c.step)
            spool.append(std::string_view(xml).substr(at, c.step));
        spool.finish();
        EXPECT_EQ(spool.size(), xml.size());
        EXPECT_EQ(spool.crc(), crc32_z(0, reinterpret_cast<const Bytef*>(xml.data()), xml.size()));
        EXPECT_TRUE(inflated(spool) == xml);
    }
}

TEST(DeflatedSpool, AFileThatCannotGrowIsAnError)
{
    std::mt19937 random(11);
    std::string noise(8 << 20, '\0');  // incompressible, so the deflated file grows as much
    for (char& byte : noise)
        byte = static_cast<char>(random());
    const FileSizeLimit limit(1 << 20);
    try {
        DeflatedSpool spool(std::filesystem::temp_directory_path(), 1);
        for (std::size_t at = 0; at < noise.size(); at += 4096)
            spool.append(std::string_view(noise).substr(at, 4096));
        spool.finish();
        FAIL() << "8 MiB went into a file limited to 1 MiB";
    } catch (const WorkbookWriteError& error) {
        EXPECT_STREQ(error.what(), "no se pudo escribir el libro: el fichero temporal: el fichero es demasiado grande");
    }
}

} // namespace
} // namespace tarvello::workbook
