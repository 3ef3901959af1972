#pragma once

// A look at a list that cannot be priced as it stands (no cost column found, a banner above
// its header, lines that do not split as the header does), so that a window can show its
// first lines and let the user say which line is the header and which columns to take.

#include "pricelist/csv_dialect.h"
#include "pricelist/record.h"

#include <cstddef>
#include <cstdint>
#include <istream>
#include <string>
#include <vector>

namespace tarvello::pricelist {

// One record as the dialect splits it, from the list's first line: no line is taken as the
// header.
struct PreviewLine {
    std::uint64_t line;               // 1-based physical line where the record starts
    std::vector<std::string> fields;  // UTF-8
};

struct ListPreview {
    CsvDialect dialect;  // as sniffed, without a banner: every line is shown
    std::vector<PreviewLine> lines;
    // A guess at the header for the user to confirm: the line of the first record shown
    // with a field that names the cost ("Coste", "Precio de compra"…, as role_of knows
    // them); 0 when none does.
    std::uint64_t likely_header_line = 0;
};

// The dialect sniff_dialect finds (or the forced delimiter), never refused for field counts
// that do not agree, and the first max_lines records from the first line (after any "sep="
// line), blank ones included, decoded as Windows-1252 where the list turns out not to be
// UTF-8. The stream (seekable) is put back where it was, also when it throws.
// Throws PriceListError for a forced delimiter not allowed, a stream that cannot seek and a
// record over 16 MiB.
// preview_list("Precios 2025\nref;coste\nA;10\n", 0, 2).lines == {{1, {"Precios 2025"}},
// {2, {"ref", "coste"}}}, with likely_header_line 2
ListPreview preview_list(std::istream& in, char forced_delimiter, std::size_t max_lines);

// The same from any source of records (a workbook's sheet): its first max_lines records as
// preview's lines, each with the source's line, and the likely header among them; the
// dialect is left as it is. Throws what the source throws.
void preview_records(RecordSource& source, std::size_t max_lines, ListPreview& preview);

} // namespace tarvello::pricelist
