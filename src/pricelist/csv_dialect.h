#pragma once

// How a CSV list is written: its encoding, byte-order mark, delimiter, "sep=" line and the
// lines above its header, as found from a sample at its start.

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace tarvello::pricelist {

enum class Encoding { utf8, windows1252 };

// How a list is written, as sniff_csv finds it at the start of the list.
struct CsvDialect {
    Encoding encoding = Encoding::utf8;
    bool byte_order_mark = false;  // the list starts with EF BB BF (skipped)
    char delimiter = ';';
    bool sep_line = false;         // the first line was "sep=X" (skipped, X is the delimiter)
    // Physical lines between the start (or the "sep=" line) and the header: a banner, read
    // as lines and never split into fields.
    std::uint64_t banner_lines = 0;
};

// The longest banner: the lines above the header must fit in the sniffer's sample.
inline constexpr std::size_t longest_banner = 1 << 16;

// What the sniffer found, and why the list cannot be read with it, if it cannot.
struct SniffedDialect {
    CsvDialect dialect;
    std::optional<std::string> problem;  // the message sniff_csv throws
};

// Looks at the start of the stream (it is put back where it was): the byte-order mark, a
// "sep=X" line, UTF-8 or Windows-1252 as far as the sample shows, the lines above the
// header and the delimiter. header_line is the header's physical line, counted from 1 with
// a "sep=" line (0 or 1: the first line after any "sep=" line).
// Of ";", "\t" and ",", quote-aware, the one that splits the header line and gives its field
// count to the most sampled lines wins (";" before "\t" before "," on a tie); a header that
// none splits makes a one-column list. A "sep=" line may name ";", ",", tab or "|", and so
// may `forced_delimiter` (0 for none), which wins.
// When even the best delimiter fits no more than half of the sampled lines, the list cannot
// be read. The delimiter is then clear, and the message names the field counts, when it is
// the only one that splits the header, or when more than half of the lines below the
// header agree on one field count other than the header's; it names the first line of the
// field count most of those lines have: "la línea 3 tiene 9 campos y la cabecera 6 (¿celdas de
// cabecera combinadas?)", the hint for more fields than the header's only. Otherwise it is
// "no se reconoce el separador de campos: …".
// Throws PriceListError for a forced delimiter not allowed, a header_line past the end of
// the list ("la lista acaba antes de la línea 12") or lines above it longer than
// longest_banner in all.
SniffedDialect sniff_dialect(std::istream& in, char forced_delimiter, std::uint64_t header_line = 0);

// sniff_dialect, throwing PriceListError with the problem when there is one.
CsvDialect sniff_csv(std::istream& in, char forced_delimiter, std::uint64_t header_line = 0);

} // namespace tarvello::pricelist
