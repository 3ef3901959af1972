#pragma once

// A record of a product list as its reader hands it over: the fields as UTF-8 text and the
// line of the file where the record starts. Any format of list (a CSV file, the rows a
// window holds) is one more RecordSource; everything after the reader works on records only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::pricelist {

// One record. The fields live in one string, so a record can be reused for the next one
// without allocating and copied cheaply by a caller that keeps it (to price it again).
class Record {
public:
    std::uint64_t line = 0;      // 1-based physical line where the record starts
    bool unclosed_quote = false; // the file ended inside a quoted field

    std::size_t size() const { return ends_.size(); }
    std::string_view field(std::size_t i) const
    {
        const std::size_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }
    // Every field empty: a blank line, or a line of delimiters only.
    bool blank() const { return text_.empty(); }

    void clear()
    {
        text_.clear();
        ends_.clear();
        unclosed_quote = false;
    }
    // Builds the record field by field: append() to the current field, end_field() closes it.
    void append(std::string_view bytes) { text_.append(bytes); }
    void append(char c) { text_.push_back(c); }
    void end_field() { ends_.push_back(text_.size()); }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
};

// How far a source has got, in its own units: bytes of a file, records of stored rows.
struct SourcePosition {
    std::uint64_t done = 0;
    std::uint64_t total = 0;
};

// Where records come from. next() fills `record` (clearing it first) and returns false at
// the end of the list; a reader throws PriceListError (price_list_error.h) for a list it
// cannot read at all.
class RecordSource {
public:
    virtual ~RecordSource() = default;
    virtual bool next(Record& record) = 0;
    virtual SourcePosition position() const = 0;
};

} // namespace tarvello::pricelist
