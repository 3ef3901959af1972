#pragma once

// The parts of an .xlsx besides its sheets: xl/workbook.xml with its relationships (the
// sheets' names and parts, the 1904 date system) and the shared-string table, the one thing
// a reader keeps in memory. Both OOXML flavours are read: transitional (what Excel, Calc and
// libxlsxwriter write) and strict.

#include "workbook/zip_archive.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::workbook {

struct XmlName;

// Whether an element is `local` of SpreadsheetML's main namespace (either flavour).
bool is_sml(const XmlName& name, std::string_view local);

struct XlsxSheet {
    std::string name;
    std::string part;        // "xl/worksheets/sheet1.xml"
    bool worksheet = true;   // false for a chart sheet or another sheet without cells
};

struct XlsxBook {
    std::vector<XlsxSheet> sheets;   // in the workbook's order
    bool date_1904 = false;
    std::string shared_strings;      // the part, "" when there is none
    std::string styles;              // the part, "" when there is none
};

// Reads xl/workbook.xml and xl/_rels/workbook.xml.rels. Throws WorkbookError when the
// workbook lists no sheet or a sheet's relationship is missing.
XlsxBook read_xlsx_book(const ZipArchive& archive);

// Decodes, from byte `from` of `text` on, the escapes OOXML writes for characters XML cannot
// hold: "_xHHHH_" (four hex digits) is the UTF-16 code unit HHHH, so "_x000D_" a carriage
// return and "_x005F_" an underscore; a surrogate or anything else is left as it is.
// decode_ooxml_escapes("a_x000D_b") leaves "a\rb"
void decode_ooxml_escapes(std::string& text, std::size_t from = 0);

// The shared strings: each <si>'s text, rich-text runs joined, phonetic runs left out,
// escapes decoded. Held
// as one block of text with offsets; the table may take up to 1 GiB (text plus 4 bytes per
// string), past which the workbook is refused.
class SharedStrings {
public:
    void read(const ZipArchive& archive, const std::string& part);
    std::size_t size() const { return ends_.size(); }
    std::string_view at(std::size_t index) const
    {
        const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
        return std::string_view(text_).substr(begin, ends_[index] - begin);
    }
    // Used while reading the part.
    void append(std::string_view text);
    void end_string();

private:
    std::string text_;
    std::vector<std::uint32_t> ends_;
};

} // namespace tarvello::workbook
