/*
 * Runs produce on a second thread that fills ring blocks while read() empties them in the same
 * order. The counters made_ and used_ decide which side holds a block, so its contents are touched
 * without the lock. The end of the data and a failure both travel as the last block. read() keeps
 * its position unguarded, so one thread at a time may call it.
 */
#include "workbook/bytes_ahead.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace tarvello::workbook {

BytesAhead::BytesAhead(Produce produce) : produce_(std::move(produce)), maker_([this] { make(); })
{
}

BytesAhead::~BytesAhead()
{
    {
        const std::lock_guard lock(mutex_);
        closing_ = true;
    }
    room_.notify_one();
    maker_.join();
}

void BytesAhead::make()
{
    for (bool last = false; !last;) {
        {
            std::unique_lock lock(mutex_);
            // With made_ 6 and used_ 2 the ring is full: slot 6 % 4 is block 2, which the reader
            // still holds.
            room_.wait(lock, [this] { return closing_ || made_ < used_ + ring_blocks; });
            if (closing_)
                return;
        }
        Block& block = slot(made_);
        block.size = 0;
        block.failure = nullptr;
        try {
            block.bytes.resize(block_size);
            // A block is filled whole, so the reader wakes once per block, not per call.
            while (block.size < block_size) {
                const std::size_t got = produce_(block.bytes.data() + block.size, block_size - block.size);
                if (got == 0)
                    break;
                block.size += got;
            }
            // When the bytes end exactly on a block boundary, the next block comes out empty and
            // last.
            block.last = block.size < block_size;
        } catch (...) {
            // size still counts the bytes made before the throw, so read() delivers them first.
            block.failure = std::current_exception();
            block.last = true;
        }
        last = block.last;
        {
            const std::lock_guard lock(mutex_);
            ++made_;
        }
        made_more_.notify_one();
    }
}

std::size_t BytesAhead::read(char* buffer, std::size_t capacity)
{
    for (;;) {
        if (finished_)
            return 0;
        Block* block = nullptr;
        {
            std::unique_lock lock(mutex_);
            made_more_.wait(lock, [this] { return made_ > used_; });
            block = &slot(used_);
        }
        if (offset_ < block->size) {
            const std::size_t taken = std::min(capacity, block->size - offset_);
            std::memcpy(buffer, block->bytes.data() + offset_, taken);
            offset_ += taken;
            return taken;
        }
        // The block is read whole: what came after its bytes, then the next block.
        if (block->last) {
            // Set before the rethrow, so the failure is thrown once and later calls return 0.
            finished_ = true;
            if (block->failure)
                std::rethrow_exception(block->failure);
            return 0;
        }
        offset_ = 0;
        {
            const std::lock_guard lock(mutex_);
            ++used_;
        }
        room_.notify_one();
    }
}

} // namespace tarvello::workbook
