/*
 * Packs records into blocks that share one text string, rebuilds them from there and prices them.
 * add() fills a block, seal() trims its memory, and load() turns any stored row back into a Record
 * without changing the block. BlockSource walks a series of blocks through load(), while
 * price_block prices one block and keeps a mark per row and the counts.
 */
#include "pricelist/record_blocks.h"

#include <numeric>

namespace tarvello::pricelist {

RowMark mark_of(const PricedRow& row)
{
    switch (row.status) {
    case PricedRow::Status::priced:
        // The loss test comes first, so a row with a loss in its seven results is at_a_loss even
        // when its flag only says below_minimum.
        if (row.figures.loss || commercial_flag(row) == PriceFlag::loss)
            return RowMark::at_a_loss;
        return commercial_flag(row) == PriceFlag::below_minimum ? RowMark::below_minimum
                                                                : RowMark::priced;
    case PricedRow::Status::not_priced:
        return RowMark::not_priced;
    case PricedRow::Status::blank:
        break;
    }
    return RowMark::blank;
}

void RecordBlock::add(const Record& record)
{
    // Taken before the fields go in: after records of 3 and 2 fields, the third record's first
    // field has index 5.
    first_.push_back(static_cast<std::uint32_t>(ends_.size()));
    lines_.push_back(record.line);
    unclosed_.push_back(record.unclosed_quote);
    const bool keep_kinds = record.has_kinds() || !kinds_.empty();
    // Keeps kinds_ parallel to ends_: if 6 text fields are stored when the first typed record
    // arrives, they get 6 text kinds before its own are added.
    if (keep_kinds && kinds_.empty())
        kinds_.assign(ends_.size(), FieldKind::text);
    for (std::size_t i = 0; i < record.size(); ++i) {
        text_.append(record.field(i));
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
        if (keep_kinds)
            kinds_.push_back(record.kind(i));
    }
}

void RecordBlock::seal()
{
    text_.shrink_to_fit();
    ends_.shrink_to_fit();
    first_.shrink_to_fit();
    lines_.shrink_to_fit();
    unclosed_.shrink_to_fit();
    kinds_.shrink_to_fit();
}

void RecordBlock::load(std::size_t i, Record& record) const
{
    record.clear();
    record.line = lines_[i];
    record.unclosed_quote = unclosed_[i];
    const std::size_t first = first_[i];
    // The last record has no successor in first_, so its fields run to the end of ends_.
    const std::size_t last = i + 1 < first_.size() ? first_[i + 1] : ends_.size();
    std::size_t begin = first == 0 ? 0 : ends_[first - 1];
    for (std::size_t f = first; f < last; ++f) {
        record.append(std::string_view(text_).substr(begin, ends_[f] - begin));
        // A row of text only comes back without kinds even from a block that has them, since
        // end_field adds none until a field is not text.
        if (kinds_.empty())
            record.end_field();
        else
            record.end_field(kinds_[f]);
        begin = ends_[f];
    }
}

BlockSource::BlockSource(const std::vector<SharedBlock>& blocks)
    : blocks_(blocks),
      total_(std::accumulate(blocks.begin(), blocks.end(), std::uint64_t{0},
                             [](std::uint64_t sum, const SharedBlock& block) { return sum + block->size(); }))
{
}

bool BlockSource::next(Record& record)
{
    // A loop rather than a single step, so that empty blocks are passed over too.
    while (block_ < blocks_.size() && row_ == blocks_[block_]->size()) {
        ++block_;
        row_ = 0;
    }
    if (block_ == blocks_.size())
        return false;
    blocks_[block_]->load(row_++, record);
    ++done_;
    return true;
}

BlockMarks price_block(const RecordBlock& block, const ListLayout& layout,
                       const DefaultPercentages& defaults, const CommercialOptions& commercial)
{
    BlockMarks out;
    out.marks.reserve(block.size());
    const RoundedDefaults rounded(defaults);
    Record record;
    for (std::size_t i = 0; i < block.size(); ++i) {
        block.load(i, record);
        const RowMark mark = mark_of(price_record(record, layout, rounded, commercial));
        out.marks.push_back(mark);
        // priced, not_priced and blank add up to the block's size; the other two counts are parts
        // of priced.
        switch (mark) {
        case RowMark::at_a_loss:
            ++out.at_a_loss;
            ++out.priced;
            break;
        case RowMark::below_minimum:
            ++out.below_minimum;
            [[fallthrough]];
        case RowMark::priced:
            ++out.priced;
            break;
        case RowMark::not_priced:
            ++out.not_priced;
            break;
        case RowMark::blank:
            ++out.blank;
            break;
        }
    }
    return out;
}

} // namespace tarvello::pricelist
