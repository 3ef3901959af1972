/*
 * Buffers appended bytes and writes them to a temporary file that has no name left on disk.
 * written_ is both the next write position and the limit for reads, so flush() must come before
 * reading back the last bytes.
 */
#include "workbook/spool.h"

#include "workbook/workbook_writer.h"

#include <cerrno>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace tarvello::workbook {

namespace {

constexpr std::size_t piece = 256 * 1024;

int unnamed_file(const std::filesystem::path& directory)
{
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These errors can mean that O_TMPFILE is unsupported, so a named file is tried; others are
    // returned to the constructor.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return fd;
    std::string name = (directory / ".tarvello-XXXXXX").string();
    const int named = ::mkostemp(name.data(), O_CLOEXEC);
    // mkostemp has replaced the X's in name with the real ones. Once unlinked, the file lasts
    // until its descriptor is closed.
    if (named >= 0)
        ::unlink(name.c_str());
    return named;
}

} // namespace

Spool::Spool(const std::filesystem::path& directory) : fd_(unnamed_file(directory))
{
    if (fd_ < 0)
        fail_with_errno("no se pudo crear un fichero temporal en " + directory.string(), errno);
    buffer_.reserve(piece);
}

Spool::~Spool()
{
    ::close(fd_);
}

void Spool::append(std::string_view bytes)
{
    buffer_.append(bytes);
    if (buffer_.size() >= piece)
        flush();
}

void Spool::flush()
{
    std::string_view rest = buffer_;
    while (!rest.empty()) {
        const ssize_t n = ::pwrite(fd_, rest.data(), rest.size(), static_cast<off_t>(written_));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail_with_errno("el fichero temporal", n < 0 ? errno : EIO);
        // A write may be partial, so the next one starts after the bytes accepted.
        rest.remove_prefix(static_cast<std::size_t>(n));
        written_ += static_cast<std::uint64_t>(n);
    }
    buffer_.clear();
}

std::size_t Spool::read(std::uint64_t offset, char* out, std::size_t length) const
{
    std::size_t got = 0;
    while (got < length && offset + got < written_) {
        const ssize_t n = ::pread(fd_, out + got, length - got, static_cast<off_t>(offset + got));
        if (n < 0 && errno == EINTR)
            continue;
        // Bytes below written_ should exist, so an early end of file is reported as EIO.
        if (n <= 0)
            fail_with_errno("el fichero temporal", n < 0 ? errno : EIO);
        got += static_cast<std::size_t>(n);
    }
    return got;
}

} // namespace tarvello::workbook
