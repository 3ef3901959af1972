/*
 * Writes a spreadsheet of two sheets, the list and the rows without a price, as a stream with
 * bounded memory. Column widths must be known before the first row can be written, so write_row()
 * holds rows back until enough are measured; start_content() then writes styles, header and held
 * rows, and later rows go straight to the deflated content. Rows for the second sheet wait in a
 * Spool of their own, since they may arrive between rows of the first. begin_sheet() comes first,
 * and finish() joins the two sheets and writes the zip.
 */
#include "workbook/ods_writer.h"

#include "workbook/cell_text.h"
#include "workbook/column_widths.h"
#include "workbook/deflated_spool.h"
#include "workbook/ods_xml.h"
#include "workbook/ods_zip.h"
#include "workbook/spool.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace tarvello::workbook {

namespace {

// zlib's fastest level: for 10^6 rows of 13 columns 6 s and 81 MiB, where its default
// level takes 14 s for 49 MiB.
constexpr int deflate_level = 1;
constexpr std::string_view mimetype = "application/vnd.oasis.opendocument.spreadsheet";
// Widths are worked out in characters and written in centimetres: 10 characters give 10 * 0.21 +
// 0.2 = 2.30 cm.
constexpr double cm_per_char = 0.21;
constexpr double column_margin_cm = 0.2;
// The second sheet's columns have fixed widths, because its rows are not measured.
constexpr std::size_t unpriced_row_chars = 8;
constexpr std::size_t unpriced_reason_chars = 60;

constexpr std::string_view namespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
    " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\""
    " office:version=\"1.2\"";

// The data style of each Display ("" for none), then its definition.
constexpr std::array<std::string_view, display_count> data_styles = {
    "", "N2", "N1", "ND", "NDT", "NT", "NB", "", "NP0", "NP2",
};
constexpr std::string_view date_parts =
    "<number:day number:style=\"long\"/><number:text>/</number:text>"
    "<number:month number:style=\"long\"/><number:text>/</number:text>"
    "<number:year number:style=\"long\"/>";
constexpr std::string_view time_parts =
    "<number:hours number:style=\"long\"/><number:text>:</number:text>"
    "<number:minutes number:style=\"long\"/><number:text>:</number:text>"
    "<number:seconds number:style=\"long\"/>";

// The names defined here must be those listed in data_styles, as cell styles refer to them by
// name. N1 allows from 1 to 15 decimals, so 30 shows as "30.0" while a longer fraction keeps its
// digits.
std::string data_style_definitions()
{
    std::string xml;
    xml += "<number:number-style style:name=\"N2\"><number:number number:decimal-places=\"2\""
           " number:min-decimal-places=\"2\" number:min-integer-digits=\"1\"/></number:number-style>";
    xml += "<number:number-style style:name=\"N1\"><number:number number:decimal-places=\"15\""
           " number:min-decimal-places=\"1\" number:min-integer-digits=\"1\"/></number:number-style>";
    xml += "<number:date-style style:name=\"ND\">" + std::string(date_parts) + "</number:date-style>";
    xml += "<number:date-style style:name=\"NDT\">" + std::string(date_parts)
           + "<number:text> </number:text>" + std::string(time_parts) + "</number:date-style>";
    xml += "<number:time-style style:name=\"NT\">" + std::string(time_parts) + "</number:time-style>";
    xml += "<number:boolean-style style:name=\"NB\"><number:boolean/></number:boolean-style>";
    // Gives NP0 for whole percentages and NP2 for the others, matching the two forms
    // write_percent() produces.
    for (const char* places : {"0", "2"})
        xml += std::string("<number:percentage-style style:name=\"NP") + places
               + "\"><number:number number:decimal-places=\"" + places + "\" number:min-decimal-places=\"" + places
               + "\" number:min-integer-digits=\"1\"/><number:text>%</number:text></number:percentage-style>";
    return xml;
}

// The cell style of a row style and a display: "" for a plain row's general and text
// cells, which take the default.
std::string cell_style(RowStyle style, Display display)
{
    // append_cell() leaves out the style attribute when this is empty, which keeps the bulk of
    // plain text cells short.
    if (style == RowStyle::plain && data_styles[static_cast<std::size_t>(display)].empty())
        return {};
    // A Display is below 10 and so takes one digit, which keeps the joined numbers unambiguous:
    // row style 1 with Display::date (3) is "ce13".
    return "ce" + std::to_string(static_cast<int>(style)) + std::to_string(static_cast<int>(display));
}

// Defines one style for each pair of row style and display that cell_style() names, because a cell
// can refer to a single style that must hold both colour and number format. The header's "ceh"
// cannot clash with them, as their names end in digits.
std::string cell_style_definitions()
{
    std::string xml = "<style:style style:name=\"ceh\" style:family=\"table-cell\" style:parent-style-name=\"Default\">"
                      "<style:text-properties fo:font-weight=\"bold\" style:font-weight-asian=\"bold\""
                      " style:font-weight-complex=\"bold\"/></style:style>";
    // Room for '#', six hexadecimal digits and the NUL; a colour must fit in 24 bits or snprintf
    // would cut it short.
    char colour[8];
    for (std::size_t s = 0; s < row_style_count; ++s) {
        const auto style = static_cast<RowStyle>(s);
        for (std::size_t d = 0; d < display_count; ++d) {
            const std::string name = cell_style(style, static_cast<Display>(d));
            if (name.empty())
                continue;
            xml += "<style:style style:name=\"" + name + "\" style:family=\"table-cell\" style:parent-style-name=\"Default\"";
            if (!data_styles[d].empty())
                xml += " style:data-style-name=\"" + std::string(data_styles[d]) + "\"";
            xml += ">";
            // Loss rows also change the text's colour and weight; the two other marked styles
            // change the background alone, and a plain row gets just its data style.
            if (style == RowStyle::loss) {
                std::snprintf(colour, sizeof colour, "#%06x", loss_red);
                xml += "<style:table-cell-properties fo:background-color=\"" + std::string(colour) + "\"/>";
                std::snprintf(colour, sizeof colour, "#%06x", loss_text);
                xml += "<style:text-properties fo:color=\"" + std::string(colour)
                       + "\" fo:font-weight=\"bold\" style:font-weight-asian=\"bold\" style:font-weight-complex=\"bold\"/>";
            } else if (style == RowStyle::not_priced || style == RowStyle::below_minimum) {
                std::snprintf(colour, sizeof colour, "#%06x",
                              style == RowStyle::not_priced ? not_priced_yellow : below_minimum_amber);
                xml += "<style:table-cell-properties fo:background-color=\"" + std::string(colour) + "\"/>";
            }
            xml += "</style:style>";
        }
    }
    return xml;
}

// to_chars writes a decimal point whatever the locale, which the XML needs. 8 characters come out
// as 8 * 0.21 + 0.2, "1.88cm".
std::string column_style(std::string_view name, std::size_t chars)
{
    char width[32];
    char* end = std::to_chars(width, width + sizeof width, static_cast<double>(chars) * cm_per_char + column_margin_cm,
                              std::chars_format::fixed, 2).ptr;
    return "<style:style style:name=\"" + std::string(name) + "\" style:family=\"table-column\">"
           "<style:table-column-properties fo:break-before=\"auto\" style:column-width=\""
           + std::string(width, end) + "cm\"/></style:style>";
}

// An apostrophe inside the name is doubled so it does not end the quoting: O'Brien becomes
// 'O''Brien'.
std::string quoted_sheet(std::string_view name)
{
    std::string quoted = "'";
    for (const char c : name) {
        if (c == '\'')
            quoted += '\'';
        quoted += c;
    }
    return quoted + "'";
}

void append_number(std::string& out, double value)
{
    char buffer[cell_chars_capacity];
    out.append(buffer, write_stored(buffer, value));
}

// Takes a value from 0 to 99; outside that range the characters would not be digits.
void append_two_digits(std::string& out, int value)
{
    out += static_cast<char>('0' + value / 10);
    out += static_cast<char>('0' + value % 10);
}

// The office:date-value or office:time-value attribute and the shown text of a date_time.
void append_date_time(std::string& out, double serial, Display display)
{
    const CalendarTime t = calendar_time(serial);
    std::string shown;
    // A time is stored as a duration, with the hours unpadded: five past nine is "PT9H05M00S".
    if (display == Display::time) {
        out += " office:value-type=\"time\" office:time-value=\"PT";
        out += std::to_string(t.hour) + "H";
        append_two_digits(out, t.minute);
        out += "M";
        append_two_digits(out, t.second);
        out += "S\"";
    } else {
        // A year of at most four digits makes this ten characters and a NUL. That holds because
        // display_of() gives the calendar displays just to serials within the years 1 to 9999.
        char date[16];
        std::snprintf(date, sizeof date, "%04d-%02d-%02d", t.year, t.month, t.day);
        out += " office:value-type=\"date\" office:date-value=\"";
        out += date;
        if (display == Display::date_time) {
            out += "T";
            append_two_digits(out, t.hour);
            out += ":";
            append_two_digits(out, t.minute);
            out += ":";
            append_two_digits(out, t.second);
        }
        out += "\"";
        // The buffer can be used again, as the ISO form has already been copied into out.
        std::snprintf(date, sizeof date, "%02d/%02d/%04d", t.day, t.month, t.year);
        shown = date;
    }
    if (display != Display::date) {
        if (!shown.empty())
            shown += ' ';
        for (const int part : {t.hour, t.minute, t.second}) {
            if (part != t.hour)
                shown += ':';
            append_two_digits(shown, part);
        }
    }
    // The first ">" closes the cell's start tag, which append_cell() left open so that the value
    // attributes could be added.
    out += "><text:p>" + shown + "</text:p>";
}

// The start tag stays open until a branch has added its value attributes, so whichever branch runs
// must close the tag as well as the cell. The display is worked out once and picks both the style
// and the branch, which keeps the two in agreement.
void append_cell(std::string& out, const Cell& cell, NumberShown shown, RowStyle style)
{
    const Display display = display_of(cell, shown);
    const std::string style_name = cell_style(style, display);
    out += "<table:table-cell";
    if (!style_name.empty())
        out += " table:style-name=\"" + style_name + "\"";
    // A date_time whose display is none of the three calendar ones lies outside the calendar, and
    // is written as a plain number.
    const bool number = cell.kind == Cell::Kind::number
                        || (cell.kind == Cell::Kind::date_time && display != Display::date
                            && display != Display::date_time && display != Display::time);
    // NaN and infinity fail this test and, as number is set, the date branch too, so they end as
    // an empty cell.
    if (number && std::isfinite(cell.number)) {
        const bool percent = display == Display::percent || display == Display::percent_decimals;
        out += percent ? " office:value-type=\"percentage\" office:value=\"" : " office:value-type=\"float\" office:value=\"";
        // The attribute keeps the full value while the paragraph holds the rounded one: 2.675 in a
        // two_decimals column is stored as "2.675" and shown as "2.67".
        append_number(out, cell.number);
        out += "\"><text:p>";
        char buffer[cell_chars_capacity];
        out.append(buffer, percent ? write_percent(buffer, cell.number) : write_shown(buffer, cell.number, shown));
        out += "</text:p></table:table-cell>";
    } else if (cell.kind == Cell::Kind::date_time && !number) {
        append_date_time(out, cell.number, display);
        out += "</table:table-cell>";
    } else if (cell.kind == Cell::Kind::boolean) {
        out += cell.number != 0 ? " office:value-type=\"boolean\" office:boolean-value=\"true\"><text:p>VERDADERO"
                                : " office:value-type=\"boolean\" office:boolean-value=\"false\"><text:p>FALSO";
        out += "</text:p></table:table-cell>";
    } else if ((cell.kind == Cell::Kind::text || cell.kind == Cell::Kind::error) && !cell.text.empty()) {
        // An error cell is written as its text; one without text falls to the last branch and
        // becomes an empty cell.
        out += " office:value-type=\"string\">";
        append_paragraphs(out, cell.text);
        out += "</table:table-cell>";
    } else {
        // Even an empty cell keeps its style attribute, so that the colour of a marked row has no
        // gaps.
        out += "/>";
    }
}

// table-header-rows marks the row as one to repeat at the top of each printed page.
void append_header_row(std::string& out, std::span<const std::string_view> headers)
{
    out += "<table:table-header-rows><table:table-row>";
    for (const std::string_view header : headers) {
        out += "<table:table-cell table:style-name=\"ceh\" office:value-type=\"string\">";
        append_paragraphs(out, header);
        out += "</table:table-cell>";
    }
    out += "</table:table-row></table:table-header-rows>";
}

// The root entry must give the same media type as the mimetype entry of the zip, and the parts
// listed must be those finish() writes; a part added there needs a line here.
std::string manifest()
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
                      " manifest:version=\"1.2\">"
                      "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\" manifest:media-type=\"";
    xml += mimetype;
    xml += "\"/>";
    for (const char* part : {"content.xml", "styles.xml", "settings.xml"})
        xml += "<manifest:file-entry manifest:full-path=\"" + std::string(part) + "\" manifest:media-type=\"text/xml\"/>";
    return xml + "</manifest:manifest>";
}

// Holds the "Default" cell style that content.xml names as the parent of its cell styles and as
// the default of its columns.
std::string styles()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles" + std::string(namespaces)
           + "><office:styles>"
             "<style:default-style style:family=\"table-cell\"><style:text-properties"
             " style:font-name=\"Liberation Sans\" fo:font-size=\"10pt\"/></style:default-style>"
             "<style:style style:name=\"Default\" style:family=\"table-cell\"/>"
             "</office:styles></office:document-styles>";
}

// The view: each sheet frozen under its first row.
std::string settings(std::span<const std::string> sheets)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-settings"
                      + std::string(namespaces)
                      + "><office:settings><config:config-item-set config:name=\"ooo:view-settings\">"
                        "<config:config-item-map-indexed config:name=\"Views\"><config:config-item-map-entry>"
                        "<config:config-item config:name=\"ViewId\" config:type=\"string\">view1</config:config-item>"
                        "<config:config-item-map-named config:name=\"Tables\">";
    const auto item = [&xml](const char* name, const char* type, const char* value) {
        xml += "<config:config-item config:name=\"" + std::string(name) + "\" config:type=\"" + type + "\">"
               + value + "</config:config-item>";
    };
    for (const std::string& sheet : sheets) {
        xml += "<config:config-item-map-entry config:name=\"";
        // The name is user text and may contain characters such as "&", so it is escaped as in
        // content.xml; the two must denote the same sheet for the view to apply.
        append_escaped(xml, sheet);
        xml += "\">";
        item("HorizontalSplitMode", "short", "0");
        item("VerticalSplitMode", "short", "2");
        item("HorizontalSplitPosition", "int", "0");
        // One row lies above the split, and PositionBottom starts the lower pane at index 1, the
        // second row.
        item("VerticalSplitPosition", "int", "1");
        item("ActiveSplitRange", "short", "2");
        item("PositionLeft", "int", "0");
        item("PositionRight", "int", "0");
        item("PositionTop", "int", "0");
        item("PositionBottom", "int", "1");
        xml += "</config:config-item-map-entry>";
    }
    return xml + "</config:config-item-map-named></config:config-item-map-entry>"
                 "</config:config-item-map-indexed></config:config-item-set></office:settings>"
                 "</office:document-settings>";
}

// A row kept with its own copy of the cells, because the caller's span need not outlive the
// write_row() call.
struct EarlyRow {
    std::vector<Cell> cells;
    RowStyle style;
};

} // namespace

// Everything kept between calls. The xml buffer is shared by the methods below and by
// write_unpriced(), so whatever is built in it must be appended to a spool before another of them
// runs.
struct OdsWriter::State {
    int fd;
    DeflatedSpool content;
    Spool unpriced;
    std::string name;
    std::vector<Column> columns;
    // A vector stands in for an optional value: ColumnWidths cannot be built before the columns
    // are known, and front() is valid only after begin_sheet().
    std::vector<ColumnWidths> widths;  // one, once the sheet has begun
    std::vector<EarlyRow> early_rows;  // held until the widths are known
    bool started = false;              // the content's start is written
    std::uint64_t rows = 0;            // rows of the first sheet, header included
    // Starts at 1 because the second sheet's header, written in end_content(), also takes a row.
    std::uint64_t unpriced_rows = 1;
    std::string xml;                   // the row being built

    State(int target, const std::filesystem::path& temp_dir)
        : fd(target), content(temp_dir, deflate_level), unpriced(temp_dir)
    {
    }

    // Styles stand before the body in content.xml, and the column styles depend on the measured
    // widths, so this runs once, when sampling ends or at finish() if the list is shorter than the
    // sample.
    void start_content()
    {
        xml.clear();
        xml += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
        xml += namespaces;
        xml += "><office:automatic-styles>";
        xml += data_style_definitions();
        const ColumnWidths& measured = widths.front();
        for (std::size_t i = 0; i < measured.count(); ++i)
            xml += column_style("co" + std::to_string(i), measured.chars(i));
        xml += column_style("cor", unpriced_row_chars);
        xml += column_style("com", unpriced_reason_chars);
        xml += cell_style_definitions();
        xml += "</office:automatic-styles><office:body><office:spreadsheet><table:table table:name=\"";
        append_escaped(xml, name);
        xml += "\">";
        for (std::size_t i = 0; i < measured.count(); ++i)
            xml += "<table:table-column table:style-name=\"co" + std::to_string(i)
                   + "\" table:default-cell-style-name=\"Default\"/>";
        // The views point into columns, which stays unchanged while the header is written.
        std::vector<std::string_view> headers;
        for (const Column& column : columns)
            headers.push_back(column.header);
        append_header_row(xml, headers);
        // Must come before the held rows: append_row() clears xml, and with it the document's
        // start.
        content.append(xml);
        started = true;
        for (const EarlyRow& row : early_rows)
            append_row(row.cells, row.style);
        early_rows.clear();
        // clear() alone would keep the vector's storage for the rest of the writing.
        early_rows.shrink_to_fit();
    }

    // A row shorter than the header is filled up with empty cells, so its style reaches the last
    // column: 3 cells under 5 columns make 5 cells. Cells past the last column are written too,
    // shown as general.
    void append_row(std::span<const Cell> cells, RowStyle style)
    {
        xml.clear();
        xml += "<table:table-row>";
        const Cell empty;
        const std::size_t width = std::max(cells.size(), columns.size());
        for (std::size_t i = 0; i < width; ++i)
            append_cell(xml, i < cells.size() ? cells[i] : empty,
                        i < columns.size() ? columns[i].shown : NumberShown::general, style);
        xml += "</table:table-row>";
        content.append(xml);
    }

    // The order here is the order in the file: the first table is closed, the second opened and
    // filled from its spool, and the filter range follows both, because database-ranges comes
    // after the tables in a spreadsheet.
    void end_content()
    {
        xml = "</table:table><table:table table:name=\"";
        append_escaped(xml, unpriced_sheet_name);
        xml += "\"><table:table-column table:style-name=\"cor\" table:default-cell-style-name=\"Default\"/>"
               "<table:table-column table:style-name=\"com\" table:default-cell-style-name=\"Default\"/>";
        const std::array<std::string_view, 2> headers = {unpriced_row_header, unpriced_reason_header};
        append_header_row(xml, headers);
        content.append(xml);
        // Rows still buffered must reach the spool before they are read back.
        unpriced.flush();
        // Copying through one 256 KiB buffer keeps memory flat however many rows lack a price.
        std::string piece(256 * 1024, '\0');
        for (std::uint64_t offset = 0; offset < unpriced.size();) {
            const std::size_t got = unpriced.read(offset, piece.data(), piece.size());
            content.append(std::string_view(piece.data(), got));
            offset += got;
        }
        const std::string sheet = quoted_sheet(name);
        xml = "</table:table><table:database-ranges><table:database-range"
              " table:name=\"__Anonymous_Sheet_DB__0\" table:target-range-address=\"";
        // The sheet name is quoted for the address first and escaped for XML second. rows includes
        // the header, so 10 data rows end the range at row 11.
        append_escaped(xml, sheet + ".A1:" + sheet + "." + column_letters(columns.size())
                                + std::to_string(rows));
        xml += "\" table:display-filter-buttons=\"true\"/></table:database-ranges>"
               "</office:spreadsheet></office:body></office:document-content>";
        content.append(xml);
        // Completes the deflate stream, so that its size and CRC are final when the zip is
        // written.
        content.finish();
    }
};

OdsWriter::OdsWriter(int fd, const std::filesystem::path& temp_dir)
{
    // The target is checked before State creates its temporary spools.
    check_target(fd);
    state_ = std::make_unique<State>(fd, temp_dir);
}

OdsWriter::~OdsWriter() = default;

// Must come before write_row() and finish(), which both need the widths made here. The columns are
// copied, since the span is the caller's.
void OdsWriter::begin_sheet(std::string_view name, std::span<const Column> columns)
{
    State& s = *state_;
    if (columns.empty())
        fail("la lista no tiene columnas");
    check_room(0, columns.size());
    s.name = sheet_name(name);
    s.columns.assign(columns.begin(), columns.end());
    s.widths.emplace_back(columns);
    // The header counts as the first row, both for the room left and for the filter range.
    s.rows = 1;
}

// With a sample of 200, rows 1 to 199 are held; the 200th ends the sampling, so start_content()
// writes it with the others, and row 201 goes straight to the content. Held rows therefore keep
// their order ahead of later ones.
void OdsWriter::write_row(std::span<const Cell> cells, RowStyle style)
{
    State& s = *state_;
    // The room is checked before counting, so a row that is refused by an exception does not
    // change the total.
    check_room(s.rows, cells.size());
    ++s.rows;
    if (s.started)
        return s.append_row(cells, style);
    ColumnWidths& widths = s.widths.front();
    widths.add(cells);
    s.early_rows.push_back({std::vector<Cell>(cells.begin(), cells.end()), style});
    if (!widths.sampling())
        s.start_content();
}

// May be called between calls to write_row(), as its rows go to their own spool and do not depend
// on the first sheet having started. They keep the order of the calls.
void OdsWriter::write_unpriced(std::uint64_t input_row, std::string_view reason)
{
    State& s = *state_;
    check_room(s.unpriced_rows, 2);
    ++s.unpriced_rows;
    s.xml = "<table:table-row><table:table-cell office:value-type=\"float\" office:value=\"";
    s.xml += std::to_string(input_row);
    s.xml += "\"><text:p>" + std::to_string(input_row) + "</text:p></table:table-cell>";
    s.xml += "<table:table-cell office:value-type=\"string\">";
    append_paragraphs(s.xml, reason);
    s.xml += "</table:table-cell></table:table-row>";
    s.unpriced.append(s.xml);
}

// Ends the writer's work: the content must be complete before the zip is written, and no row may
// follow.
void OdsWriter::finish()
{
    State& s = *state_;
    // A list shorter than the sample has its rows still held, and an empty one lacks even its
    // header.
    if (!s.started)
        s.start_content();
    s.end_content();
    // Settings find a sheet by its name, so these are the two names used in content.xml, in the
    // same order.
    const std::array<std::string, 2> sheets = {s.name, std::string(unpriced_sheet_name)};
    const std::array<ZipPart, 3> parts = {
        ZipPart{"META-INF/manifest.xml", manifest()},
        ZipPart{"styles.xml", styles()},
        ZipPart{"settings.xml", settings(sheets)},
    };
    write_ods_zip(s.fd, mimetype, parts, "content.xml", s.content);
}

} // namespace tarvello::workbook
