#include "files/temp_file.h"

#include "files/replace_error.h"

#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <memory>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

namespace tarvello {

namespace {

constexpr char temp_marker[] = ".tarvello-";
constexpr qsizetype random_length = 6;
constexpr char random_characters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
// Tries before giving up on finding a free temporary name.
constexpr int name_attempts = 100;

QByteArray random_temp_name(const QByteArray& target_name)
{
    QByteArray name = target_name + temp_marker;
    for (qsizetype i = 0; i < random_length; ++i)
        name += random_characters[QRandomGenerator::global()->bounded(
            static_cast<int>(sizeof random_characters - 1))];
    return name;
}

bool is_temp_name(const QByteArray& name, const QByteArray& target_name)
{
    const QByteArray prefix = target_name + temp_marker;
    if (!name.startsWith(prefix) || name.size() != prefix.size() + random_length)
        return false;
    const QByteArrayView random = QByteArrayView(name).sliced(prefix.size());
    return std::all_of(random.begin(), random.end(), [](char c) {
        return QByteArrayView(random_characters).contains(c);
    });
}

QByteArray in_directory(const QByteArray& directory, const QByteArray& name)
{
    return directory + '/' + name;
}

// Locks fd for as long as it stays open; the lock is what tells a live writer's file from
// a stale one.
bool lock(int fd)
{
    return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
}

} // namespace

TempFile::TempFile(const QByteArray& directory, const QByteArray& target_name)
    : directory_(directory), target_name_(target_name)
{
    // Permissions 0666 less the umask, as any new file; the caller copies an old file's.
    fd_ = Fd(::open(directory.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    // Without unnamed files here (EOPNOTSUPP, or EISDIR from kernels before 3.11), a
    // named file takes its place.
    if (!fd_.is_open() && (errno == EOPNOTSUPP || errno == EISDIR))
        create_named();
    if (!fd_.is_open())
        throw FileReplaceError{replace_step::open_new, errno};
    if (!lock(fd_.get())) {
        const int error = errno;
        if (!path_.isEmpty()) // the destructor does not run for a constructor that throws
            ::unlink(path_.constData());
        throw FileReplaceError{replace_step::open_new, error};
    }
}

void TempFile::create_named()
{
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const QByteArray path = in_directory(directory_, random_temp_name(target_name_));
        fd_ = Fd(::open(path.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666));
        if (fd_.is_open()) {
            path_ = path;
            return;
        }
        if (errno != EEXIST)
            return;
    }
}

TempFile::~TempFile()
{
    if (!path_.isEmpty())
        ::unlink(path_.constData());
}

void TempFile::link_under_temporary_name()
{
    const QByteArray self = "/proc/self/fd/" + QByteArray::number(fd_.get());
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
        const QByteArray path = in_directory(directory_, random_temp_name(target_name_));
        if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW)
            == 0) {
            path_ = path;
            return;
        }
        if (errno != EEXIST)
            break;
    }
    throw FileReplaceError{replace_step::replace, errno};
}

void TempFile::rename_to(const QByteArray& target)
{
    // The kernel has no call that links an unnamed file over an existing name, so it is
    // linked under its own name first.
    if (path_.isEmpty())
        link_under_temporary_name();
    if (::rename(path_.constData(), target.constData()) != 0)
        throw FileReplaceError{replace_step::replace, errno};
    path_.clear();
}

void remove_stale_temp_files(const QByteArray& directory, const QByteArray& target_name)
{
    // Failures here are left alone: they only mean a leftover stays until a later save, and
    // the save itself decides whether the directory can be written.
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(::opendir(directory.constData()),
                                                        ::closedir);
    if (!listing)
        return;
    while (const dirent* entry = ::readdir(listing.get())) {
        const QByteArray name(entry->d_name);
        if (!is_temp_name(name, target_name))
            continue;
        const Fd file(::openat(::dirfd(listing.get()), name.constData(),
                               O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        struct stat status {};
        if (file.is_open() && ::fstat(file.get(), &status) == 0 && S_ISREG(status.st_mode)
            && lock(file.get()))
            ::unlinkat(::dirfd(listing.get()), name.constData(), 0);
    }
}

} // namespace tarvello
