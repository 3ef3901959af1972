/*
 * Reads the first records of a list for display and guesses which one is the header. preview_list
 * sniffs the dialect and reads the lines, once more as Windows-1252 if they are not UTF-8;
 * preview_records does the filling for any source and starts from an empty preview, so a failed
 * first try leaves no lines behind.
 */
#include "pricelist/list_preview.h"

#include "pricelist/column_roles.h"
#include "pricelist/csv_reader.h"
#include "pricelist/stream_rewind.h"

#include <algorithm>

namespace tarvello::pricelist {

namespace {

void read_lines(std::istream& in, std::istream::pos_type origin, std::size_t max_lines,
                ListPreview& preview)
{
    in.clear();
    in.seekg(origin);
    CsvReader reader(in, preview.dialect);
    preview_records(reader, max_lines, preview);
}

} // namespace

void preview_records(RecordSource& source, std::size_t max_lines, ListPreview& preview)
{
    preview.lines.clear();
    preview.likely_header_line = 0;
    Record record;
    // The count is tested first, so no record past max_lines is asked of the source.
    while (preview.lines.size() < max_lines && source.next(record)) {
        PreviewLine& line = preview.lines.emplace_back();
        line.line = record.line;
        for (std::size_t i = 0; i < record.size(); ++i)
            line.fields.emplace_back(record.field(i));
    }
    for (const PreviewLine& line : preview.lines) {
        const bool names_cost = std::ranges::any_of(line.fields, [](const std::string& field) {
            return role_of(field) == ColumnRole::costo;
        });
        if (names_cost) {
            // The source's line number, not the index in lines: after a quoted field that spans
            // two lines they differ by more than one.
            preview.likely_header_line = line.line;
            break;
        }
    }
}

ListPreview preview_list(std::istream& in, char forced_delimiter, std::size_t max_lines)
{
    const std::istream::pos_type origin = list_origin(in);
    const StreamRewind rewind{in, origin};

    ListPreview preview;
    preview.dialect = sniff_dialect(in, forced_delimiter).dialect;
    try {
        read_lines(in, origin, max_lines, preview);
    } catch (const EncodingMismatch&) {
        preview.dialect.encoding = Encoding::windows1252;
        read_lines(in, origin, max_lines, preview);
    }
    return preview;
}

} // namespace tarvello::pricelist
