#include "pricelist/csv_dialect.h"

#include "pricelist/csv_record.h"
#include "pricelist/price_list_error.h"
#include "pricelist/text_encoding.h"

#include <optional>
#include <string>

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
// the header) and how many complete non-blank records, the header included, have that count.
struct DelimiterFit {
    std::size_t fields = 0;
    std::size_t agreeing = 0;
    std::size_t records = 0;
};

DelimiterFit delimiter_fit(std::string_view sample, bool sample_is_whole, char delimiter)
{
    DelimiterFit fit;
    std::size_t pos = 0;
    Record record;
    std::uint64_t lines = 0;
    while (fit.records < sniff_records
           && parse_record(sample, pos, delimiter, sample_is_whole, record, lines) == ParseStatus::record) {
        if (record.blank())
            continue;
        if (fit.records++ == 0)
            fit.fields = record.size();
        fit.agreeing += record.size() == fit.fields ? 1u : 0u;
    }
    return fit;
}

} // namespace

CsvDialect sniff_csv(std::istream& in, char forced_delimiter)
{
    const std::istream::pos_type start = in.tellg();
    std::string sample(sniff_size, '\0');
    in.read(sample.data(), static_cast<std::streamsize>(sample.size()));
    sample.resize(static_cast<std::size_t>(in.gcount()));
    const bool whole = sample.size() < sniff_size;
    in.clear();
    in.seekg(start);

    CsvDialect dialect;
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
    if (forced_delimiter != 0)
        dialect.delimiter = forced_delimiter;
    if (forced_delimiter != 0 || dialect.sep_line)
        return dialect;

    // A row or two with a wrong field count are row errors later, not a reason to split
    // every line differently.
    std::optional<DelimiterFit> best;
    for (const char candidate : {';', '\t', ','}) {
        const DelimiterFit fit = delimiter_fit(text, whole, candidate);
        if (fit.fields > 1 && (!best || fit.agreeing > best->agreeing)) {
            best = fit;
            dialect.delimiter = candidate;
        }
    }
    if (best && best->agreeing * 2 <= best->records)
        throw PriceListError("no se reconoce el separador de campos: con \";\", tabulador o \",\" "
                             "las líneas no tienen el mismo número de campos");
    return dialect;
}

} // namespace tarvello::pricelist
