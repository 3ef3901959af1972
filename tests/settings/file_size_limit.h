#pragma once

// Lowers the file size limit while it lives. Writing past the limit then fails with EFBIG
// instead of raising SIGXFSZ, whose default action ends the process; to the save code that
// is the same failure as a full disk.

#include <csignal>
#include <stdexcept>

#include <sys/resource.h>

namespace tarvello {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        if (getrlimit(RLIMIT_FSIZE, &saved_) != 0)
            throw std::runtime_error("getrlimit failed");
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
        if (setrlimit(RLIMIT_FSIZE, &limited) != 0) {
            std::signal(SIGXFSZ, previous_handler_);
            throw std::runtime_error("setrlimit failed");
        }
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previous_handler_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*previous_handler_)(int) = nullptr;
};

} // namespace tarvello
