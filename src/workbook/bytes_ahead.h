#pragma once

// A stream of bytes made ahead of its reader on a thread of its own: a big zip entry is
// inflated while the XML already inflated is parsed, so the two overlap instead of adding
// up.
//
// What crosses between the threads: a ring of four blocks of block_size bytes, each handed
// on under one lock, so a block is only ever touched by the side that holds it; `produce`
// runs on the thread alone, from construction to destruction, and is the only way the
// thread touches anything outside this object.
//
// How it ends: at the end of the bytes (produce returned 0) or their first failure (produce
// threw), the thread ends; the destructor stops it once the block in its hands is made, and
// joins it.

#include <array>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvello::workbook {

class BytesAhead {
public:
    // Makes up to `capacity` bytes at `buffer`; 0 at the end. May throw.
    using Produce = std::function<std::size_t(char* buffer, std::size_t capacity)>;

    static constexpr std::size_t ring_blocks = 4;
    static constexpr std::size_t block_size = 256 * 1024;

    explicit BytesAhead(Produce produce);
    ~BytesAhead();
    BytesAhead(const BytesAhead&) = delete;
    BytesAhead& operator=(const BytesAhead&) = delete;

    // Copies up to `capacity` of the next bytes to `buffer`; 0 at the end. Rethrows what
    // produce threw once the bytes made before it have been read.
    std::size_t read(char* buffer, std::size_t capacity);

private:
    struct Block {
        std::vector<char> bytes;  // block_size, the first `size` made
        std::size_t size = 0;
        std::exception_ptr failure;  // what produce threw after them; the block is the last
        bool last = false;
    };

    void make();
    Block& slot(std::uint64_t count) { return ring_[count % ring_blocks]; }

    Produce produce_;
    std::array<Block, ring_blocks> ring_;
    // Blocks made and blocks read whole since the start. Guarded by mutex_.
    std::uint64_t made_ = 0, used_ = 0;
    bool closing_ = false;  // guarded by mutex_
    std::mutex mutex_;
    std::condition_variable room_, made_more_;
    // The reader's alone: how far into the block at used_ it has read, and whether it has
    // read the last one.
    std::size_t offset_ = 0;
    bool finished_ = false;
    std::thread maker_;  // last, so it starts once the members above exist
};

} // namespace tarvello::workbook
