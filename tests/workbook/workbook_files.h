#pragma once

// Workbooks made in memory for the tests (zips written by libzip), and a sheet read whole.

#include "workbook/open_sheet.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace tarvello::workbook::testing {

struct Entry {
    std::string name;
    std::string bytes;
    bool stored = false;  // not deflated
    const char* password = nullptr;  // encrypted with AES-256 when set
};

// A zip of the entries in order, deflated at the best level unless stored.
std::string zip_bytes(const std::vector<Entry>& entries);

// A minimal .xlsx: one sheet "Hoja1" whose <sheetData> holds `rows`; the shared strings and
// cellXfs as given (<si> and <xf> elements), the workbookPr attributes as given.
struct Xlsx {
    std::string rows;
    std::string sheet_xml;  // the whole sheet part instead of one made around `rows`
    const char* sheet_password = nullptr;
    std::string shared_strings;
    std::string cell_xfs;
    std::string num_fmts;
    std::string workbook_pr;
};
std::string xlsx_bytes(const Xlsx& book);

// A compound file (OLE) of 512-byte sectors whose directory names a root and one stream:
// "Workbook" makes a legacy .xls, "EncryptedPackage" a workbook protected by a password.
std::string ole_file(const std::string& stream);

// A minimal .ods whose <office:spreadsheet> holds `tables`.
std::string ods_bytes(const std::string& tables);

struct Row {
    std::uint64_t number;
    std::vector<Cell> cells;
};
// Every row of the chosen sheet.
std::vector<Row> read_rows(const std::string& bytes, std::string_view sheet = {});

// Runs `read` in a child process whose address space may grow by at most `extra_bytes`, and
// returns whether it ended normally within that (a std::exception escaping it counts as a
// normal end only when `may_throw`). Under AddressSanitizer, whose shadow memory an address
// space limit breaks, the child runs without the limit.
bool within_memory(const std::function<void()>& read, std::size_t extra_bytes);

// The path of tests/workbook/fixtures/<name>.
std::string fixture_path(std::string_view name);

} // namespace tarvello::workbook::testing
