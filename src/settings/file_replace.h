#pragma once

// Puts new contents into a file so that a crash leaves it whole, old or new, wherever the
// system allows, and still writes it where only a plain rewrite is allowed.

#include "settings/replace_error.h"

#include <QByteArrayView>
#include <QString>

#include <functional>

namespace tarvello {

// Writes contents as the whole file at path, following symbolic links to the file they
// name (and creating it when the last link dangles); the links stay as they are.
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

// Writes the contents, from the start: true when all went out, else false with errno set.
using ContentsWriter = std::function<bool(int fd)>;

// The same replace for contents too large to hold in memory: write_contents streams them
// into the new file (or the target itself, in place) and may throw, which stops the
// replace and leaves the old file as it was, except in place. In place the file is cut
// where the writer stopped.
void replace_file_contents(const QString& path, const ContentsWriter& write_contents);

} // namespace tarvello
