#include "pricelist/csv_reader.h"

#include "pricelist/price_list_error.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <optional>
#include <string>

namespace tarvello::pricelist {

namespace {

constexpr std::size_t block_size = 1 << 20;
// No real record comes near this; a quote left open can make the rest of a file one record,
// which would otherwise be held whole.
constexpr std::size_t longest_record = 16 << 20;
constexpr std::size_t sniff_size = 1 << 16;
constexpr std::size_t sniff_records = 100;
constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// Windows-1252's characters from 0x80 to 0x9F; the five bytes it leaves undefined stay
// the C1 control of the same number, so no byte is lost.
constexpr std::array<char16_t, 32> cp1252_high = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

void append_utf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

unsigned char byte_at(std::string_view text, std::size_t i)
{
    return static_cast<unsigned char>(text[i]);
}

// The length of the well-formed UTF-8 sequence at text[i]; 0 when it is malformed, and
// `need_more` (with 0) when the text ends in the middle of a sequence that may still be.
std::size_t utf8_sequence(std::string_view text, std::size_t i, bool& need_more)
{
    const unsigned char lead = byte_at(text, i);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // allowed range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;       // no overlong forms
        if (lead == 0xED) high = 0x9F;      // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;      // nothing above U+10FFFF
    } else {
        return 0;
    }
    for (std::size_t k = 1; k < length; ++k) {
        if (i + k >= text.size()) {
            need_more = true;
            return 0;
        }
        const unsigned char c = byte_at(text, i + k);
        if (k == 1 ? (c < low || c > high) : (c < 0x80 || c > 0xBF))
            return 0;
    }
    return length;
}

// How many leading bytes of `text` are well-formed UTF-8, stopping before a sequence that
// the end of the text cuts; `valid` is false at the first malformed one.
std::size_t utf8_prefix(std::string_view text, bool& valid)
{
    valid = true;
    std::size_t i = 0;
    while (i < text.size()) {
        // Plain ASCII, eight bytes at a time.
        std::uint64_t word;
        if (i + 8 <= text.size()) {
            std::memcpy(&word, text.data() + i, 8);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        if (byte_at(text, i) < 0x80) {
            ++i;
            continue;
        }
        bool need_more = false;
        const std::size_t length = utf8_sequence(text, i, need_more);
        if (length == 0) {
            valid = need_more;
            return i;
        }
        i += length;
    }
    return i;
}

enum class ParseStatus { record, need_more, end };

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
    const auto line_break_in = [&lines](std::string_view part) {
        for (std::size_t k = 0; k < part.size(); ++k)
            if (part[k] == '\n' || (part[k] == '\r' && (k + 1 == part.size() || part[k + 1] != '\n')))
                ++lines;
    };
    while (true) {
        if (i < text.size() && text[i] == '"') {
            ++i;
            while (true) {
                const std::size_t quote = text.find('"', i);
                if (quote == std::string_view::npos || quote + 1 == text.size()) {
                    if (!at_end)
                        return ParseStatus::need_more;
                    if (quote == std::string_view::npos) {  // the file ends inside the quotes
                        line_break_in(text.substr(i));
                        record.append(text.substr(i));
                        record.unclosed_quote = true;
                        i = text.size();
                        break;
                    }
                }
                line_break_in(text.substr(i, quote - i));
                record.append(text.substr(i, quote - i));
                i = quote + 1;
                if (i < text.size() && text[i] == '"') {
                    record.append('"');
                    ++i;
                    continue;
                }
                break;
            }
        }
        // Unquoted text, or what follows a closing quote, up to the delimiter or line end.
        const std::size_t start = i;
        while (i < text.size() && text[i] != delimiter && text[i] != '\n' && text[i] != '\r')
            ++i;
        record.append(text.substr(start, i - start));
        if (i == text.size()) {
            if (!at_end)
                return ParseStatus::need_more;
            record.end_field();
            pos = i;
            return ParseStatus::record;
        }
        record.end_field();
        if (text[i] == delimiter) {
            ++i;
            continue;
        }
        if (text[i] == '\r') {
            if (i + 1 == text.size() && !at_end)
                return ParseStatus::need_more;
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        }
        pos = i + 1;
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

CsvReader::CsvReader(std::istream& in, const CsvDialect& dialect) : in_(in), dialect_(dialect)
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
    raw_.resize(block_size);
    in_.read(raw_.data(), static_cast<std::streamsize>(raw_.size()));
    raw_.resize(static_cast<std::size_t>(in_.gcount()));
    consumed_ += raw_.size();
    if (raw_.empty())
        eof_ = true;
    // Drop what was made into records already, then add the new text.
    pending_.erase(0, pos_);
    pos_ = 0;
    decode(raw_);
    if (eof_ && !carry_.empty())
        throw EncodingMismatch();  // the list ends inside a UTF-8 sequence
    return true;
}

void CsvReader::decode(std::string_view raw)
{
    if (dialect_.encoding == Encoding::windows1252) {
        for (const char c : raw) {
            const auto byte = static_cast<unsigned char>(c);
            if (byte < 0x80)
                pending_ += c;
            else
                append_utf8(pending_, byte < 0xA0 ? cp1252_high[byte - 0x80] : char32_t{byte});
        }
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
