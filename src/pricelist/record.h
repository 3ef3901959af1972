#pragma once

// A record of a product list as its reader hands it over: the fields as UTF-8 text and the
// line of the file where the record starts. Any format of list (a CSV file, a workbook's
// sheet, the rows a window holds) is one more RecordSource; everything after the reader
// works on records only.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tarvello::pricelist {

// What a field held where it came from. A CSV field is always text; a workbook's cell may
// be any of these, and its text is what a CSV export of it shows: a number in the shortest
// form that reads back as the same double, with a decimal point ("12.5", "0.1"), a boolean
// "VERDADERO" or "FALSO", a date "15/01/2026" (with " 10:30:00" when it has a time), an
// error cell its code ("#DIV/0!"), a formula saved without its value nothing; a number
// shown as a percentage its hundredfold, the point moved so it is exact, and "%" ("21%"
// for 0.21).
enum class FieldKind : std::uint8_t { text, number, boolean, date_time, error, uncached_formula, percentage };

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
    // The field's kind; text for every field of a record that was built with text only.
    FieldKind kind(std::size_t i) const { return kinds_.empty() ? FieldKind::text : kinds_[i]; }
    // Some field is not text.
    bool has_kinds() const { return !kinds_.empty(); }
    // Every field empty text: a blank line, or a line of delimiters only. (A formula saved
    // without its value has no text, but it is no blank.)
    bool blank() const { return text_.empty() && kinds_.empty(); }
    // The memory the record's contents take: its text and its fields' bounds and kinds.
    std::size_t bytes() const
    {
        return text_.size() + ends_.size() * sizeof(std::size_t) + kinds_.size();
    }

    void clear()
    {
        text_.clear();
        ends_.clear();
        kinds_.clear();
        unclosed_quote = false;
    }
    // Builds the record field by field: append() to the current field, end_field() closes it.
    void append(std::string_view bytes) { text_.append(bytes); }
    void append(char c) { text_.push_back(c); }
    // Kinds are kept only once a field is not text, so a CSV record keeps none.
    void end_field()
    {
        ends_.push_back(text_.size());
        if (!kinds_.empty())
            kinds_.push_back(FieldKind::text);
    }
    void end_field(FieldKind kind)
    {
        if (kind != FieldKind::text && kinds_.empty())
            kinds_.assign(ends_.size(), FieldKind::text);
        ends_.push_back(text_.size());
        if (kind != FieldKind::text || !kinds_.empty())
            kinds_.push_back(kind);
    }

private:
    std::string text_;
    std::vector<std::size_t> ends_;
    std::vector<FieldKind> kinds_;  // empty while every field is text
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
