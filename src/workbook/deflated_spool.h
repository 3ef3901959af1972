#pragma once

// A zip entry's data deflated as it is written (raw deflate, zlib), into a Spool, with
// the CRC-32 and size of what went in: content.xml of a million rows takes tens of
// megabytes of disk instead of a gigabyte, and no memory beyond zlib's window.

#include "workbook/spool.h"

#include <zlib.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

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
    void deflate_pending(int flush);

    Spool out_;
    z_stream stream_{};
    std::string pending_;  // input not yet deflated
    std::string piece_;    // deflated output
    std::uint64_t size_ = 0;
    std::uint32_t crc_ = 0;
};

} // namespace tarvello::workbook
