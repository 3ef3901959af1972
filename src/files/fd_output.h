#pragma once

// A std::ostream onto a POSIX file descriptor, for the price list's output: standard output
// or the new file of a replace. Writes in large blocks and remembers the first failure, so
// a full disk or a closed pipe is reported once instead of lost.

#include <array>
#include <cstdint>
#include <ostream>
#include <streambuf>

namespace tarvello {

class FdOutputBuffer : public std::streambuf {
public:
    explicit FdOutputBuffer(int fd);

    // The errno of the first failed write, or 0.
    int error() const { return error_; }

protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;

private:
    bool write_out(const char* data, std::streamsize size);
    void start_writeback();

    // Every this many bytes written, the file's new pages are handed to the disk.
    static constexpr std::uint64_t writeback_step = 8 << 20;

    int fd_;
    int error_ = 0;
    std::uint64_t written_ = 0;         // bytes written through fd_ since the start
    std::uint64_t handed_to_disk_ = 0;  // of which handed to the disk's writeback
    bool writeback_refused_ = false;
    std::array<char, 1 << 16> buffer_;
};

class FdOutput : public std::ostream {
public:
    explicit FdOutput(int fd) : std::ostream(&buffer_), buffer_(fd) {}

    // Writes what is buffered; true when everything written so far reached the file, else
    // false with errno set to the first failure.
    bool finish();

private:
    FdOutputBuffer buffer_;
};

}  // namespace tarvello
