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
    : source_(source),
      pricing_(pricing),
      reader_([this] { read(); }),
      pricer_([this] { price(); })
{
}

ReadAhead::~ReadAhead()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    room_.notify_all();
    read_more_.notify_all();
    reader_.join();
    pricer_.join();
}

template <typename Ready>
bool ReadAhead::wait_for(std::condition_variable& change, Ready ready)
{
    std::unique_lock lock(mutex_);
    change.wait(lock, [&] { return closing_ || ready(); });
    return !closing_;
}

void ReadAhead::hand_on(std::uint64_t& count, std::condition_variable& next_stage)
{
    {
        const std::lock_guard lock(mutex_);
        ++count;
    }
    next_stage.notify_one();
}

void ReadAhead::read()
{
    for (bool last = false; !last;) {
        if (!wait_for(room_, [this] { return read_ < written_ + ring_batches; }))
            return;
        Batch& batch = slot(read_);
        batch.size = 0;
        batch.failure = nullptr;
        batch.last = false;
        std::size_t bytes = 0;
        try {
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
        hand_on(read_, read_more_);
    }
}

void ReadAhead::price()
{
    for (bool last = false; !last;) {
        if (!wait_for(read_more_, [this] { return priced_ < read_; }))
            return;
        Batch& batch = slot(priced_);
        std::size_t i = 0;
        try {
            for (; pricing_ && i < batch.size; ++i)
                batch.records[i].row = price_record(batch.records[i].record, pricing_->layout,
                                                    pricing_->defaults, pricing_->commercial);
        } catch (...) {
            // Only running out of memory gets here; the rows priced before go out first.
            batch.failure = std::current_exception();
            batch.last = true;
            batch.size = i;
        }
        last = batch.last;
        hand_on(priced_, priced_more_);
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
        priced_more_.wait(lock, [this] { return priced_ > taken_; });
        batch = &slot(taken_++);
    }
    finished_ = batch->last;
    failure_ = batch->failure;
    end_position_ = batch->end;
    if (batch->size == 0 && failure_)
        std::rethrow_exception(std::exchange(failure_, nullptr));
    return {batch->records.data(), batch->size};
}

// A record that held more than a short row's worth is freed, so that a few huge rows do not
// keep their memory for the rest of the list.
void ReadAhead::release_written()
{
    Batch& written = slot(taken_ - 1);
    for (std::size_t i = 0; i < written.size; ++i)
        if (written.records[i].record.bytes() > kept_record_bytes)
            written.records[i].record = Record();
}

} // namespace tarvello::pricelist
