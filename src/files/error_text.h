#pragma once

// What an errno value means to the user, in the interface's language: every message about a
// file that names a system error goes through here, so one errno reads the same everywhere.

#include <string>

namespace tarvello {

// The Spanish text of the errno values a user meets with files (a missing file or folder,
// permissions, a read-only or full disk, a quota, a file too large, a busy or failing
// device…); strerror's text for any other. Never depends on the locale for those.
// error_text(ENOSPC) == "no queda espacio en el disco"
std::string error_text(int error);

} // namespace tarvello
