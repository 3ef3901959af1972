#pragma once

// Bytes kept on disk while a workbook is written, to be read back once at the end: an
// unnamed temporary file (O_TMPFILE, or a name removed as soon as it is made where the
// file system has no unnamed files), so nothing is left behind by any exit, a kill
// included. Writes go out in 256 KiB pieces.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace tarvello::workbook {

class Spool {
public:
    // Throws WorkbookWriteError when no file can be made in directory.
    explicit Spool(const std::filesystem::path& directory);
    ~Spool();
    Spool(const Spool&) = delete;
    Spool& operator=(const Spool&) = delete;

    void append(std::string_view bytes);
    // Writes out what is buffered; size() counts it either way.
    void flush();
    std::uint64_t size() const { return written_ + buffer_.size(); }

    // Up to `length` bytes from `offset` of what was flushed; fewer only at the end.
    // Throws WorkbookWriteError.
    std::size_t read(std::uint64_t offset, char* out, std::size_t length) const;

private:
    int fd_ = -1;
    std::uint64_t written_ = 0;
    std::string buffer_;
};

} // namespace tarvello::workbook
