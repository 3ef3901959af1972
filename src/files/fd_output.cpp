#include "files/fd_output.h"

#include <cerrno>
#include <cstring>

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
    }
    return error_ == 0;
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
