#pragma once

// The .xlsx reader behind open_sheet (sheet_reader.h): workbook.xml and its relationships
// for the sheets, styles.xml for which styles are dates, sharedStrings.xml read whole, then
// the sheet's XML streamed a row at a time. Cell types: t="s" (shared string), "inlineStr"
// (<is>, rich-text runs joined), "str" (a formula's text), each with its _xHHHH_ escapes decoded, "b", "e", "d" (an ISO date),
// "n" or none (a number, a date in a date style).

#include "workbook/row_queue.h"
#include "workbook/sheet_reader.h"
#include "workbook/xlsx_parts.h"
#include "workbook/xlsx_styles.h"
#include "workbook/xml_parser.h"
#include "workbook/zip_archive.h"

#include <memory>

namespace tarvello::workbook {

class XlsxSheetReader final : public SheetReader, private XmlHandler {
public:
    XlsxSheetReader(ZipArchive archive, std::string_view sheet);
    bool next_row(std::vector<Cell>& cells, std::uint64_t& row_number) override;
    const std::string& sheet_name() const override { return rows_.sheet(); }

private:
    enum class Type { number, shared, inline_text, formula_text, boolean, error, date };

    void start_element(const XmlName& name, const XmlAttributes& attributes) override;
    void end_element(const XmlName& name) override;
    void characters(std::string_view text) override;
    void start_cell(const XmlAttributes& attributes);
    Cell end_cell();
    [[noreturn]] void fail(const std::string& what) const;

    ZipArchive archive_;
    XlsxBook book_;
    std::size_t sheet_index_;       // in book_.sheets
    std::vector<NumberStyle> number_styles_;
    SharedStrings strings_;
    RowQueue rows_;
    std::unique_ptr<XmlParser> parser_;
    bool finished_ = false;

    bool in_sheet_data_ = false;
    std::uint64_t column_ = 0;      // of the current cell
    Type type_ = Type::number;
    NumberStyle number_style_ = NumberStyle::plain;
    bool has_value_ = false;
    bool has_formula_ = false;
    bool in_value_ = false;         // <v>, or <t> of <is>
    int inline_depth_ = 0;          // inside <is>
    int phonetic_depth_ = 0;        // inside <rPh>
    std::string text_;
};

} // namespace tarvello::workbook
