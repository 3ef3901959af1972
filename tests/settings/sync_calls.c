// Preloaded into a test (LD_PRELOAD), logs in order the renames and the folder syncs the
// process makes, and can make a folder's sync fail as a failing disk does. Both variables
// are read at each call, so a test may change them between saves:
//   TARVELLO_SYNC_LOG             a file that gets one line per call: "rename PATH" once a
//                                 rename to PATH has succeeded, "fsync-directory PATH" for a
//                                 sync of the folder PATH; paths as the kernel resolves them
//   TARVELLO_FAIL_DIRECTORY_SYNC  an errno value: a folder's sync then fails with it, and
//                                 syncs nothing

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static int (*real_rename)(const char*, const char*);
static int (*real_fsync)(int);

// The C library's own functions, looked up once before main; POSIX's way of turning
// dlsym's answer into a function pointer.
__attribute__((constructor)) static void find_real_functions(void)
{
    *(void**)&real_rename = dlsym(RTLD_NEXT, "rename");
    *(void**)&real_fsync = dlsym(RTLD_NEXT, "fsync");
}

// Appends one line to the log, leaving errno as the caller's call set it.
static void log_call(const char* call, const char* path)
{
    const int saved_errno = errno;
    const char* log = getenv("TARVELLO_SYNC_LOG");
    FILE* out = log ? fopen(log, "a") : NULL;
    if (out) {
        fprintf(out, "%s %s\n", call, path);
        fclose(out);
    }
    errno = saved_errno;
}

int rename(const char* from, const char* to)
{
    const int result = real_rename(from, to);
    char resolved[PATH_MAX];
    const int saved_errno = errno;
    if (result == 0 && realpath(to, resolved))
        log_call("rename", resolved);
    errno = saved_errno;
    return result;
}

int fsync(int fd)
{
    struct stat status;
    if (fstat(fd, &status) != 0 || !S_ISDIR(status.st_mode))
        return real_fsync(fd);

    char self[32];
    char folder[PATH_MAX];
    snprintf(self, sizeof self, "/proc/self/fd/%d", fd);
    const ssize_t length = readlink(self, folder, sizeof folder - 1);
    folder[length > 0 ? length : 0] = '\0';
    log_call("fsync-directory", folder);

    const char* failure = getenv("TARVELLO_FAIL_DIRECTORY_SYNC");
    if (failure && *failure) {
        errno = atoi(failure);
        return -1;
    }
    return real_fsync(fd);
}
