#pragma once

// Reading and pricing a list ahead of its writer: one thread reads records from the source
// in batches, two more price the batches with price_record, taking turns, and the caller
// takes the priced batches in order and writes them. Pricing a row costs about twice what
// reading or writing one does, so the four overlap instead of adding up. The first pass,
// which has no layout yet, has its records read ahead and not priced.
//
// What crosses between the threads: a ring of batches, each handed on under one lock,
// so a batch is only ever touched by the stage that holds it. The source is the reading
// thread's alone from construction to destruction; the layout is read by the pricing
// thread and must outlive this object (the percentages and options are copied).
//
// How it ends: the destructor tells the threads to stop once the batch in their hands is
// done, and joins them, so nothing reads the source after it returns. Memory stays flat:
// at most ring_batches batches of batch_records records (fewer when their records pass
// batch_bytes), and a record that held more than kept_record_bytes is freed once written.

#include "pricelist/list_layout.h"
#include "pricelist/record.h"
#include "pricelist/row_pricing.h"

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <mutex>
#include <optional>
#include <span>
#include <thread>
#include <vector>

namespace tarvello::pricelist {

// One record with its pricing (none when read only) and the source's position just after it.
struct PricedRecord {
    Record record;
    PricedRow row;
    SourcePosition position;
};

class ReadAhead {
public:
    static constexpr std::size_t ring_batches = 4;
    static constexpr std::size_t batch_records = 1024;
    static constexpr std::size_t batch_bytes = 256 * 1024;
    static constexpr std::size_t kept_record_bytes = 1024;

    // Reads ahead and prices.
    ReadAhead(RecordSource& source, const ListLayout& layout, const RoundedDefaults& defaults,
              const CommercialOptions& commercial);
    // Reads ahead only.
    explicit ReadAhead(RecordSource& source);
    ~ReadAhead();
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The next records of the list in order, priced; empty at its end. Rethrows what the
    // source threw (PriceListError for a list it cannot read on) once the records read
    // before it have been handed out. The span lasts until the next call.
    std::span<const PricedRecord> next();
    // Where the source stood once it had nothing more: valid after next() came back empty.
    SourcePosition end_position() const { return end_position_; }

private:
    struct Batch {
        std::vector<PricedRecord> records;  // the first `size` are in use
        std::size_t size = 0;
        std::exception_ptr failure;  // what the source or the pricing threw after them
        bool last = false;           // the source has nothing after this batch
        SourcePosition end;          // the source's position once this batch was read
        bool priced = false;         // guarded by mutex_: ready for the caller
    };
    struct Pricing {
        const ListLayout& layout;
        RoundedDefaults defaults;  // copies: small, and a caller's temporaries then do
        CommercialOptions commercial;
    };
    static constexpr std::size_t pricing_threads = 2;

    ReadAhead(RecordSource& source, std::optional<Pricing> pricing);
    // Tells the threads to stop and joins them.
    void stop();
    void read();
    // Prices every pricing_threads-th batch, from the first'th.
    void price(std::uint64_t first);
    void price_batch(Batch& batch);
    Batch& slot(std::uint64_t count) { return ring_[count % ring_batches]; }
    void release_written();

    RecordSource& source_;
    const std::optional<Pricing> pricing_;

    std::array<Batch, ring_batches> ring_;
    // Batches read, handed to the caller and written by it since the start; the batches
    // read are priced, each by one pricing thread in turn, and reading waits for room in
    // the ring. Guarded by mutex_, each written by one thread.
    std::uint64_t read_ = 0, taken_ = 0, written_ = 0;
    bool read_all_ = false;  // guarded by mutex_: the reading has handed on its last batch
    bool closing_ = false;   // guarded by mutex_
    // The caller's alone: it has been handed the last batch, and what to rethrow after it.
    bool finished_ = false;
    std::exception_ptr failure_;
    SourcePosition end_position_;
    std::mutex mutex_;
    // What each side waits for: room in the ring (reading), a batch read (pricing) and a
    // batch priced (the caller).
    std::condition_variable room_, read_more_, priced_more_;
    // Last, so they start once the members above exist; no pricing threads when reading only.
    std::thread reader_;
    std::array<std::thread, pricing_threads> pricers_;
};

} // namespace tarvello::pricelist
