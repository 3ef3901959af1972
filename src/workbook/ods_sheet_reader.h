#pragma once

// The .ods reader behind open_sheet (sheet_reader.h): content.xml streamed a row at a time,
// tables before the chosen one parsed past. office:value-type float, currency and percentage
// give office:value; string the cell's paragraphs (text:span, text:s spaces, text:tab,
// text:line-break; paragraphs joined by "\n"; comments left out) or office:string-value;
// boolean, date and time their values; a formula's result comes the same way (Calc writes an
// error result as calcext:value-type="error"). Repeats are kept as counts, never expanded
// unless they hold content; covered cells (merged into another) read as empty.

#include "workbook/row_queue.h"
#include "workbook/sheet_reader.h"
#include "workbook/xml_parser.h"
#include "workbook/zip_archive.h"

#include <memory>

namespace tarvello::workbook {

class OdsSheetReader final : public SheetReader, private XmlHandler {
public:
    OdsSheetReader(ZipArchive archive, std::string_view sheet);
    bool next_row(std::vector<Cell>& cells, std::uint64_t& row_number) override;
    const std::string& sheet_name() const override { return rows_->sheet(); }

private:
    enum class Type { none, number, text, boolean, date, time, error, covered };

    // Parses content.xml until the chosen table starts; false when it never does.
    bool find_table();
    void start_element(const XmlName& name, const XmlAttributes& attributes) override;
    void end_element(const XmlName& name) override;
    void characters(std::string_view text) override;
    void start_table(const XmlAttributes& attributes);
    void start_cell(const XmlAttributes& attributes, bool covered);
    void end_cell();
    void add_text(std::string_view text);
    [[noreturn]] void fail(const std::string& what) const;

    ZipArchive archive_;
    std::string choice_;
    bool by_name_ = false;                 // the second pass, when a number named no table
    std::vector<std::string> names_;       // the tables seen so far
    std::unique_ptr<RowQueue> rows_;       // made once the chosen table starts
    std::unique_ptr<XmlParser> parser_;
    bool finished_ = false;

    int table_depth_ = 0;        // nested table:table elements (sub-tables count too)
    bool in_chosen_ = false;
    int skip_depth_ = 0;         // inside a comment or a drawing
    bool in_row_ = false;
    bool in_cell_ = false;
    int paragraph_depth_ = 0;
    bool first_paragraph_ = true;
    std::uint64_t next_row_ = 1;
    std::uint64_t column_ = 1;   // of the current cell
    std::uint64_t column_repeat_ = 1;
    Type type_ = Type::none;
    bool has_formula_ = false;
    bool has_string_value_ = false;
    bool percent_ = false;  // office:value-type="percentage"
    Cell cell_;
};

} // namespace tarvello::workbook
