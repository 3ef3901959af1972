/*
 * Turns the XML of one chosen sheet into rows of typed cells, parsing no further than the next row
 * needs. next_row drives the parser, whose callbacks run on this same object: start_cell resets
 * the state of a cell, characters gathers its text, and end_cell interprets that text once the
 * element closes. The finished cell goes to the row queue, and a finished row can pause the
 * parser, which hands control back to next_row. Styles and shared strings are loaded before
 * parsing starts, because cells refer to them by index.
 */
#include "workbook/xlsx_sheet_reader.h"

#include "workbook/date_serial.h"
#include "workbook/sheet_choice.h"
#include "workbook/workbook_error.h"
#include "workbook/xlsx_styles.h"
#include "workbook/xml_number.h"

namespace tarvello::workbook {

namespace {

// The column of a cell reference ("D7" → 4); 0 when it is not one.
std::uint64_t reference_column(std::string_view reference)
{
    // Letters are digits in base 26 that run from 1 to 26, so "AB12" gives 1 * 26 + 2 = 28.
    std::uint64_t column = 0;
    std::size_t i = 0;
    for (; i < reference.size() && i < 4; ++i) {
        const char c = reference[i];
        if (c >= 'A' && c <= 'Z')
            column = column * 26 + static_cast<std::uint64_t>(c - 'A' + 1);
        else if (c >= 'a' && c <= 'z')
            column = column * 26 + static_cast<std::uint64_t>(c - 'a' + 1);
        else
            break;
    }
    // There must be one to four letters with a digit right after them: "7", "D" and "ABCDE1" all
    // give 0. The row number in the reference is not used.
    if (i == 0 || i == reference.size() || reference[i] < '0' || reference[i] > '9')
        return 0;
    return column;
}

} // namespace

// Members are initialised in the order the class declares them, and these depend on it: book_
// reads archive_, as the parameter has already been moved from, sheet_index_ needs book_, and
// rows_ needs both.
XlsxSheetReader::XlsxSheetReader(ZipArchive archive, std::string_view sheet)
    : archive_(std::move(archive)), book_(read_xlsx_book(archive_)), sheet_index_([&] {
          std::vector<std::string> names;
          for (const XlsxSheet& entry : book_.sheets)
              names.push_back(entry.name);
          return chosen_sheet(names, sheet);
      }()),
      rows_(book_.sheets[sheet_index_].name)
{
    const XlsxSheet& chosen = book_.sheets[sheet_index_];
    if (!chosen.worksheet)
        throw WorkbookError(where(rows_.sheet()) + ": es un gráfico u otra hoja sin celdas; elija una hoja de celdas");
    number_styles_ = read_number_styles(archive_, book_.styles);
    // A workbook without this part leaves the table empty; a cell that refers to a shared string
    // then fails in end_cell.
    if (!book_.shared_strings.empty() && archive_.has(book_.shared_strings, true))
        strings_.read(archive_, book_.shared_strings);
    // The cast has to be made here: XmlHandler is a private base, so make_unique could not convert
    // to it itself. The parser calls back into this object, so it is created once everything the
    // callbacks use is ready.
    parser_ = std::make_unique<XmlParser>(
        static_cast<XmlHandler&>(*this), archive_.open(chosen.part, sheet_limits, where(rows_.sheet()), true));
}

bool XlsxSheetReader::next_row(std::vector<Cell>& cells, std::uint64_t& row_number)
{
    // The queue is asked before finished_ is looked at, so rows completed by the last parse() are
    // still handed out before this returns false.
    for (;;) {
        if (rows_.take(cells, row_number))
            return true;
        if (finished_)
            return false;
        finished_ = !parser_->parse();
    }
}

// Does not return, so callers go on to use an optional right after a failed test has called this.
void XlsxSheetReader::fail(const std::string& what) const
{
    throw WorkbookError(where(rows_.sheet(), rows_.current_row(), column_) + ": " + what);
}

void XlsxSheetReader::start_element(const XmlName& name, const XmlAttributes& attributes)
{
    // Everything before <sheetData> is ignored. The flag is not cleared again, because
    // </sheetData> stops the parser.
    if (!in_sheet_data_) {
        in_sheet_data_ = is_sml(name, "sheetData");
        return;
    }
    // Comparing the local name with itself is true by definition, so this tests the namespace
    // alone and drops elements of extensions.
    if (!is_sml(name, name.local))  // then only the local names need comparing
        return;
    if (name.local == "c") {
        start_cell(attributes);
    } else if (name.local == "v") {
        // The text of <f> does not set in_value_, so a formula's source is not mixed into its
        // result.
        in_value_ = inline_depth_ == 0;
        has_value_ = true;
    } else if (name.local == "f") {
        has_formula_ = true;
    } else if (name.local == "is") {
        ++inline_depth_;
        has_value_ = true;
    } else if (name.local == "rPh") {
        ++phonetic_depth_;
    } else if (name.local == "t") {
        in_value_ = inline_depth_ > 0 && phonetic_depth_ == 0;
    } else if (name.local == "row") {
        // A row without r follows the previous one. An r that is given must be a count from 1 up.
        std::uint64_t row = rows_.current_row() + 1;
        if (const char* r = attributes.find({}, "r")) {
            const auto number = xml_count(r);
            if (!number || *number == 0)
                throw WorkbookError(where(rows_.sheet(), row) + ": el número de fila \"" + r + "\" no es válido");
            row = *number;
        }
        rows_.begin_row(row);
        column_ = 0;
    }
}

void XlsxSheetReader::start_cell(const XmlAttributes& attributes)
{
    // A cell without r sits one column after the previous one; column_ is 0 at the start of a row,
    // so the first such cell is in column 1.
    std::uint64_t column = column_ + 1;
    type_ = Type::number;
    number_style_ = NumberStyle::plain;
    attributes.for_each([&](const XmlName& name, std::string_view value) {
        if (!name.ns.empty() || name.local.size() != 1)
            return;
        if (name.local == "r") {
            column = reference_column(value);
            if (column == 0)
                throw WorkbookError(where(rows_.sheet(), rows_.current_row()) + ": la referencia de celda \"" +
                                    std::string(value) + "\" no es válida");
        } else if (name.local == "t") {
            if (value == "s")
                type_ = Type::shared;
            else if (value == "inlineStr")
                type_ = Type::inline_text;
            else if (value == "str")
                type_ = Type::formula_text;
            else if (value == "b")
                type_ = Type::boolean;
            else if (value == "e")
                type_ = Type::error;
            else if (value == "d")
                type_ = Type::date;
            else if (value != "n")
                fail("el tipo de celda \"" + std::string(value) + "\" no se conoce");
        } else if (name.local == "s") {
            // A style index that is unreadable or past the end of the table means plain, not an
            // error.
            const auto style = xml_count(value);
            number_style_ = style && *style < number_styles_.size() ? number_styles_[*style] : NumberStyle::plain;
        }
    });
    // After the swap column_ is the new cell's column and column the previous one's. Columns must
    // strictly increase: after C1 (3), a cell without r is 4, and a B1 (2) or another D1 (4)
    // fails.
    std::swap(column, column_);
    if (column_ <= column)
        fail("la celda viene después de la columna " + column_letters(column));
    has_value_ = has_formula_ = in_value_ = false;
    inline_depth_ = phonetic_depth_ = 0;
    // end_cell may have moved from text_, which leaves its content unspecified, so the next cell
    // has to start by clearing it.
    text_.clear();
}

Cell XlsxSheetReader::end_cell()
{
    Cell cell;
    // A formula saved without a result becomes an error cell, so that it is not taken for a blank
    // one.
    if (!has_value_) {
        if (has_formula_)
            cell.kind = Cell::Kind::error;
        return cell;
    }
    switch (type_) {
    case Type::shared: {
        const auto index = xml_count(text_);
        // SharedStrings::at does not check its index, so the range is tested here. The strings
        // were decoded when the table was read and must not be decoded a second time.
        if (!index || *index >= strings_.size())
            fail("la cadena compartida \"" + text_ + "\" no existe en el libro");
        cell.text = strings_.at(static_cast<std::size_t>(*index));
        cell.kind = cell.text.empty() ? Cell::Kind::empty : Cell::Kind::text;
        break;
    }
    case Type::inline_text:
    case Type::formula_text:
        // The text is complete only now; an escape may have been split between calls to
        // characters.
        decode_ooxml_escapes(text_);
        cell.text = std::move(text_);
        cell.kind = cell.text.empty() ? Cell::Kind::empty : Cell::Kind::text;
        break;
    case Type::boolean:
        if (text_ != "0" && text_ != "1")
            fail("el valor lógico \"" + text_ + "\" no es 0 ni 1");
        cell.kind = Cell::Kind::boolean;
        cell.number = text_ == "1" ? 1 : 0;
        break;
    case Type::error:
        cell.kind = Cell::Kind::error;
        cell.text = std::move(text_);
        break;
    case Type::date: {
        // An ISO date names its day outright, so the 1904 offset applied to numeric dates below is
        // not added here.
        const auto serial = iso_date_serial(text_);
        if (!serial)
            fail("la fecha \"" + text_ + "\" no es válida");
        cell.kind = Cell::Kind::date_time;
        cell.number = *serial;
        break;
    }
    case Type::number: {
        if (text_.empty()) {
            if (has_formula_)
                cell.kind = Cell::Kind::error;  // <v></v>: no value either
            return cell;
        }
        const auto number = xml_number(text_);
        if (!number)
            fail("el número \"" + text_ + "\" no es válido");
        cell.number = *number;
        cell.kind = Cell::Kind::number;
        // The value stays as stored: 0.21 shown as 21% is still 0.21, with percent set.
        cell.percent = number_style_ == NumberStyle::percent;
        if (number_style_ == NumberStyle::date) {
            cell.kind = Cell::Kind::date_time;
            // In a 1904 workbook the stored number counts days from a later start, so the offset
            // is added to bring it to the serials used for other dates.
            cell.number += book_.date_1904 ? date_1904_offset : 0;
        }
        break;
    }
    }
    return cell;
}

void XlsxSheetReader::end_element(const XmlName& name)
{
    if (!in_sheet_data_ || !is_sml(name, name.local))
        return;
    if (name.local == "v" || name.local == "t") {
        in_value_ = false;
    } else if (name.local == "c") {
        rows_.put(column_, end_cell());
    } else if (name.local == "is") {
        --inline_depth_;
    } else if (name.local == "rPh") {
        --phonetic_depth_;
    } else if (name.local == "row") {
        // Pausing makes parse() return to next_row, which can then take the row before more of the
        // sheet is read.
        if (rows_.end_row())
            parser_->pause();
    } else if (name.local == "sheetData") {
        // Nothing after the cells is needed, so the rest of the part is left unread.
        parser_->stop();
    }
}

void XlsxSheetReader::characters(std::string_view text)
{
    // A value may arrive in several pieces, so they are collected here and interpreted at </c>.
    if (in_value_)
        append_cell_text(text_, text, rows_.sheet(), rows_.current_row(), column_);
}

} // namespace tarvello::workbook
