#include "workbook_files.h"

#include <zip.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tarvello::workbook::testing {

std::string zip_bytes(const std::vector<Entry>& entries)
{
    char path[] = "/tmp/tarvello-zip-XXXXXX";
    const int fd = mkstemp(path);
    if (fd < 0)
        throw std::runtime_error("mkstemp");
    close(fd);
    int error = 0;
    zip_t* archive = zip_open(path, ZIP_TRUNCATE, &error);
    if (archive == nullptr)
        throw std::runtime_error("zip_open");
    for (const Entry& entry : entries) {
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
    Row row;
    while (reader->next_row(row.cells, row.number))
        rows.push_back(row);
    return rows;
}

bool within_memory(const std::function<void()>& read, [[maybe_unused]] std::size_t extra_bytes)
{
    const pid_t child = fork();
    if (child == 0) {
#if !defined(__SANITIZE_ADDRESS__)
        std::ifstream statm("/proc/self/statm");
        std::size_t pages = 0;
        statm >> pages;
        const auto limit = static_cast<rlim_t>(pages * static_cast<std::size_t>(sysconf(_SC_PAGESIZE)) + extra_bytes);
        const rlimit address_space{limit, limit};
        setrlimit(RLIMIT_AS, &address_space);
#endif
        try {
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

} // namespace tarvello::workbook::testing
