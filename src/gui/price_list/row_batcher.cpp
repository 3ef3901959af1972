/*
 * Keeps blocks and their marks in step, and passes them on as blocks arrive, not by a timer;
 * finish must therefore follow the last add.
 */
#include "gui/price_list/row_batcher.h"

#include <utility>

namespace tarvello {

RowBatcher::RowBatcher(HandOver hand_over)
    : hand_over_(std::move(hand_over)),
      batch_(std::make_shared<pricelist::RowBatch>())
{
}

void RowBatcher::add(pricelist::SharedBlock block, pricelist::BlockMarks marks)
{
    batch_->blocks.push_back(std::move(block));
    batch_->marks.push_back(std::move(marks));
    if (std::chrono::steady_clock::now() - last_ >= interval)
        hand_over();
}

void RowBatcher::finish()
{
    if (!batch_->blocks.empty())
        hand_over();
}

void RowBatcher::hand_over()
{
    last_ = std::chrono::steady_clock::now();
    // A new batch takes its place, so later adds never touch one handed over.
    hand_over_(std::exchange(batch_, std::make_shared<pricelist::RowBatch>()));
}

} // namespace tarvello
