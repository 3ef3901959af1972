#pragma once

// Files without a name for what the command keeps while it reads a list (a copy of
// standard input, the records of a workbook's sheet), so nothing of the list is left
// however the command ends, killed by a signal included.

#include <string>

namespace tarvello {

// $TMPDIR when set and not empty, else "/tmp".
std::string temporary_directory();

// A file without a name in directory, open for reading and writing: an unnamed file
// (O_TMPFILE) or, where the file system has none, a named one removed at once. -1 with
// errno set when neither can be.
int unnamed_temporary_file(const std::string& directory);

}  // namespace tarvello
