// Files made to hurt a reader, and damaged ones: each gets its one Spanish message, in
// bounded memory (checked in a child with a capped address space), never a crash.

#include "workbook_files.h"

#include "workbook/workbook_error.h"
#include "workbook/zip_archive.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

namespace tarvello::workbook {
namespace {

using testing::Entry;
using testing::Xlsx;
using testing::xlsx_bytes;
using testing::ole_file;
using testing::zip_bytes;

// The expected column of the sheet cut short depends on this text's length.
const std::string sml = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

// The message open_sheet_in_memory and reading every row give, or "" when they give none.
std::string failure_of(const std::string& bytes)
{
    // Only WorkbookError is turned into a message; an exception of another type leaves this
    // function and so cannot pass for a proper refusal.
    try {
        testing::read_rows(bytes);
    } catch (const WorkbookError& error) {
        return error.what();
    }
    return {};
}

// Takes the whole sheet as XML, for cases that need it malformed, and moves it because some are
// many MiB long.
Xlsx with_sheet(std::string xml)
{
    Xlsx book;
    book.sheet_xml = std::move(xml);
    return book;
}

TEST(HostileWorkbooks, EachGetsItsMessage)
{
    const std::string tarifa = [] {
        std::ifstream in(testing::fixture_path("tarifa.xlsx"), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    std::string corrupt = tarifa;  // a byte of the deflated sheet changed
    // The first match is the name in the entry's local header, just before its data; the central
    // directory repeats it near the end of the file. 200 bytes on is past the 24-character name
    // and into the deflated data, and inverting the byte makes sure that it changes.
    const std::size_t sheet = corrupt.find("xl/worksheets/sheet1.xml");
    corrupt[sheet + 200] = static_cast<char>(~corrupt[sheet + 200]);
    std::string long_cell = "<worksheet xmlns=\"" + sml + "\"><sheetData><row><c t=\"inlineStr\"><is><t>";
    // One byte over the limit, the smallest cell that must be refused.
    long_cell.append(max_cell_bytes + 1, 'x');
    long_cell += "</t></is></c></row></sheetData></worksheet>";

    // The positions in the XML messages follow from the input: the sheet cut short is a single
    // line of 100 characters, so it ends at column 101. The PNG case gives its length, 10, because
    // the literal holds null bytes. The ods case asks for 4,000,000,000 spaces in a few bytes of
    // XML, so the cell limit has to act before they are all expanded.
    const struct {
        const char* name;
        std::string bytes;
        std::string message;
    } cases[] = {
        {"not a workbook", "hola, mundo", "no es un libro .xlsx ni .ods"},
        {"another zip", zip_bytes({{"word/document.xml", "<w/>"}}), "es un zip, pero no un libro .xlsx ni .ods"},
        {"truncated zip", tarifa.substr(0, tarifa.size() / 2), "el fichero está dañado o incompleto (no es un zip entero)"},
        {"corrupt data", corrupt, "hoja \"Tarifa\" (xl/worksheets/sheet1.xml): el fichero está dañado o incompleto"},
        {"password-protected workbook", ole_file("EncryptedPackage"),
         "el libro está protegido con contraseña: ábralo en la hoja de cálculo, quítele la contraseña y guárdelo de nuevo"},
        {"password-protected ods", zip_bytes({
             {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
             {"META-INF/manifest.xml", "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\">"
                                       "<manifest:file-entry manifest:full-path=\"content.xml\"><manifest:encryption-data/>"
                                       "</manifest:file-entry></manifest:manifest>"},
             {"content.xml", "\x8B\x1F encrypted bytes"}}),
         "el libro está protegido con contraseña: ábralo en la hoja de cálculo, quítele la contraseña y guárdelo de nuevo"},
        {"legacy xls", ole_file("Workbook"),
         "es un libro .xls antiguo: ábralo en la hoja de cálculo y guárdelo como .xlsx u .ods"},
        {"encrypted entry", [] {
             Xlsx book;
             book.rows = "<row><c><v>1</v></c></row>";
             book.sheet_password = "clave";
             return xlsx_bytes(book);
         }(),
         "hoja \"Hoja1\": xl/worksheets/sheet1.xml está cifrado: el libro está protegido con contraseña"},
        {"sheet with a DTD", xlsx_bytes(with_sheet("<!DOCTYPE worksheet [<!ENTITY a \"aaaaaaaa\"><!ENTITY b \"&a;&a;&a;\">]>"
                                                   "<worksheet xmlns=\"" + sml + "\"><sheetData/></worksheet>")),
         "hoja \"Hoja1\" (xl/worksheets/sheet1.xml): declara un DTD, que un libro no lleva; no se lee por seguridad"},
        {"ods content with an entity", zip_bytes({
             {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
             {"content.xml", "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><x>&e;</x>"}}),
         "content.xml: declara un DTD, que un libro no lleva; no se lee por seguridad"},
        {"sheet that is not XML", xlsx_bytes(with_sheet(std::string("\x89PNG\r\n\x1A\n\0\0", 10))),
         "hoja \"Hoja1\" (xl/worksheets/sheet1.xml): no es XML válido (línea 1, columna 1: carácter o marca no válidos)"},
        {"sheet cut short", xlsx_bytes(with_sheet("<worksheet xmlns=\"" + sml + "\"><sheetData><row><c><v>1")),
         "hoja \"Hoja1\" (xl/worksheets/sheet1.xml): no es XML válido (línea 1, columna 101: el XML acaba a medias)"},
        {"cell past 16 MiB", xlsx_bytes(with_sheet(long_cell)), "hoja \"Hoja1\", fila 1, columna A: una celda de más de 16 MiB"},
        {"ods spaces past 16 MiB", testing::ods_bytes("<table:table table:name=\"T\"><table:table-row><table:table-cell "
                                                      "office:value-type=\"string\"><text:p><text:s text:c=\"4000000000\"/>"
                                                      "</text:p></table:table-cell></table:table-row></table:table>"),
         "hoja \"T\", fila 1, columna A: una celda de más de 16 MiB"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(failure_of(row.bytes), row.message);
        // Repeats the same read in the child, this time only for its memory: a case that gives the
        // right message after growing past 96 MiB still fails.
        EXPECT_TRUE(testing::within_memory([&row] { failure_of(row.bytes); }, std::size_t{96} << 20));
    }
}

TEST(HostileWorkbooks, AZipBombIsRefusedWhileItInflates)
{
    // 160 MiB of spaces inside the sheet, deflated about 1000 times.
    std::string xml = "<worksheet xmlns=\"" + sml + "\"><sheetData>";
    xml.append(std::size_t{160} << 20, ' ');
    xml += "</sheetData></worksheet>";
    // Moved, so the 160 MiB of XML are freed at the end of this statement and are not still held
    // when the child runs.
    const std::string bomb = xlsx_bytes(with_sheet(std::move(xml)));
    ASSERT_LT(bomb.size(), std::size_t{1} << 20);
    EXPECT_TRUE(testing::within_memory([&bomb] {
        // Aborts instead of using EXPECT_EQ because a failure recorded in the child would not
        // reach this process. The 32 MiB cap is a fifth of the inflated sheet, so the reader
        // cannot pass by inflating it whole first.
        if (failure_of(bomb) != "hoja \"Hoja1\" (xl/worksheets/sheet1.xml): se descomprime a más de 200 veces su "
                                "tamaño (¿una bomba zip?); no se lee")
            std::abort();
    }, std::size_t{32} << 20));
}

TEST(HostileWorkbooks, OnlyTheBytesInflatedAreTrustedNotTheDeclaredSize)
{
    const std::string content(std::size_t{3} << 20, 'x');
    std::string zip = zip_bytes({{"big", content}});
    {
        // This archive is gone before the bytes of zip are changed below.
        const ZipArchive archive = ZipArchive::open_memory(zip);
        // The inner catch checks the message and throws again, since EXPECT_THROW sees only what
        // leaves the block.
        EXPECT_THROW(
            {
                try {
                    // Here the header tells the truth, 3 MiB, so open() itself refuses the entry
                    // against the 1 MiB limit, before a read.
                    archive.open("big", {std::uint64_t{1} << 20}, {});
                } catch (const WorkbookError& error) {
                    EXPECT_STREQ(error.what(), "big ocupa más de 1 MiB descomprimido");
                    throw;
                }
            },
            WorkbookError);
    }
    // The same entry declaring 10 bytes in both of its headers.
    for (const std::string_view header : {std::string_view("PK\x03\x04"), std::string_view("PK\x01\x02")}) {
        // The uncompressed size is 22 bytes into a local header, whose third byte is 3, and 24
        // bytes into a central directory header. Both are changed so that they still agree with
        // each other.
        const std::size_t at = zip.find(header) + (header[2] == 3 ? 22 : 24);
        // Zip fields are little-endian, so these four bytes are 10.
        std::memcpy(zip.data() + at, "\x0A\0\0\0", 4);
    }
    const ZipArchive archive = ZipArchive::open_memory(zip);
    // With 10 bytes declared, open() has no reason to refuse; the limit must now act on what
    // read() has inflated, after about 16 blocks of 64 KiB.
    ZipEntryStream stream = archive.open("big", {std::uint64_t{1} << 20}, {});
    char block[65536];
    try {
        while (stream.read(block, sizeof block) > 0) {
        }
        ADD_FAILURE() << "no error";
    } catch (const WorkbookError& error) {
        // The wording differs from the refusal by open(), which shows that the running count
        // stopped this one.
        EXPECT_STREQ(error.what(), "big: ocupa más de 1 MiB descomprimido; no se lee un libro tan grande");
    }
}

} // namespace
} // namespace tarvello::workbook
