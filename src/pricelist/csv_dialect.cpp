#include "pricelist/csv_dialect.h"

#include "pricelist/csv_record.h"
#include "pricelist/price_list_error.h"
#include "pricelist/text_encoding.h"

#include <map>
#include <optional>
#include <string>
#include <utility>

namespace tarvello::pricelist {

namespace {

constexpr std::size_t sniff_size = 1 << 16;
constexpr std::size_t sniff_records = 100;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// The delimiters a list may have: what spreadsheets write, nothing that quotes or ends a line.
bool allowed_delimiter(char c)
{
    return c == ';' || c == ',' || c == '\t' || c == '|';
}

// A first line "sep=X" followed by a line end or the end of the text: X, else 0.
char sep_line_delimiter(std::string_view text)
{
    if (text.size() < 5 || text.substr(0, 4) != "sep=" || !allowed_delimiter(text[4]))
        return 0;
    if (text.size() > 5 && text[5] != '\r' && text[5] != '\n')
        return 0;
    return text[4];
}

// How well a delimiter fits the sample: the header's field count (1 when it does not split
// the header) and how many complete non-blank records, the header included, have that
// count; and of the other field counts, the one most records below the header have (the
// first met on a tie), how many have it and the first line with it.
struct DelimiterFit {
    std::size_t fields = 0;
    std::size_t agreeing = 0;
    std::size_t records = 0;
    std::size_t usual_fields = 0;
    std::size_t usual_records = 0;
    std::uint64_t usual_first_line = 0;
};

DelimiterFit delimiter_fit(std::string_view sample, bool sample_is_whole, char delimiter,
                           std::uint64_t first_line)
{
    DelimiterFit fit;
    std::size_t pos = 0;
    Record record;
    std::uint64_t lines = 0;
    std::uint64_t line = first_line;
    std::map<std::size_t, std::pair<std::size_t, std::uint64_t>> counts;  // fields: records, first line
    while (fit.records < sniff_records
           && parse_record(sample, pos, delimiter, sample_is_whole, record, lines) == ParseStatus::record) {
        const std::uint64_t at = std::exchange(line, line + lines);
        if (record.blank())
            continue;
        if (fit.records++ == 0) {
            fit.fields = record.size();
        } else if (record.size() != fit.fields) {
            auto& [records, first] = counts.try_emplace(record.size(), 0, at).first->second;
            if (++records > fit.usual_records
                || (records == fit.usual_records && first < fit.usual_first_line)) {
                fit.usual_fields = record.size();
                fit.usual_records = records;
                fit.usual_first_line = first;
            }
        }
        fit.agreeing += record.size() == fit.fields ? 1u : 0u;
    }
    return fit;
}

// Moves text past the banner's lines; false when the list ends first.
bool skip_banner(std::string_view& text, bool whole, std::uint64_t lines)
{
    std::size_t pos = 0;
    std::string_view line;
    for (std::uint64_t i = 0; i < lines; ++i) {
        if (take_line(text, pos, whole, line) != ParseStatus::record || pos > longest_banner) {
            if (!whole || pos > longest_banner)
                throw PriceListError("las líneas por encima de la cabecera ocupan más de "
                                     + std::to_string(longest_banner / 1024) + " KiB");
            return false;
        }
    }
    text.remove_prefix(pos);
    return lines == 0 || !whole || !text.empty();
}

// The message for a clear delimiter whose lines do not have the header's field count.
std::string field_count_problem(const DelimiterFit& fit)
{
    return "la línea " + std::to_string(fit.usual_first_line) + " tiene "
           + std::to_string(fit.usual_fields) + (fit.usual_fields == 1 ? " campo" : " campos")
           + " y la cabecera " + std::to_string(fit.fields)
           + (fit.usual_fields > fit.fields ? " (¿celdas de cabecera combinadas?)" : "");
}

} // namespace

SniffedDialect sniff_dialect(std::istream& in, char forced_delimiter, std::uint64_t header_line)
{
    const std::istream::pos_type start = in.tellg();
    std::string sample(sniff_size, '\0');
    in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
    sample.resize(static_cast<std::size_t>(in.gcount()));
    const bool whole = sample.size() < sniff_size;
    in.clear();
    in.seekg(start);

    SniffedDialect sniffed;
    CsvDialect& dialect = sniffed.dialect;
    std::string_view text = sample;
    if (text.starts_with(byte_order_mark)) {
        dialect.byte_order_mark = true;
        text.remove_prefix(byte_order_mark.size());
    }
    bool valid = true;
    utf8_prefix(text, valid);
    dialect.encoding = valid ? Encoding::utf8 : Encoding::windows1252;

    if (const char sep = sep_line_delimiter(text); sep != 0) {
        dialect.sep_line = true;
        dialect.delimiter = sep;
    }
    if (forced_delimiter != 0 && !allowed_delimiter(forced_delimiter))
        throw PriceListError("separador de campos no admitido (use \";\", \",\", tabulador o \"|\")");
    const std::uint64_t above = dialect.sep_line ? 1 : 0;
    dialect.banner_lines = header_line > above + 1 ? header_line - above - 1 : 0;
    if (!skip_banner(text, whole, above + dialect.banner_lines))
        throw PriceListError("la lista acaba antes de la línea " + std::to_string(header_line));
    if (forced_delimiter != 0)
        dialect.delimiter = forced_delimiter;
    if (forced_delimiter != 0 || dialect.sep_line)
        return sniffed;

    // A row or two with a wrong field count are row errors later, not a reason to split
    // every line differently.
    const std::uint64_t first_line = above + dialect.banner_lines + 1;
    std::optional<DelimiterFit> best;
    std::size_t splitting = 0;  // the candidates that split the header
    for (const char candidate : {';', '\t', ','}) {
        const DelimiterFit fit = delimiter_fit(text, whole, candidate, first_line);
        splitting += fit.fields > 1 ? 1u : 0u;
        if (fit.fields > 1 && (!best || fit.agreeing > best->agreeing)) {
            best = fit;
            dialect.delimiter = candidate;
        }
    }
    if (!best || best->agreeing * 2 > best->records)
        return sniffed;
    if (splitting == 1 || best->usual_records * 2 > best->records - 1)
        sniffed.problem = field_count_problem(*best);
    else
        sniffed.problem = "no se reconoce el separador de campos: con \";\", tabulador o \",\" "
                          "las líneas no tienen el mismo número de campos";
    return sniffed;
}

CsvDialect sniff_csv(std::istream& in, char forced_delimiter, std::uint64_t header_line)
{
    SniffedDialect sniffed = sniff_dialect(in, forced_delimiter, header_line);
    if (sniffed.problem)
        throw PriceListError(*sniffed.problem);
    return sniffed.dialect;
}

} // namespace tarvello::pricelist
