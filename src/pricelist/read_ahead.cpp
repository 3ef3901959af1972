/*
 * Reads a list on one thread and, when given a layout, prices it on two more, while the caller
 * collects batches in order through next(). A batch passes from reader to pricer when read_ moves
 * past it, to the caller when its priced flag is set, and back to the reader when written_ moves
 * past it. These changes are made under mutex_; the work on a batch is done outside it. A failure
 * travels inside its batch, behind the rows that came before it.
 */
#include "pricelist/read_ahead.h"

#include <utility>

namespace tarvello::pricelist {

ReadAhead::ReadAhead(RecordSource& source, const ListLayout& layout,
                     const RoundedDefaults& defaults, const CommercialOptions& commercial)
    : ReadAhead(source, Pricing{layout, defaults, commercial})
{
}

ReadAhead::ReadAhead(RecordSource& source) : ReadAhead(source, std::nullopt)
{
}

ReadAhead::ReadAhead(RecordSource& source, std::optional<Pricing> pricing)
    : source_(source), pricing_(pricing), reader_([this] { read(); })
{
    try {
        if (pricing_)
            for (std::uint64_t i = 0; i < pricing_threads; ++i)
                pricers_[i] = std::thread([this, i] { price(i); });
    } catch (...) {
        // The destructor does not run for a constructor that throws, and destroying a joinable
        // std::thread ends the program.
        stop();  // no thread may be left running when the constructor fails
        throw;
    }
}

ReadAhead::~ReadAhead()
{
    stop();
}

void ReadAhead::stop()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    // priced_more_ needs no call: its one waiter is the caller in next(), and next() must not be
    // running during destruction.
    room_.notify_all();
    read_more_.notify_all();
    reader_.join();
    for (std::thread& pricer : pricers_)
        if (pricer.joinable())
            pricer.join();
}

void ReadAhead::read()
{
    for (bool last = false; !last;) {
        {
            std::unique_lock lock(mutex_);
            // With four slots and nothing written, batches 0 to 3 are read and the fifth waits
            // until the caller is done with batch 0.
            room_.wait(lock, [this] { return closing_ || read_ < written_ + ring_batches; });
            if (closing_)
                return;
        }
        Batch& batch = slot(read_);
        batch.size = 0;
        batch.failure = nullptr;
        batch.last = false;
        std::size_t bytes = 0;
        try {
            // The byte limit is tested before each record, so a batch can pass it by its last
            // record, and a huge record still gets through.
            while (batch.size < batch_records && bytes < batch_bytes) {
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
        last = batch.last;
        {
            const std::lock_guard lock(mutex_);
            // Reset together with read_, or the flag left from the slot's previous use would pass
            // an unpriced batch to the caller. When only reading, the batch is ready at once.
            batch.priced = !pricing_;
            ++read_;
            read_all_ = last;
        }
        // Both pricers are woken, since notify_one could pick the one whose turn it is not.
        read_more_.notify_all();
        if (!pricing_)
            priced_more_.notify_one();
    }
}

void ReadAhead::price(std::uint64_t first)
{
    for (std::uint64_t count = first;; count += pricing_threads) {
        {
            std::unique_lock lock(mutex_);
            // read_all_ frees a pricer whose turn never comes: with three batches, thread 1 waits
            // for batch 3, finds read_ at 3 and returns.
            read_more_.wait(lock, [&] { return closing_ || read_ > count || read_all_; });
            if (closing_ || read_ <= count)
                return;  // closing, or the list ended before this batch
        }
        Batch& batch = slot(count);
        price_batch(batch);
        // Read before the hand-over: the batch is the caller's once it is priced.
        const bool last = batch.last;
        {
            const std::lock_guard lock(mutex_);
            batch.priced = true;
        }
        priced_more_.notify_one();
        if (last)
            return;
    }
}

void ReadAhead::price_batch(Batch& batch)
{
    std::size_t i = 0;
    try {
        for (; i < batch.size; ++i)
            batch.records[i].row = price_record(batch.records[i].record, pricing_->layout,
                                                pricing_->defaults, pricing_->commercial);
    } catch (...) {
        // Only running out of memory gets here; the rows priced before go out first.
        batch.failure = std::current_exception();
        batch.last = true;
        batch.size = i;
    }
}

std::span<const PricedRecord> ReadAhead::next()
{
    if (taken_ > written_)
        release_written();
    if (finished_) {
        if (failure_)
            std::rethrow_exception(std::exchange(failure_, nullptr));
        return {};
    }
    Batch* batch = nullptr;
    {
        std::unique_lock lock(mutex_);
        if (written_ != taken_) {
            written_ = taken_;
            room_.notify_one();
        }
        // The order of the tests matters: until the batch is read, its slot may still show priced
        // from an earlier round. Batch 1 may be finished before batch 0, but it waits here for its
        // turn.
        priced_more_.wait(lock, [this] { return read_ > taken_ && slot(taken_).priced; });
        batch = &slot(taken_++);
    }
    finished_ = batch->last;
    failure_ = batch->failure;
    end_position_ = batch->end;
    // Rows before a failure go out first and the next call throws; with no rows, an empty span
    // would pass for the end of the list.
    if (batch->size == 0 && failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return {batch->records.data(), batch->size};
}

// A record that held more than a short row's worth is freed, so that a few huge rows do not
// keep their memory for the rest of the list.
void ReadAhead::release_written()
{
    // The batch handed out last; next() calls this only with taken_ above written_, so taken_ - 1
    // cannot wrap.
    Batch& written = slot(taken_ - 1);
    for (std::size_t i = 0; i < written.size; ++i)
        if (written.records[i].record.bytes() > kept_record_bytes)
            written.records[i].record = Record();
}

} // namespace tarvello::pricelist
