/*
 * Deflates on a second thread using two strings that trade places: append() fills pending_, and
 * hand_over() swaps it with deflating_ once the worker is idle. busy_ says which side owns
 * deflating_, and changed_ wakes whichever side waits. size(), crc() and deflated() are to be read
 * after finish(), since the worker updates what they return without the lock.
 */
#include "workbook/deflated_spool.h"

#include "workbook/workbook_writer.h"

#include <algorithm>
#include <cerrno>
#include <limits>

namespace tarvello::workbook {

namespace {

constexpr std::size_t input_piece = 256 * 1024;
constexpr std::size_t output_piece = 128 * 1024;

} // namespace

DeflatedSpool::DeflatedSpool(const std::filesystem::path& directory, int level) : out_(directory)
{
    // -15: a raw deflate stream, as a zip entry holds it.
    if (deflateInit2(&stream_, level, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        fail_with_errno("la compresión", ENOMEM);
    pending_.reserve(input_piece);
    deflating_.reserve(input_piece);
    piece_.resize(output_piece);
    // A constructor that throws gets no destructor call, so the zlib state is freed here.
    try {
        worker_ = std::thread([this] { work(); });
    } catch (...) {
        deflateEnd(&stream_);
        throw;
    }
}

DeflatedSpool::~DeflatedSpool()
{
    {
        const std::lock_guard lock(mutex_);
        // Set under the lock so the worker cannot miss it between testing its condition and going
        // to sleep.
        closing_ = true;
    }
    changed_.notify_all();
    worker_.join();
    deflateEnd(&stream_);
}

void DeflatedSpool::append(std::string_view bytes)
{
    pending_.append(bytes);
    if (pending_.size() >= input_piece)
        hand_over(Z_NO_FLUSH);
}

void DeflatedSpool::finish()
{
    hand_over(Z_FINISH);
    std::unique_lock lock(mutex_);
    wait_until_idle(lock);
    out_.flush();
}

void DeflatedSpool::wait_until_idle(std::unique_lock<std::mutex>& lock)
{
    changed_.wait(lock, [this] { return !busy_; });
    // failure_ is not cleared, so after one failure later hand-overs throw it again.
    if (failure_)
        std::rethrow_exception(failure_);
}

void DeflatedSpool::hand_over(int flush)
{
    {
        std::unique_lock lock(mutex_);
        wait_until_idle(lock);
        // The worker left deflating_ empty, so pending_ comes back empty.
        pending_.swap(deflating_);
        flush_ = flush;
        busy_ = true;
    }
    changed_.notify_all();
}

void DeflatedSpool::work()
{
    for (;;) {
        int flush = Z_NO_FLUSH;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [this] { return busy_ || closing_; });
            // busy_ is tested first, so a piece handed over before closing is still deflated.
            if (!busy_)
                return;
            flush = flush_;
        }
        std::exception_ptr failure;
        try {
            deflate_piece(flush);
        } catch (...) {
            // An exception leaving a thread's function would end the program, so it is kept for
            // the caller.
            failure = std::current_exception();
        }
        deflating_.clear();
        {
            const std::lock_guard lock(mutex_);
            busy_ = false;
            if (failure)
                failure_ = failure;
        }
        changed_.notify_all();
    }
}

void DeflatedSpool::deflate_piece(int flush)
{
    // zlib counts in 32 bits: a longer input (a row of gigabytes) goes in pieces.
    constexpr std::size_t most_at_once = std::numeric_limits<uInt>::max() / 2;
    std::size_t done = 0;
    // Runs once even for empty input, so that Z_FINISH still reaches zlib.
    do {
        const std::size_t length = std::min(deflating_.size() - done, most_at_once);
        const int step_flush = done + length == deflating_.size() ? flush : Z_NO_FLUSH;
        auto* input = reinterpret_cast<Bytef*>(deflating_.data() + done);
        crc_ = static_cast<std::uint32_t>(crc32_z(crc_, input, length));
        stream_.next_in = input;
        stream_.avail_in = static_cast<uInt>(length);
        int status = Z_OK;
        // A full output piece may mean zlib holds more, and Z_FINISH is complete at Z_STREAM_END,
        // so either case repeats the call.
        do {
            stream_.next_out = reinterpret_cast<Bytef*>(piece_.data());
            stream_.avail_out = static_cast<uInt>(piece_.size());
            status = deflate(&stream_, step_flush);
            if (status == Z_STREAM_ERROR)
                fail("la compresión falló");
            out_.append(std::string_view(piece_.data(), piece_.size() - stream_.avail_out));
        } while (stream_.avail_out == 0 || (step_flush == Z_FINISH && status != Z_STREAM_END));
        done += length;
    } while (done < deflating_.size());
    size_ += deflating_.size();
    deflating_.clear();
}

} // namespace tarvello::workbook
