#pragma once

// Gathers the blocks of a list being read into batches for the window: the first block
// goes at once, then at most one batch every 50 ms, so the window lays out its table a few
// times a second rather than for every block. Lives on the reading thread.

#include "pricelist/record_blocks.h"

#include <chrono>
#include <functional>
#include <memory>

namespace tarvello {

class RowBatcher {
public:
    using HandOver = std::function<void(std::shared_ptr<const pricelist::RowBatch>)>;

    explicit RowBatcher(HandOver hand_over);

    // Adds a priced block; hands the batch over when it is due.
    void add(pricelist::SharedBlock block, pricelist::BlockMarks marks);
    // Hands over what is left, if anything.
    void finish();

private:
    void hand_over();

    static constexpr std::chrono::milliseconds interval{50};

    HandOver hand_over_;
    std::shared_ptr<pricelist::RowBatch> batch_;
    std::chrono::steady_clock::time_point last_{};  // the first block goes at once
};

} // namespace tarvello
