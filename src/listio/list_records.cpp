/*
 * Chooses between the CSV reader and a workbook's sheet for each step a list goes through:
 * preview, analysis, reading the records for output, and wording a row's error. Analysing a
 * workbook leaves a copy of its records in input.sheet_records, which open_list_records reads back
 * later, so the analysis comes first, for its layout and for that copy. When an error is worded
 * there is no input to ask, and an empty layout.sheet is what marks the list as CSV.
 */
#include "listio/list_records.h"

#include "listio/sheet_records.h"
#include "pricelist/price_list_error.h"
#include "workbook/workbook_error.h"

namespace tarvello {

pricelist::ListLayout analyse_list(ListInput& input, const pricelist::ReadOptions& options)
{
    if (!input.workbook) {
        if (!input.sheet.empty())
            throw pricelist::PriceListError("--hoja elige una hoja de un libro .xlsx u .ods, y la lista es CSV");
        return pricelist::analyse_price_list(input.stream, options);
    }
    pricelist::ListLayout layout;
    layout.dialect.delimiter = ';';
    SheetRecords records(input.workbook_path, input.sheet, options.header_line);
    layout.sheet = records.sheet_name();
    layout.header_row = options.header_line;
    // Drops the copy of an earlier analysis first: if this one throws or gets no temporary file,
    // open_list_records must not find records read with another sheet or header row.
    input.sheet_records.reset();
    std::optional<RecordSpool> spool = RecordSpool::create();
    if (!spool) {  // no temporary file: the second pass reads the sheet again
        pricelist::analyse_records(records, options, layout);
        return layout;
    }
    SpoolingRecords spooling(records, *spool);
    pricelist::analyse_records(spooling, options, layout);
    // The spool is handed to the input only once its last bytes are in the file; a failure before
    // that leaves the input without a copy.
    spool->finish();
    input.sheet_records = std::move(spool);
    return layout;
}

pricelist::ListPreview preview_list_input(ListInput& input, char forced_delimiter, std::size_t max_lines)
{
    if (!input.workbook)
        return pricelist::preview_list(input.stream, forced_delimiter, max_lines);
    pricelist::ListPreview preview;
    preview.dialect.delimiter = ';';
    SheetRecords records(input.workbook_path, input.sheet);
    pricelist::preview_records(records, max_lines, preview);
    return preview;
}

std::unique_ptr<pricelist::RecordSource> open_list_records(ListInput& input,
                                                           const pricelist::ListLayout& layout)
{
    if (!input.workbook)
        return std::make_unique<pricelist::CsvReader>(pricelist::open_records(input.stream, layout));
    std::unique_ptr<pricelist::RecordSource> records;
    if (input.sheet_records)
        records = input.sheet_records->records();
    else
        records = std::make_unique<SheetRecords>(input.workbook_path, input.sheet, layout.header_row);
    // Both sources start at the header's record, the copy because the analysis began there, so one
    // record is read and dropped.
    pricelist::Record header;
    records->next(header);
    return records;
}

std::string row_error_line(const std::string& display_name, const pricelist::ListLayout& layout,
                           const pricelist::RowError& error)
{
    if (layout.sheet.empty())
        return display_name + ':' + std::to_string(error.line) + ": " + error.message();
    // column_index counts from 0 and the message from 1, so index 2 is passed as 3, column C; 0
    // stands for an error without a column.
    const std::uint64_t column = error.column.empty() ? 0 : error.column_index + 1;
    return display_name + ": " + workbook::where(layout.sheet, error.line, column) + ": " + error.reason;
}

std::string row_error_in_list(const pricelist::ListLayout& layout, const pricelist::RowError& error)
{
    if (layout.sheet.empty())
        return "línea " + std::to_string(error.line) + ": " + error.message();
    std::string text = "fila " + std::to_string(error.line);
    if (!error.column.empty())
        text += ", columna " + workbook::column_letters(error.column_index + 1);
    return text + ": " + error.reason;
}

}  // namespace tarvello
