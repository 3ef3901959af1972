#pragma once

// How a CSV list is written: its encoding, byte-order mark, delimiter and "sep=" line, as
// found from a sample at its start.

#include <istream>

namespace tarvello::pricelist {

enum class Encoding { utf8, windows1252 };

// How a list is written, as sniff_csv finds it at the start of the list.
struct CsvDialect {
    Encoding encoding = Encoding::utf8;
    bool byte_order_mark = false;  // the list starts with EF BB BF (skipped)
    char delimiter = ';';
    bool sep_line = false;         // the first line was "sep=X" (skipped, X is the delimiter)
};

// Looks at the start of the stream (it is put back where it was): the byte-order mark, a
// "sep=X" line, UTF-8 or Windows-1252 as far as the sample shows, and the delimiter. Of
// ";", "\t" and ",", quote-aware, the one that splits the header line and gives its field
// count to the most sampled lines wins (";" before "\t" before "," on a tie); a header that
// none splits makes a one-column list. A "sep=" line may name ";", ",", tab or "|", and so
// may `forced_delimiter` (0 for none), which wins. Throws PriceListError for another forced
// delimiter or when even the best delimiter fits no more than half of the lines.
CsvDialect sniff_csv(std::istream& in, char forced_delimiter);

} // namespace tarvello::pricelist
