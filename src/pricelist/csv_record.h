#pragma once

// The grammar of one CSV record as spreadsheets write it, shared by the reader and the
// dialect sniffer: RFC 4180 quotes (doubled quotes, delimiters and line breaks inside
// quotes) and CRLF, LF or CR line ends.

#include "pricelist/record.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace tarvello::pricelist {

enum class ParseStatus { record, need_more, end };

// Parses the record at text[pos] into `record` (cleared first). `at_end` says no more text
// will follow. On ParseStatus::record, pos is past its line end and `lines` holds the
// physical lines it took; need_more asks for more text before the record can end.
ParseStatus parse_record(std::string_view text, std::size_t& pos, char delimiter, bool at_end,
                         Record& record, std::uint64_t& lines);

// Which fields must be written between quotes to read back as themselves in a list with
// this delimiter: those holding it, a quote, a CR or an LF. A writer asks it of every
// field, so the bytes are a table made once.
// QuoteRule(';').needs_quotes("1,5") is false, QuoteRule(',').needs_quotes("1,5") true.
class QuoteRule {
public:
    explicit QuoteRule(char delimiter);
    bool needs_quotes(std::string_view field) const
    {
        for (const char c : field)
            if (special_[static_cast<unsigned char>(c)])
                return true;
        return false;
    }

private:
    std::array<bool, 256> special_{};
};

// Takes the physical line at text[pos] as it is, quotes and all, into `line` (without its
// line end: CRLF, LF or CR) and moves pos past its line end. Used for the lines above a
// list's header, which are kept as they are and never split into fields.
ParseStatus take_line(std::string_view text, std::size_t& pos, bool at_end, std::string_view& line);

} // namespace tarvello::pricelist
