#pragma once

// An owned POSIX file descriptor and the one write loop the file code shares.

#include <QByteArrayView>

#include <cerrno>
#include <utility>

#include <unistd.h>

namespace tarvello {

class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd& operator=(Fd&& other) noexcept
    {
        std::swap(fd_, other.fd_);
        return *this;
    }
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    int get() const { return fd_; }
    bool is_open() const { return fd_ >= 0; }

    // Closes now and tells whether close succeeded, which a write to a network file system
    // may only report here.
    bool close() { return ::close(std::exchange(fd_, -1)) == 0; }

private:
    int fd_;
};

// Writes all of bytes at the file's offset, going on after partial writes and signals.
// False with errno set when a write fails.
inline bool write_all(int fd, QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        const ssize_t written = ::write(fd, bytes.data(), static_cast<size_t>(bytes.size()));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO; // no progress and no reason given
            return false;
        }
        bytes = bytes.sliced(written);
    }
    return true;
}

} // namespace tarvello
