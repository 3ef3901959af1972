/*
 * Reads one table of an OpenDocument spreadsheet by driving an event parser on demand. The
 * constructor parses up to the chosen table; next_row() then resumes the parser until the RowQueue
 * has a row to give. In between, the element handlers build a cell from its attributes and
 * paragraphs, put it in the queue under its repeat count and pause the parser at row ends. The
 * depth counters and in_ flags decide which events belong to the chosen table, so start and end
 * handlers must change them in matching pairs.
 */
#include "workbook/ods_sheet_reader.h"

#include "workbook/date_serial.h"
#include "workbook/sheet_choice.h"
#include "workbook/workbook_error.h"
#include "workbook/xml_number.h"

#include <algorithm>

namespace tarvello::workbook {

namespace {

constexpr std::string_view office_ns = "urn:oasis:names:tc:opendocument:xmlns:office:1.0";
constexpr std::string_view table_ns = "urn:oasis:names:tc:opendocument:xmlns:table:1.0";
constexpr std::string_view text_ns = "urn:oasis:names:tc:opendocument:xmlns:text:1.0";
constexpr std::string_view draw_ns = "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0";
constexpr std::string_view calcext_ns = "urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0";

// A repeat count: at least 1, and no more than the sheet could hold, so that adding it up
// cannot overflow (a repeat past the sheet's end with content is refused by RowQueue).
std::uint64_t repeat_count(std::string_view value)
{
    // An unreadable or zero count is taken as 1. The cap of max_rows + 1 is still past the sheet's
    // end, so an oversized repeat stays recognisable as one.
    const auto count = xml_count(value);
    return count && *count > 0 ? std::min(*count, max_rows + 1) : 1;
}

} // namespace

// A numeric choice is tried as a position first and as a name second: "2024" in a workbook of
// three tables matches no position, so the file is parsed again to look for a table named "2024".
OdsSheetReader::OdsSheetReader(ZipArchive archive, std::string_view sheet)
    : archive_(std::move(archive)), choice_(sheet)
{
    if (find_table())
        return;
    const bool named = std::find(names_.begin(), names_.end(), choice_) != names_.end();
    // A choice that is not a number was already compared with the names in the first pass, so a
    // second pass could not find it either.
    if (!sheet_number(choice_) || !named)
        missing_sheet(choice_, names_);
    by_name_ = true;
    names_.clear();
    find_table();
}

bool OdsSheetReader::find_table()
{
    parser_ = std::make_unique<XmlParser>(static_cast<XmlHandler&>(*this), archive_.open("content.xml", sheet_limits, {}));
    // start_table() makes rows_ and pauses the parser, which brings control back here with the
    // table's rows still unread.
    while (!rows_) {
        if (!parser_->parse())
            return false;
    }
    return true;
}

bool OdsSheetReader::next_row(std::vector<Cell>& cells, std::uint64_t& row_number)
{
    // The queue is asked before finished_ is tested, so rows still queued when the parse ends are
    // handed out before the answer turns false.
    for (;;) {
        if (rows_->take(cells, row_number))
            return true;
        if (finished_)
            return false;
        finished_ = !parser_->parse();
    }
}

// Needs rows_, so it may be called only once the chosen table has started; the message then gives
// the place of the current cell.
void OdsSheetReader::fail(const std::string& what) const
{
    throw WorkbookError(where(rows_->sheet(), rows_->current_row(), column_) + ": " + what);
}

void OdsSheetReader::start_table(const XmlAttributes& attributes)
{
    const char* name = attributes.find(table_ns, "name");
    names_.emplace_back(name == nullptr ? "" : name);
    const std::string& table = names_.back();
    // In the second pass the number is ignored, so that the choice is compared as a name.
    const auto number = by_name_ ? std::nullopt : sheet_number(choice_);
    // Positions count from 1, since the table's own name has just been added to names_. An empty
    // choice takes the first table.
    const bool chosen = choice_.empty() || (number ? *number == names_.size() : table == choice_);
    if (!chosen)
        return;
    in_chosen_ = true;
    rows_ = std::make_unique<RowQueue>(table);
    parser_->pause();
}

void OdsSheetReader::start_element(const XmlName& name, const XmlAttributes& attributes)
{
    if (name.is(table_ns, "table")) {
        // A table nested in a cell raises the depth without being counted or named; its contents
        // are then ignored because the depth is no longer 1.
        if (++table_depth_ == 1)
            start_table(attributes);
        return;
    }
    if (!in_chosen_ || table_depth_ != 1)
        return;
    // Inside a skipped element each further start raises the depth, whatever its name, so that the
    // matching ends bring it back to 0 exactly where the comment or drawing closes.
    if (skip_depth_ > 0 || name.is(office_ns, "annotation") || name.ns == draw_ns) {
        ++skip_depth_;
    } else if (in_cell_) {
        if (name.is(text_ns, "p")) {
            // The newline goes before a paragraph rather than after it, so "a" and "b" give "a\nb"
            // without a trailing one. A paragraph nested in another adds none.
            if (paragraph_depth_++ == 0 && !first_paragraph_)
                add_text("\n");
            first_paragraph_ = false;
        } else if (paragraph_depth_ > 0 && name.is(text_ns, "s")) {
            const char* count = attributes.find(text_ns, "c");
            const auto spaces = count == nullptr ? std::optional<std::uint64_t>(1) : xml_count(count);
            // Past the cell's limit the append fails, without first making a string that big.
            add_text(std::string(spaces ? std::min<std::size_t>(*spaces, max_cell_bytes + 1) : 1, ' '));
        } else if (paragraph_depth_ > 0 && name.is(text_ns, "tab")) {
            add_text("\t");
        } else if (paragraph_depth_ > 0 && name.is(text_ns, "line-break")) {
            add_text("\n");
        }
    } else if (name.is(table_ns, "table-cell") || name.is(table_ns, "covered-table-cell")) {
        start_cell(attributes, name.local == "covered-table-cell");
    } else if (name.is(table_ns, "table-row")) {
        const char* repeat = attributes.find(table_ns, "number-rows-repeated");
        const std::uint64_t count = repeat == nullptr ? 1 : repeat_count(repeat);
        // A row repeated 3 times at row 5 is queued once with its count, and the next one starts
        // at row 8.
        rows_->begin_row(next_row_, count);
        next_row_ += count;
        column_ = 1;
        in_row_ = true;
    }
}

// Attributes may come in any order, so the values are first collected as text and converted after
// the loop, when the type is known. A type left at none is settled by end_cell(), once the
// paragraphs have been read.
void OdsSheetReader::start_cell(const XmlAttributes& attributes, bool covered)
{
    in_cell_ = true;
    first_paragraph_ = true;
    paragraph_depth_ = 0;
    type_ = Type::none;
    has_formula_ = has_string_value_ = percent_ = false;
    column_repeat_ = 1;
    cell_ = Cell();
    std::string_view value, date_value, time_value, boolean_value;
    // The calcext error type wins over office:value-type="string" in either order: it overwrites
    // text, and the string branch leaves an error as it is.
    attributes.for_each([&](const XmlName& attribute, std::string_view text) {
        if (attribute.ns == office_ns) {
            if (attribute.local == "value-type") {
                if (text == "float" || text == "currency" || text == "percentage") {
                    type_ = Type::number;
                    percent_ = text == "percentage";
                }
                else if (text == "string")
                    type_ = type_ == Type::error ? type_ : Type::text;
                else if (text == "boolean")
                    type_ = Type::boolean;
                else if (text == "date")
                    type_ = Type::date;
                else if (text == "time")
                    type_ = Type::time;
            } else if (attribute.local == "value") {
                value = text;
            } else if (attribute.local == "date-value") {
                date_value = text;
            } else if (attribute.local == "time-value") {
                time_value = text;
            } else if (attribute.local == "boolean-value") {
                boolean_value = text;
            } else if (attribute.local == "string-value") {
                // Set even for an empty string-value, which therefore still replaces the
                // paragraphs.
                has_string_value_ = true;
                cell_.text = text;
            }
        } else if (attribute.ns == table_ns) {
            if (attribute.local == "number-columns-repeated")
                column_repeat_ = repeat_count(text);
            else if (attribute.local == "formula")
                has_formula_ = true;
        } else if (attribute.is(calcext_ns, "value-type") && text == "error") {
            type_ = Type::error;
        }
    });
    // Overrides the declared type, so a covered cell's value is not even converted and cannot
    // fail.
    if (covered)
        type_ = Type::covered;
    switch (type_) {
    case Type::number: {
        const auto number = xml_number(value);
        if (!number)
            fail("el número \"" + std::string(value) + "\" no es válido");
        cell_.kind = Cell::Kind::number;
        cell_.number = *number;
        cell_.percent = percent_;
        break;
    }
    case Type::boolean:
        if (boolean_value != "true" && boolean_value != "false")
            fail("el valor lógico \"" + std::string(boolean_value) + "\" no es true ni false");
        cell_.kind = Cell::Kind::boolean;
        cell_.number = boolean_value == "true" ? 1 : 0;
        break;
    case Type::date:
    case Type::time: {
        const auto serial = type_ == Type::date ? iso_date_serial(date_value) : iso_duration_days(time_value);
        if (!serial)
            fail("la fecha u hora \"" + std::string(type_ == Type::date ? date_value : time_value) +
                 "\" no es válida");
        cell_.kind = Cell::Kind::date_time;
        cell_.number = *serial;
        break;
    }
    case Type::error:
        // An error's text is taken from its paragraphs, so a string-value is dropped and the flag
        // cleared.
        cell_.text.clear();
        has_string_value_ = false;
        break;
    case Type::none:
    case Type::text:
    case Type::covered:
        break;
    }
}

// For numbers, dates, times and logical values the paragraphs merely repeat the value as
// displayed, so they are dropped here; the attribute has already given the value.
void OdsSheetReader::add_text(std::string_view text)
{
    if ((type_ == Type::text && !has_string_value_) || type_ == Type::none || type_ == Type::error)
        append_cell_text(cell_.text, text, rows_->sheet(), rows_->current_row(), column_);
}

void OdsSheetReader::end_cell()
{
    in_cell_ = false;
    switch (type_) {
    case Type::none:
        // A formula without a value type has no usable result: it reads as an error without text,
        // even if it had paragraphs.
        if (has_formula_)
            cell_ = Cell{Cell::Kind::error, 0, {}};
        else if (!cell_.text.empty())
            cell_.kind = Cell::Kind::text;
        break;
    case Type::text:
        cell_.kind = cell_.text.empty() ? Cell::Kind::empty : Cell::Kind::text;
        break;
    case Type::error:
        cell_.kind = Cell::Kind::error;
        break;
    case Type::covered:
        // Clears a string-value that start_cell() may have stored; the empty cell still takes up
        // its columns.
        cell_ = Cell();
        break;
    default:
        break;
    }
    rows_->put(column_, std::move(cell_), column_repeat_);
    // A cell at column 3 repeated 4 times leaves the next one at column 7.
    column_ += column_repeat_;
}

void OdsSheetReader::end_element(const XmlName& name)
{
    if (name.is(table_ns, "table")) {
        if (--table_depth_ == 0 && in_chosen_) {
            in_chosen_ = false;
            // Nothing after the chosen table is needed, so the rest of the content is not parsed.
            parser_->stop();
        }
        return;
    }
    if (!in_chosen_ || table_depth_ != 1)
        return;
    if (skip_depth_ > 0) {
        --skip_depth_;
    } else if (in_cell_) {
        if (name.is(table_ns, "table-cell") || name.is(table_ns, "covered-table-cell"))
            end_cell();
        else if (name.is(text_ns, "p"))
            --paragraph_depth_;
    } else if (in_row_ && name.is(table_ns, "table-row")) {
        in_row_ = false;
        if (rows_->end_row())
            parser_->pause();
    }
}

void OdsSheetReader::characters(std::string_view text)
{
    // Text between elements, such as indentation, lies outside a paragraph and is dropped.
    if (in_cell_ && paragraph_depth_ > 0 && skip_depth_ == 0 && in_chosen_ && table_depth_ == 1)
        add_text(text);
}

} // namespace tarvello::workbook
