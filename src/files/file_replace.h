#pragma once

// Puts new contents into a file so that a crash leaves it whole, old or new, wherever the
// system allows, and still writes it where only a plain rewrite is allowed.

#include "files/replace_error.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace tarvello {

// Writes contents as the whole file at path, following symbolic links to the file they
// name (and creating it when the last link dangles); the links stay as they are.
// - A file that this user may not write by its mode (or ACL) is left as it is: the call
//   fails at replace_step::write_protected with EACCES. Root is not bound by the mode.
// - Normally the contents go to an unnamed file in the target's directory (a named one,
//   "<name>.tarvello-XXXXXX", where the file system has no unnamed files), synced, given
//   the old file's permissions, linked in and renamed over the target, then the directory
//   is synced. A failure there leaves the old file as it was.
// - The target is rewritten in place when the directory refuses the new file or the rename
//   (EACCES, EPERM, EBUSY) but the target exists, and whenever the target is not a regular
//   file, so a device or FIFO is written into and never replaced by a regular file. A
//   FIFO without a reader fails at once instead of waiting for one. A directory there
//   fails at replace_step::open_new with EISDIR.
// Before each replace, temporary files of the target's name left by a killed writer are
// removed: only names of the form above that no live writer holds locked.
// Throws FileReplaceError; a failure in place may leave the file partly rewritten, as any
// rewrite in place may. Keeps no state between calls, so calls may run on several threads.
void replace_file_contents(const QString& path, QByteArrayView contents);

// Where a ContentsWriter writes: a new file that replaces the target once complete, or the
// target itself, rewritten in place.
enum class WriteTarget { new_file, in_place };

// Writes the contents, from the start: true when all went out, else false with errno set.
using ContentsWriter = std::function<bool(int fd, WriteTarget target)>;

// The same replace for contents too large to hold in memory: write_contents streams them
// into the new file (or the target itself, in place) and may throw, which stops the
// replace and leaves the old file as it was, except in place, where the file is cut where
// the writer stopped: a writer that can be stopped runs to the end in place. It may be
// called twice, a new file first and then in place, so it writes from the start each time.
void replace_file_contents(const QString& path, const ContentsWriter& write_contents);

} // namespace tarvello
