#pragma once

// A zip entry's data deflated as it is written (raw deflate, zlib), into a Spool, with
// the CRC-32 and size of what went in: content.xml of a million rows takes tens of
// megabytes of disk instead of a gigabyte, and no memory beyond zlib's window.
//
// The deflating runs on a thread of its own while the caller makes the next XML: what
// crosses is one piece of input of 256 KiB, handed over under a lock once the thread has
// finished the piece before. The zlib stream and the Spool are the thread's until finish()
// returns; a failure there (a full disk) is thrown by the caller's next append() or by
// finish(). The destructor stops the thread after its piece and joins it.

#include "workbook/spool.h"

#include <zlib.h>

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

namespace tarvello::workbook {

class DeflatedSpool {
public:
    // level: zlib's 1 (fastest) to 9 (smallest).
    DeflatedSpool(const std::filesystem::path& directory, int level);
    ~DeflatedSpool();
    DeflatedSpool(const DeflatedSpool&) = delete;
    DeflatedSpool& operator=(const DeflatedSpool&) = delete;

    void append(std::string_view bytes);
    // Ends the deflate stream; nothing may be appended afterwards.
    void finish();

    std::uint64_t size() const { return size_; }
    std::uint32_t crc() const { return crc_; }
    const Spool& deflated() const { return out_; }

private:
    // Waits for the thread to be done with its piece, then hands it pending_ to deflate
    // with `flush`; rethrows what the thread threw.
    void hand_over(int flush);
    void wait_until_idle(std::unique_lock<std::mutex>& lock);
    void work();
    void deflate_piece(int flush);

    Spool out_;
    z_stream stream_{};
    std::string pending_;    // the caller's: input not yet handed over
    std::string deflating_;  // the thread's while busy_: input being deflated
    std::string piece_;      // the thread's: deflated output
    std::uint64_t size_ = 0;
    std::uint32_t crc_ = 0;

    std::mutex mutex_;
    std::condition_variable changed_;
    bool busy_ = false;      // guarded by mutex_
    bool closing_ = false;   // guarded by mutex_
    int flush_ = Z_NO_FLUSH;         // guarded by mutex_
    std::exception_ptr failure_;     // guarded by mutex_
    std::thread worker_;  // started last in the constructor
};

} // namespace tarvello::workbook
