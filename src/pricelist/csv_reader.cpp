#include "pricelist/csv_reader.h"

#include "pricelist/price_list_error.h"
#include "pricelist/text_encoding.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

namespace tarvello::pricelist {

namespace {

constexpr std::size_t block_size = 1 << 16;
// No real record comes near this; a quote left open can make the rest of a file one record,
// which would otherwise be held whole.
constexpr std::size_t longest_record = 16 << 20;
constexpr std::size_t sniff_size = 1 << 16;
constexpr std::size_t sniff_records = 100;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

enum class ParseStatus { record, need_more, end };

// Line breaks in the text of a quoted field: LF, and CR not followed by LF.
std::uint64_t line_breaks(std::string_view part)
{
    std::uint64_t breaks = 0;
    for (std::size_t k = 0; k < part.size(); ++k)
        if (part[k] == '\n' || (part[k] == '\r' && (k + 1 == part.size() || part[k + 1] != '\n')))
            ++breaks;
    return breaks;
}

// Reads a quoted field from just after its opening quote to just after its closing one
// (a doubled quote is one quote of the text) and moves `i` there. At the end of the list
// an open quote takes the rest of it. False when more text must come first.
bool read_quoted(std::string_view text, std::size_t& i, bool at_end, Record& record,
                 std::uint64_t& lines)
{
    while (true) {
        const std::size_t quote = text.find('"', i);
        // A quote at the very end may be the first of a doubled one.
        if ((quote == std::string_view::npos || quote + 1 == text.size()) && !at_end)
            return false;
        if (quote == std::string_view::npos) {
            lines += line_breaks(text.substr(i));
            record.append(text.substr(i));
            record.unclosed_quote = true;
            i = text.size();
            return true;
        }
        lines += line_breaks(text.substr(i, quote - i));
        record.append(text.substr(i, quote - i));
        i = quote + 1;
        if (i == text.size() || text[i] != '"')
            return true;
        record.append('"');
        ++i;
    }
}

// Parses the record at text[pos]. `at_end` says no more text will follow. On
// ParseStatus::record, pos is past its line end and `lines` holds the physical lines it took.
ParseStatus parse_record(std::string_view text, std::size_t& pos, char delimiter, bool at_end,
                         Record& record, std::uint64_t& lines)
{
    record.clear();
    if (pos >= text.size())
        return at_end ? ParseStatus::end : ParseStatus::need_more;
    std::size_t i = pos;
    lines = 1;
    while (true) {
        if (i < text.size() && text[i] == '"' && !read_quoted(text, ++i, at_end, record, lines))
            return ParseStatus::need_more;
        // Unquoted text, or what follows a closing quote, up to the delimiter or line end.
        const std::size_t start = i;
        while (i < text.size() && text[i] != delimiter && text[i] != '\n' && text[i] != '\r')
            ++i;
        record.append(text.substr(start, i - start));
        if (i == text.size() && !at_end)
            return ParseStatus::need_more;
        record.end_field();
        if (i < text.size() && text[i] == delimiter) {
            ++i;
            continue;
        }
        if (i < text.size() && text[i] == '\r') {
            if (i + 1 == text.size() && !at_end)
                return ParseStatus::need_more;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        pos = std::min(i + 1, text.size());
        return ParseStatus::record;
    }
}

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

CsvReader::CsvReader(std::istream& in, const CsvDialect& dialect, std::uint64_t size_bytes)
    : in_(in), dialect_(dialect), size_bytes_(size_bytes)
{
    if (dialect_.byte_order_mark) {
        char mark[3];
        in_.read(mark, 3);
        consumed_ += static_cast<std::uint64_t>(in_.gcount());
    }
    if (dialect_.sep_line) {
        Record sep;
        next(sep);
    }
}

bool CsvReader::fill()
{
    if (eof_)
        return false;
    if (!block_)
        block_ = std::make_unique_for_overwrite<char[]>(block_size);  // no need to clear it
    in_.read(block_.get(), static_cast<std::streamsize>(block_size));
    const std::string_view raw(block_.get(), static_cast<std::size_t>(in_.gcount()));
    consumed_ += raw.size();
    if (raw.empty())
        eof_ = true;
    // Drop what was made into records already, then add the new text.
    pending_.erase(0, pos_);
    pos_ = 0;
    decode(raw);
    if (eof_ && !carry_.empty())
        throw EncodingMismatch();  // the list ends inside a UTF-8 sequence
    return true;
}

void CsvReader::decode(std::string_view raw)
{
    if (dialect_.encoding == Encoding::windows1252) {
        append_windows1252(pending_, raw);
        return;
    }
    carry_.append(raw);
    bool valid = true;
    const std::size_t good = utf8_prefix(carry_, valid);
    if (!valid)
        throw EncodingMismatch();
    pending_.append(carry_, 0, good);
    carry_.erase(0, good);
}

bool CsvReader::next(Record& record)
{
    std::uint64_t lines = 0;
    while (true) {
        switch (parse_record(pending_, pos_, dialect_.delimiter, eof_, record, lines)) {
        case ParseStatus::record:
            record.line = line_;
            line_ += lines;
            return true;
        case ParseStatus::end:
            return false;
        case ParseStatus::need_more:
            if (pending_.size() - pos_ > longest_record)
                throw PriceListError("línea " + std::to_string(line_)
                                     + ": un registro de más de 16 MiB (¿unas comillas sin cerrar?)");
            fill();
            break;
        }
    }
}

} // namespace tarvello::pricelist
