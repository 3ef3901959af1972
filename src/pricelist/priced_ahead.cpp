/*
 * Runs reading and pricing on a thread each, ahead of the caller that takes the rows through
 * next(). Batches go round a ring, and the counters say who holds each one: written_ <= taken_ <=
 * priced_ <= read_ <= written_ + ring_batches. A counter moves under mutex_, which also publishes
 * the batch's contents to the next stage, so the batches themselves are filled and priced without
 * the lock.
 */
#include "pricelist/priced_ahead.h"

#include <utility>

namespace tarvello::pricelist {

PricedAhead::PricedAhead(RecordSource& source, const ListLayout& layout,
                         const RoundedDefaults& defaults, const CommercialOptions& commercial)
    : source_(source),
      layout_(layout),
      defaults_(defaults),
      commercial_(commercial),
      reader_([this] { read(); }),
      pricer_([this] { price(); })
{
}

PricedAhead::~PricedAhead()
{
    {
        // Set under the lock, so a thread that has just tested its condition and is about to sleep
        // cannot miss the notification.
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    changed_.notify_all();
    reader_.join();
    pricer_.join();
}

template <typename Ready>
bool PricedAhead::wait_for(std::unique_lock<std::mutex>& lock, Ready ready)
{
    // Closing wins over ready work: the threads leave batches still in the ring undone.
    changed_.wait(lock, [&] { return closing_ || ready(); });
    return !closing_;
}

void PricedAhead::hand_on(std::uint64_t& count)
{
    {
        const std::lock_guard lock(mutex_);
        ++count;
    }
    // All three sides wait on the same condition variable; waking just one could pick a side that
    // still has nothing to do.
    changed_.notify_all();
}

void PricedAhead::read()
{
    for (bool last = false; !last;) {
        {
            std::unique_lock lock(mutex_);
            if (!wait_for(lock, [this] { return read_ < written_ + ring_batches; }))
                return;
        }
        // Reading read_ without the lock is fine here, since this thread alone changes it.
        Batch& batch = slot(read_);
        batch.size = 0;
        batch.failure = nullptr;
        batch.last = false;
        std::size_t bytes = 0;
        try {
            while (batch.size < batch_records && bytes < batch_bytes) {
                // Records from the slot's earlier use stay in the vector and are refilled, so
                // their memory is reused; size says how many count.
                if (batch.records.size() == batch.size)
                    batch.records.emplace_back();
                PricedRecord& priced = batch.records[batch.size];
                if (!source_.next(priced.record)) {
                    batch.last = true;
                    break;
                }
                priced.position = source_.position();
                bytes += priced.record.bytes();
                ++batch.size;
            }
        } catch (...) {
            batch.failure = std::current_exception();
            batch.last = true;
        }
        batch.end = source_.position();
        // Copied before hand_on, because afterwards the pricing thread owns the batch and may
        // change last.
        last = batch.last;
        hand_on(read_);
    }
}

void PricedAhead::price()
{
    for (bool last = false; !last;) {
        {
            std::unique_lock lock(mutex_);
            if (!wait_for(lock, [this] { return priced_ < read_; }))
                return;
        }
        Batch& batch = slot(priced_);
        // Declared outside the try so that the handler knows how many rows are done: if index 300
        // throws, size becomes 300 and rows 0 to 299 still go out.
        std::size_t i = 0;
        try {
            for (; i < batch.size; ++i)
                batch.records[i].row = price_record(batch.records[i].record, layout_, defaults_, commercial_);
        } catch (...) {
            // Only running out of memory gets here; the rows priced before go out first.
            batch.failure = std::current_exception();
            batch.last = true;
            batch.size = i;
        }
        last = batch.last;
        hand_on(priced_);
    }
}

std::span<const PricedRecord> PricedAhead::next()
{
    // Must come before written_ moves up below, which lets the reader refill the slot.
    if (taken_ > written_)
        release_written();
    if (finished_) {
        // The exchange clears failure_, so it is thrown once and later calls return an empty span.
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
        return {};
    }
    Batch* batch = nullptr;
    {
        std::unique_lock lock(mutex_);
        written_ = taken_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return priced_ > taken_; });
        batch = &slot(taken_++);
    }
    finished_ = batch->last;
    failure_ = batch->failure;
    end_position_ = batch->end;
    // An empty span means the end of the list, so a failure with no rows before it is thrown at
    // once instead of on the next call.
    if (batch->size == 0 && failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return {batch->records.data(), batch->size};
}

// A record that held more than a short row's worth is freed, so that a few huge rows do not
// keep their memory for the rest of the list.
void PricedAhead::release_written()
{
    Batch& written = slot(taken_ - 1);
    for (std::size_t i = 0; i < written.size; ++i)
        if (written.records[i].record.bytes() > kept_record_bytes)
            written.records[i].record = Record();
}

} // namespace tarvello::pricelist
