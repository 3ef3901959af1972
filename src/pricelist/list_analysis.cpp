/*
 * Settles how a list is to be read before it is priced. analyse_price_list measures the stream,
 * sniffs the dialect and runs a full pass, repeating it as Windows-1252 when the bytes turn out
 * not to be UTF-8. The pass hands its reader to analyse_records, which fills the layout in steps
 * that build on one another: headers, the roles found in them, the evidence of the number columns,
 * then their separators. open_records takes the finished layout and starts the second reading at
 * the first data record.
 */
#include "pricelist/list_analysis.h"

#include "pricelist/price_list_error.h"
#include "pricelist/read_ahead.h"
#include "pricelist/result_columns.h"
#include "pricelist/stream_rewind.h"

#include <array>

namespace tarvello::pricelist {

namespace {

constexpr std::size_t ambiguous_examples = 5;

// What the cells of one number column said about its decimal separator.
struct ColumnEvidence {
    ColumnEvidence(std::size_t column, CellKind cell_kind) : index(column), kind(cell_kind) {}

    std::size_t index;
    CellKind kind;
    std::uint64_t comma = 0, point = 0;
    DecimalSeparator first_seen = DecimalSeparator::none;
    std::vector<std::string> two_way_examples;

    void add(std::string_view cell)
    {
        const std::optional<std::string_view> text = cell_number_text(cell, kind);
        if (!text)
            return;
        switch (decimal_evidence(*text)) {
        case DecimalEvidence::comma:
            ++comma;
            if (first_seen == DecimalSeparator::none)
                first_seen = DecimalSeparator::comma;
            break;
        case DecimalEvidence::point:
            ++point;
            if (first_seen == DecimalSeparator::none)
                first_seen = DecimalSeparator::point;
            break;
        case DecimalEvidence::two_ways:
            // Only the first few are kept, so memory does not grow with the list; they are used
            // only if the column ends undecided.
            if (two_way_examples.size() < ambiguous_examples)
                two_way_examples.emplace_back(*text);
            break;
        case DecimalEvidence::none:
            break;
        }
    }

    // The majority; on a tie the one seen first. Cells that disagree become row errors.
    DecimalSeparator decided() const
    {
        // With 3 comma cells and 1 point cell the column reads with a comma; at 2 and 2 the
        // earlier kind wins. With no decisive cell both counts are 0 and first_seen is still none,
        // which the caller takes as undecided.
        if (comma != point)
            return comma > point ? DecimalSeparator::comma : DecimalSeparator::point;
        return first_seen;
    }
};

std::vector<ColumnEvidence> number_columns(const ColumnRoles& roles)
{
    // The cost column must stay first: the choice of decimal_mark in analyse_records takes the
    // first column here that has a separator.
    std::vector<ColumnEvidence> columns{ColumnEvidence(roles.costo, CellKind::amount)};
    for (const std::optional<std::size_t>& column : {roles.comision, roles.iva, roles.descuento})
        if (column)
            columns.emplace_back(*column, CellKind::percentage);
    // A target price is read as the cost is; its column keeps its own evidence.
    if (roles.precio_objetivo)
        columns.emplace_back(*roles.precio_objetivo, CellKind::amount);
    return columns;
}

// Reads the whole list once: header, roles and evidence. Throws EncodingMismatch when the
// dialect's UTF-8 turns out wrong.
void first_pass(std::istream& in, const ReadOptions& options, ListLayout& layout)
{
    // An earlier read to the end can leave the stream's failbit set, and seekg does nothing while
    // it is, so the state is cleared before the seek.
    in.clear();
    in.seekg(layout.origin);
    CsvReader reader(in, layout.dialect);
    analyse_records(reader, options, layout);
    layout.banner = reader.banner();
}

} // namespace

void analyse_records(RecordSource& source, const ReadOptions& options, ListLayout& layout)
{
    ReadAhead ahead(source);
    std::span<const PricedRecord> batch = ahead.next();
    if (batch.empty())
        throw PriceListError("la lista está vacía");
    const Record& header = batch.front().record;
    // The same layout comes through here twice when the pass is repeated as Windows-1252, so the
    // headers of the first try must go.
    layout.headers.clear();
    for (std::size_t i = 0; i < header.size(); ++i)
        layout.headers.emplace_back(header.field(i));
    layout.previous_results = previous_results(layout.headers);
    // Cut before the roles are looked up, so that a column of earlier results is not taken for an
    // input. They stand at the end, so the indexes of the list's own columns do not change: 9
    // headers with 3 results leave columns 0 to 5.
    layout.headers.resize(layout.headers.size() - layout.previous_results);
    layout.roles = find_column_roles(layout.headers, options.cost_column,
                                     {options.comision_column, options.iva_column,
                                      options.descuento_column},
                                     options.target_column);

    std::vector<ColumnEvidence> columns = number_columns(layout.roles);
    std::uint64_t records = 1;
    const auto weigh = [&](std::span<const PricedRecord> read) {
        for (const PricedRecord& each : read) {
            const Record& record = each.record;
            // The count starts at 1 and is raised first in the condition, so it advances for each
            // record even without a stop_requested; the question first comes at the 4096th data
            // record.
            const bool ask = records++ % stop_check_interval == 0 && options.stop_requested;
            if (ask && options.stop_requested())
                throw Stopped();
            for (ColumnEvidence& column : columns)
                // A workbook's number needs no decimal separator; its other kinds are no number.
                if (column.index < record.size() && record.kind(column.index) == FieldKind::text)
                    column.add(record.field(column.index));
        }
    };
    // The first batch opens with the header, which is no evidence.
    weigh(batch.subspan(1));
    while (!(batch = ahead.next()).empty())
        weigh(batch);

    layout.decimals.assign(layout.headers.size(), DecimalSeparator::none);
    std::vector<AmbiguousColumn> ambiguous;
    for (const ColumnEvidence& column : columns) {
        DecimalSeparator& decimal = layout.decimals[column.index];
        // A forced choice overrides whatever the cells said, so such a column is never reported as
        // ambiguous.
        if (options.decimal != DecimalChoice::automatic) {
            decimal = options.decimal == DecimalChoice::comma ? DecimalSeparator::comma
                                                              : DecimalSeparator::point;
            continue;
        }
        decimal = column.decided();
        // A question is put only where there is something to show: a column without a two-way
        // cell, for instance an empty one, keeps none and raises no ambiguity.
        if (decimal != DecimalSeparator::none || column.two_way_examples.empty())
            continue;
        AmbiguousColumn found{layout.headers[column.index], {}};
        // Both readings are shown for each example: "1.234" is over a thousand with a decimal
        // comma and just over one with a point. The dereferences rely on two_ways meaning that the
        // text reads under either separator.
        for (const std::string& text : column.two_way_examples)
            found.first.push_back({text, *read_number_text(text, DecimalSeparator::comma),
                                   *read_number_text(text, DecimalSeparator::point)});
        ambiguous.push_back(std::move(found));
    }
    // Thrown after the loop, so that one exception carries all the undecided columns.
    if (!ambiguous.empty())
        throw AmbiguousDecimals(std::move(ambiguous));

    layout.decimal_mark = layout.dialect.delimiter == ';' ? ',' : '.';
    for (const ColumnEvidence& column : columns) {  // the cost column first
        const DecimalSeparator decimal = layout.decimals[column.index];
        if (decimal != DecimalSeparator::none) {
            layout.decimal_mark = decimal == DecimalSeparator::comma ? ',' : '.';
            break;
        }
    }
}


ListLayout analyse_price_list(std::istream& in, const ReadOptions& options)
{
    ListLayout layout;
    layout.origin = list_origin(in);
    // The size is the distance from the origin to the end, so bytes before the origin do not
    // count: origin 100 and end 1100 give 1000. The stream then returns to the origin, where the
    // sniffing starts.
    in.seekg(0, std::ios::end);
    layout.size_bytes = static_cast<std::uint64_t>(in.tellg() - layout.origin);
    in.seekg(layout.origin);
    // Back at the start however the pass ends, so that a caller who answers the question of
    // AmbiguousDecimals can analyse the same stream again.
    const StreamRewind rewind{in, layout.origin};

    layout.dialect = sniff_csv(in, options.delimiter, options.header_line);
    try {
        first_pass(in, options, layout);
    } catch (const EncodingMismatch&) {
        // Bytes that are not UTF-8 past the sample: the list is Windows-1252 after all.
        layout.dialect.encoding = Encoding::windows1252;
        first_pass(in, options, layout);
    }
    return layout;
}

// The reader keeps a reference to `in`, so the stream must outlive it and must not be moved by
// others while records are read.
CsvReader open_records(std::istream& in, const ListLayout& layout)
{
    in.clear();
    in.seekg(layout.origin);
    CsvReader reader(in, layout.dialect, layout.size_bytes);
    Record header;
    // The analysis has already refused a list without a header, so the result is not looked at;
    // the record is read only to get past it.
    reader.next(header);
    return reader;
}

} // namespace tarvello::pricelist
