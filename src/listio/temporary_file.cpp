/*
 * Picks the folder for temporary files and opens one there that has no name left when the caller
 * gets its descriptor.
 */
#include "listio/temporary_file.h"

#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace tarvello {

std::string temporary_directory()
{
    const char* directory = std::getenv("TMPDIR");
    return directory != nullptr && *directory != '\0' ? directory : "/tmp";
}

int unnamed_temporary_file(const std::string& directory)
{
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    // These errors mean that O_TMPFILE is not supported here; any other goes back to the caller
    // with its errno.
    if (fd >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return fd;
    std::string path = directory + "/tarvello-lista-XXXXXX";
    const int named = ::mkostemp(path.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(path.c_str());
    return named;
}

}  // namespace tarvello
