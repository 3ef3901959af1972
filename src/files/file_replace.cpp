#include "files/file_replace.h"

#include "files/posix_fd.h"
#include "files/temp_file.h"

#include <QFile>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tarvello {

namespace {

// The kernel's own limit on links followed in one lookup.
constexpr int most_links_followed = 40;

QByteArray directory_of(const QByteArray& path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.first(slash);
}

QByteArray name_of(const QByteArray& path)
{
    return path.sliced(path.lastIndexOf('/') + 1);
}

// The name at the end of path's symbolic links: the file to write, or to create when the
// last link dangles. A chain too long for the kernel stays a link, which stat reports.
QByteArray followed_links(QByteArray path)
{
    for (int hop = 0; hop < most_links_followed; ++hop) {
        std::error_code not_a_link;
        const std::filesystem::path target = std::filesystem::read_symlink(path.constData(), not_a_link);
        if (not_a_link)
            return path; // not a link, or nothing there
        const QByteArray link = QByteArray::fromStdString(target.native());
        path = link.startsWith('/') ? link : directory_of(path) + '/' + link;
    }
    return path;
}

// A refusal by permission or a busy mount point (a file bind-mounted into a container):
// what a plain rewrite of the existing file may still get past.
bool refused(const FileReplaceError& error)
{
    return (error.step == replace_step::open_new || error.step == replace_step::replace)
           && (error.error == EACCES || error.error == EPERM || error.error == EBUSY);
}

void sync_directory(const QByteArray& directory)
{
    Fd handle(::open(directory.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!handle.is_open() || ::fsync(handle.get()) != 0)
        throw FileReplaceError{replace_step::sync_directory, errno};
}

// The new file under the target's name in one rename, so a crash leaves the old or the new
// file; old is the existing target's status, if any.
void replace_atomically(const QByteArray& target, const ContentsWriter& write_contents,
                        const struct stat* old)
{
    const QByteArray directory = directory_of(target);
    const QByteArray name = name_of(target);
    remove_stale_temp_files(directory, name);
    TempFile temp(directory, name);
    // The old file's permissions carry over, as they would in a rewrite in place.
    if ((old && ::fchmod(temp.fd(), old->st_mode & 07777) != 0)
        || !write_contents(temp.fd(), WriteTarget::new_file) || ::fsync(temp.fd()) != 0)
        throw FileReplaceError{replace_step::write_new, errno};
    temp.rename_to(target);
    sync_directory(directory);
}

void write_in_place(const QByteArray& target, const ContentsWriter& write_contents,
                    const struct stat& old)
{
    // Only a regular file has a length to cut and data to sync. Anything else opens
    // without blocking, so a FIFO without a reader fails (ENXIO) instead of waiting.
    const bool regular = S_ISREG(old.st_mode);
    Fd file(::open(target.constData(), O_WRONLY | O_NOCTTY | O_CLOEXEC | (regular ? 0 : O_NONBLOCK)));
    if (!file.is_open())
        throw FileReplaceError{replace_step::open, errno};
    // Written over the old contents before cutting them, so the file is never empty.
    if (!write_contents(file.get(), WriteTarget::in_place))
        throw FileReplaceError{replace_step::write, errno};
    const off_t end = regular ? ::lseek(file.get(), 0, SEEK_CUR) : 0;
    if (regular && (end < 0 || ::ftruncate(file.get(), end) != 0))
        throw FileReplaceError{replace_step::truncate, errno};
    if (regular && ::fsync(file.get()) != 0)
        throw FileReplaceError{replace_step::sync, errno};
    if (!file.close())
        throw FileReplaceError{replace_step::close, errno};
}

} // namespace

void replace_file_contents(const QString& path, QByteArrayView contents)
{
    replace_file_contents(path, [contents](int fd, WriteTarget) { return write_all(fd, contents); });
}

void replace_file_contents(const QString& path, const ContentsWriter& write_contents)
{
    const QByteArray target = followed_links(QFile::encodeName(path));
    struct stat old {};
    const bool exists = ::stat(target.constData(), &old) == 0;
    if (!exists && errno != ENOENT)
        throw FileReplaceError{replace_step::look_up, errno};

    // A directory can be neither replaced nor written into.
    if (exists && S_ISDIR(old.st_mode))
        throw FileReplaceError{replace_step::open_new, EISDIR};
    // A file its mode keeps this user from writing stays as it is, even where the folder
    // would let a new file take its place. Root may write it, as any program may.
    if (exists && ::faccessat(AT_FDCWD, target.constData(), W_OK, AT_EACCESS) != 0
        && errno == EACCES)
        throw FileReplaceError{replace_step::write_protected, EACCES};
    if (exists && !S_ISREG(old.st_mode))
        return write_in_place(target, write_contents, old);
    try {
        replace_atomically(target, write_contents, exists ? &old : nullptr);
    } catch (const FileReplaceError& error) {
        if (!exists || !refused(error))
            throw;
        write_in_place(target, write_contents, old);
    }
}

} // namespace tarvello
