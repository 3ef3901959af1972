#pragma once

// The rows of an opened price list, held compactly so a window can keep a million of them
// within a few times the file's size: the records' UTF-8 fields in one string per block of
// rows, their ends as 32-bit offsets (with the fields' kinds for a workbook's rows), and one byte per row saying how it was priced. The
// result cells are not kept; a row is priced again when it is shown (a few microseconds),
// so the memory does not grow with the seven result columns. Blocks never change once
// made, so they are shared between threads as they are.

#include "pricelist/list_layout.h"
#include "pricelist/record.h"
#include "pricelist/row_pricing.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarvello::pricelist {

// How one row was priced with the current default percentages and commercial options.
// at_a_loss: a loss in the seven results or at the shopper's price; below_minimum: the
// margin at the shopper's price under the minimum, without a loss.
enum class RowMark : std::uint8_t { priced, at_a_loss, not_priced, blank, below_minimum };

RowMark mark_of(const PricedRow& row);

// A block of consecutive records, never changed once made, so the reading thread can hand
// it to the window and a later repricing can read it while the window shows it.
class RecordBlock {
public:
    // Records per block: small enough that pricing one takes a few milliseconds, so the
    // first rows appear at once and a block is cheap to hand over.
    static constexpr std::size_t capacity = 4096;

    void add(const Record& record);
    std::size_t size() const { return lines_.size(); }
    bool full() const { return size() == capacity; }
    // Gives back the room kept for growth, once the last record is in.
    void seal();

    // Rebuilds record i into `record` (cleared first), as the reader gave it.
    void load(std::size_t i, Record& record) const;
    std::uint64_t line(std::size_t i) const { return lines_[i]; }

private:
    std::string text_;                    // every field of every record, back to back
    std::vector<std::uint32_t> ends_;     // end of each field in text_
    std::vector<std::uint32_t> first_;    // per record: index of its first field in ends_
    std::vector<std::uint64_t> lines_;    // per record: its line in the file
    std::vector<bool> unclosed_;          // per record: the file ended inside its quotes
    // Per field, as ends_, once some record of the block had a field that is not text
    // (a workbook's); empty for a block of text only, such as every CSV block.
    std::vector<FieldKind> kinds_;
};

using SharedBlock = std::shared_ptr<const RecordBlock>;
using SharedLayout = std::shared_ptr<const ListLayout>;

// The marks of one block's rows, and how many of each.
struct BlockMarks {
    std::vector<RowMark> marks;
    std::uint64_t priced = 0, not_priced = 0, at_a_loss = 0, blank = 0;
    std::uint64_t below_minimum = 0;  // also counted in priced, as at_a_loss is
};

using SharedMarks = std::shared_ptr<const std::vector<BlockMarks>>;

// Consecutive blocks handed over together, with their marks.
struct RowBatch {
    std::vector<SharedBlock> blocks;
    std::vector<BlockMarks> marks;
};

// The records of stored blocks, in order, as a source for the row loop; position() counts
// records. The blocks must outlive the source.
class BlockSource final : public RecordSource {
public:
    explicit BlockSource(const std::vector<SharedBlock>& blocks);
    bool next(Record& record) override;
    SourcePosition position() const override { return {done_, total_}; }

private:
    const std::vector<SharedBlock>& blocks_;
    std::size_t block_ = 0;  // the block next() reads from
    std::size_t row_ = 0;    // the row of that block it reads next
    std::uint64_t done_ = 0;
    std::uint64_t total_ = 0;
};

// Prices every record of a block with these defaults and commercial options.
BlockMarks price_block(const RecordBlock& block, const ListLayout& layout,
                       const DefaultPercentages& defaults, const CommercialOptions& commercial);

} // namespace tarvello::pricelist
