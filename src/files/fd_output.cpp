#include "files/fd_output.h"

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace tarvello {

FdOutputBuffer::FdOutputBuffer(int fd) : fd_(fd)
{
    setp(buffer_.data(), buffer_.data() + buffer_.size());
}

bool FdOutputBuffer::write_out(const char* data, std::streamsize size)
{
    while (size > 0 && error_ == 0) {
        const ssize_t written = ::write(fd_, data, static_cast<size_t>(size));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            error_ = written == 0 ? EIO : errno;
            break;
        }
        data += written;
        size -= written;
        written_ += static_cast<std::uint64_t>(written);
    }
    if (written_ - handed_to_disk_ >= writeback_step)
        start_writeback();
    return error_ == 0;
}

// The final fsync of a replace then waits for the last few megabytes only, not for the
// whole file: the disk writes while the rest of the list is priced. Only a hint: where the
// output is no file (a pipe, a terminal) it is not asked again.
void FdOutputBuffer::start_writeback()
{
    if (writeback_refused_)
        return;
    const auto from = static_cast<off_t>(handed_to_disk_);
    const auto length = static_cast<off_t>(written_ - handed_to_disk_);
    if (::sync_file_range(fd_, from, length, SYNC_FILE_RANGE_WRITE) != 0)
        writeback_refused_ = true;
    handed_to_disk_ = written_;
}

FdOutputBuffer::int_type FdOutputBuffer::overflow(int_type character)
{
    if (sync() != 0)
        return traits_type::eof();
    if (!traits_type::eq_int_type(character, traits_type::eof()))
        sputc(traits_type::to_char_type(character));
    return traits_type::not_eof(character);
}

std::streamsize FdOutputBuffer::xsputn(const char* data, std::streamsize size)
{
    if (size <= epptr() - pptr()) {
        std::memcpy(pptr(), data, static_cast<size_t>(size));
        pbump(static_cast<int>(size));
        return size;
    }
    // Too long for what is left: out with the buffer, and a long block straight through.
    if (sync() != 0)
        return 0;
    if (size >= epptr() - pptr())
        return write_out(data, size) ? size : 0;
    std::memcpy(pptr(), data, static_cast<size_t>(size));
    pbump(static_cast<int>(size));
    return size;
}

int FdOutputBuffer::sync()
{
    const bool written = write_out(pbase(), pptr() - pbase());
    setp(buffer_.data(), buffer_.data() + buffer_.size());
    return written ? 0 : -1;
}

bool FdOutput::finish()
{
    flush();
    if (buffer_.error() == 0)
        return true;
    errno = buffer_.error();
    return false;
}

}  // namespace tarvello
