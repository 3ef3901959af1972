#pragma once

// The rows of an opened price list, held compactly so a window can keep a million of them
// within a few times the file's size: the records' UTF-8 fields in one string per block of
// rows, their ends as 32-bit offsets, and one byte per row saying how it was priced. The
// result cells are not kept; the model prices a row again when it is shown (a few
// microseconds), so the memory does not grow with the seven result columns.

#include "pricelist/record.h"
#include "pricelist/row_pricing.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvello {

// How one row was priced with the current default percentages.
enum class RowMark : std::uint8_t { priced, at_a_loss, not_priced, blank };

RowMark mark_of(const pricelist::PricedRow& row);

// A block of consecutive records, never changed once made, so the reading thread can hand
// it to the window and a later repricing can read it while the window shows it.
class RecordBlock {
public:
    // Records per block: small enough that pricing one takes a few milliseconds, so the
    // first rows appear at once and a block is cheap to hand over.
    static constexpr std::size_t capacity = 4096;

    void add(const pricelist::Record& record);
    std::size_t size() const { return lines_.size(); }
    bool full() const { return size() == capacity; }
    // Gives back the room kept for growth, once the last record is in.
    void seal();

    // Rebuilds record i into `record` (cleared first), as the reader gave it.
    void load(std::size_t i, pricelist::Record& record) const;
    std::uint64_t line(std::size_t i) const { return lines_[i]; }

    // Bytes held, for the memory figure.
    std::size_t bytes() const;

private:
    std::string text_;                    // every field of every record, back to back
    std::vector<std::uint32_t> ends_;     // end of each field in text_
    std::vector<std::uint32_t> first_;    // per record: index of its first field in ends_
    std::vector<std::uint64_t> lines_;    // per record: its line in the file
    std::vector<bool> unclosed_;          // per record: the file ended inside its quotes
};

using SharedBlock = std::shared_ptr<const RecordBlock>;

// The marks of one block's rows, and how many of each.
struct BlockMarks {
    std::vector<RowMark> marks;
    std::uint64_t priced = 0, not_priced = 0, at_a_loss = 0, blank = 0;
};

// Consecutive blocks handed over together, with their marks.
struct RowBatch {
    std::vector<SharedBlock> blocks;
    std::vector<BlockMarks> marks;
};

// Prices every record of a block with these defaults.
BlockMarks price_block(const RecordBlock& block, const pricelist::ListLayout& layout,
                       const pricelist::DefaultPercentages& defaults);

} // namespace tarvello
