/*
 * Builds small workbooks as byte strings and reads them back through the code under test. The
 * .xlsx and .ods builders only assemble XML parts around the fragments a test supplies and hand
 * them to zip_bytes, which lets libzip do the packing; the compound file is laid out byte by byte.
 * Fragments go in unescaped, so tests can also pass broken markup. read_rows collects a sheet in
 * one go, and within_memory runs a callback in a child process under an address space limit.
 */
#include "workbook_files.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvello::workbook::testing {

// libzip writes to a path here, so the archive takes a detour through a temporary file that is
// read back and removed.
std::string zip_bytes(const std::vector<Entry>& entries)
{
    // mkstemp overwrites the X's with the name it picked, so this must be a writable array and not
    // a pointer to a literal.
    char path[] = "/tmp/tarvello-zip-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        throw std::runtime_error("mkstemp");
    // Only the unique name is needed; libzip opens the path itself. ZIP_TRUNCATE then makes it
    // disregard the empty file already there.
    close(fd);
    int error = 0;
    zip_t* archive = zip_open(path, ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        throw std::runtime_error("zip_open");
    for (const Entry& entry : entries) {
        // The final 0 leaves the buffer with the caller, and libzip reads it only in zip_close.
        // The entries therefore have to stay alive and unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, entry.bytes.data(), entry.bytes.size(), 0);
        const zip_int64_t index = zip_file_add(archive, entry.name.c_str(), source, ZIP_FL_ENC_UTF_8);
        if (index < 0)
            throw std::runtime_error("zip_file_add");
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index),
                                 entry.stored ? ZIP_CM_STORE : ZIP_CM_DEFLATE, entry.stored ? 0 : 9);
        if (entry.password != nullptr &&
            zip_file_set_encryption(archive, static_cast<zip_uint64_t>(index), ZIP_EM_AES_256, entry.password) != 0)
            throw std::runtime_error("zip_file_set_encryption");
    }
    // Compression, encryption and writing all happen in this call, so errors in them surface here
    // and the file must not be read earlier.
    if (zip_close(archive) != 0)
        throw std::runtime_error("zip_close");
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    std::remove(path);
    return bytes.str();
}

std::string xlsx_bytes(const Xlsx& book)
{
    const std::string main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
    const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
    // The workbook's r:id leads to rId1 in the relationships and from there to the sheet part, so
    // these names must change together. The styles target is absolute and the other two are
    // relative to xl/, so both forms get resolved.
    std::vector<Entry> entries = {
        {"xl/workbook.xml", "<workbook xmlns=\"" + main + "\" xmlns:r=\"" + rel + "\"><workbookPr " +
                                book.workbook_pr + "/><sheets><sheet name=\"Hoja1\" sheetId=\"1\" r:id=\"rId1\"/>"
                                "</sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
         "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
         "<Relationship Id=\"rId2\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/>"
         "<Relationship Id=\"rId3\" Type=\"" + rel + "/styles\" Target=\"/xl/styles.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         book.sheet_xml.empty() ? "<worksheet xmlns=\"" + main + "\"><sheetData>" + book.rows + "</sheetData></worksheet>"
                                : book.sheet_xml,
         false, book.sheet_password},
        {"xl/sharedStrings.xml", "<sst xmlns=\"" + main + "\">" + book.shared_strings + "</sst>"},
        {"xl/styles.xml", "<styleSheet xmlns=\"" + main + "\"><numFmts>" + book.num_fmts + "</numFmts><cellXfs>" +
                              book.cell_xfs + "</cellXfs></styleSheet>"},
    };
    return zip_bytes(entries);
}

// The mimetype entry comes first and uncompressed, as the OpenDocument format asks. The four
// prefixes declared on the root are the ones test fragments may use.
std::string ods_bytes(const std::string& tables)
{
    return zip_bytes({
        {"mimetype", "application/vnd.oasis.opendocument.spreadsheet", true},
        {"content.xml",
         "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
         "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
         "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
         "xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\">"
         "<office:body><office:spreadsheet>" + tables + "</office:spreadsheet></office:body></office:document-content>"},
    });
}

std::vector<Row> read_rows(const std::string& bytes, std::string_view sheet)
{
    const auto reader = open_sheet_in_memory(bytes, sheet);
    std::vector<Row> rows;
    // One Row is reused as the buffer and copied into the result each time. An exception from
    // next_row passes to the test, and the rows read so far are lost.
    Row row;
    while (reader->next_row(row.cells, row.number))
        rows.push_back(row);
    return rows;
}

// Success means exit status 0. bad_alloc exits with 3, and a crash or abort ends by signal, so
// both give false; other exceptions derived from std::exception exit with 0.
bool within_memory(const std::function<void()>& read, [[maybe_unused]] std::size_t extra_bytes)
{
    const pid_t child = fork();
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        // The first field of statm is the total size of the address space in pages. The limit is
        // set from that plus extra_bytes, because the child starts with all the mappings inherited
        // from the test program.
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        const auto limit = static_cast<rlim_t>(pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + extra_bytes);
        const rlimit address_space{limit, limit};
        setrlimit(RLIMIT_AS, &address_space);
#endif
        try {
            // bad_alloc has to be caught before std::exception, its base class, or running out of
            // memory would count as success. _exit leaves without the exit handlers and buffered
            // output inherited from the parent, which would otherwise run or print twice.
            read();
        } catch (const std::bad_alloc&) {
            _exit(3);
        } catch (const std::exception&) {
            _exit(0);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string fixture_path(std::string_view name)
{
    return std::string(TARVELLO_WORKBOOK_FIXTURES) + "/" + std::string(name);
}

// A compound file of 512-byte sectors whose directory names a root and one stream.
std::string ole_file(const std::string& stream)
{
    // One header block and two sectors, with sector n starting at 512 * (n + 1): the FAT is sector
    // 0 at 512, the directory sector 1 at 1024. The zero fill also supplies every field not set
    // below.
    std::string file(3 * 512, '\0');
    // Stores the value little-endian, lowest byte first, whatever the host's byte order.
    const auto put32 = [&file](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i)
            file[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (8 * i));
    };
    std::memcpy(file.data(), "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // Sizes are stored as powers of two: 9 gives sectors of 1 << 9 = 512 bytes, and 6 gives mini
    // sectors of 64. The bytes FE FF mark little-endian order.
    file[24] = 0x3E, file[26] = 3, file[28] = '\xFE', file[29] = '\xFF', file[30] = 9, file[32] = 6;
    put32(44, 1);            // one FAT sector
    put32(48, 1);            // the directory starts at sector 1
    put32(60, 0xFFFFFFFE);
    put32(68, 0xFFFFFFFE);   // no DIFAT sectors
    // The header has room for 109 FAT sector numbers, which fill it exactly: 76 + 4 * 109 = 512.
    // Only the first is used, naming sector 0; the others are marked free.
    for (std::size_t i = 0; i < 109; ++i)
        put32(76 + 4 * i, i == 0 ? 0 : 0xFFFFFFFF);
    // 128 entries of 4 bytes fill the sector. Sector 0 is marked as holding the FAT, sector 1 as
    // the end of the directory's chain, and the rest as free.
    for (std::size_t i = 0; i < 128; ++i)  // sector 0: the FAT
        put32(512 + 4 * i, i == 0 ? 0xFFFFFFFD : i == 1 ? 0xFFFFFFFE : 0xFFFFFFFF);
    // Directory entries are 128 bytes, with the name in UTF-16LE: ASCII letters go in every other
    // byte and the zero fill is the high half. The length at offset 64 is in bytes and includes
    // the terminator, so "Workbook" stores 2 * (8 + 1) = 18. A name has to fit in 64 bytes, 31
    // letters at most.
    const auto name = [&file](std::size_t entry, const std::string& text) {
        const std::size_t at = 1024 + 128 * entry;
        for (std::size_t i = 0; i < text.size(); ++i)
            file[at + 2 * i] = text[i];
        file[at + 64] = static_cast<char>(2 * (text.size() + 1));
    };
    name(0, "Root Entry");
    name(1, stream);
    return file;
}

} // namespace tarvello::workbook::testing
