#pragma once

// The new file of a replace, kept out of the way until it is complete. An unnamed file
// (O_TMPFILE) leaves nothing behind when its writer dies. It gets a name of its own,
// "<target name>.tarvello-XXXXXX", only for the moment between linking it in and renaming
// it over the target, or for its whole life where the file system has no unnamed files;
// it holds an exclusive flock all along, which the kernel drops when the writer dies, so
// a name that can be locked is left over from a killed writer and may go.

#include "files/posix_fd.h"

#include <QByteArray>

namespace tarvello {

class TempFile {
public:
    // Creates the file in directory, for the target named target_name there.
    // Throws FileReplaceError at the step replace_step::open_new.
    TempFile(const QByteArray& directory, const QByteArray& target_name);
    // Removes the temporary name if the file still has one.
    ~TempFile();
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    int fd() const { return fd_.get(); }

    // Links the file in under a temporary name if it has none yet and renames it to target.
    // Throws FileReplaceError at the step replace_step::replace.
    void rename_to(const QByteArray& target);

private:
    void create_named();
    void link_under_temporary_name();

    QByteArray directory_;
    QByteArray target_name_;
    Fd fd_;
    QByteArray path_; // the temporary name, while the file has one
};

// Removes what killed writers left in directory for target_name: names of the form above
// holding a regular file that nobody has locked. Anything else, and whatever cannot be
// opened, locked or removed (another user's file), stays.
void remove_stale_temp_files(const QByteArray& directory, const QByteArray& target_name);

} // namespace tarvello
