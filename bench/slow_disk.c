// A slow disk for one program, loaded into it alone with LD_PRELOAD: fsync and fdatasync
// sleep 100 ms before doing their work, as a busy hard disk, a network home directory or a
// USB stick makes them wait. The calls are counted on the main thread (the GUI thread of a
// Qt program) and on the others; at exit the counts go to the file TARVELLO_FLUSH_COUNTS
// names, as the lines "flushes_gui N" and "flushes_other N".

#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

static atomic_long gui_calls;
static atomic_long other_calls;

static void count_and_wait(void)
{
    atomic_fetch_add(gettid() == getpid() ? &gui_calls : &other_calls, 1);
    struct timespec left = {0, 100L * 1000 * 1000};
    while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

static int (*real_fsync)(int);
static int (*real_fdatasync)(int);

// The C library's own functions, looked up once before main; POSIX's way of turning
// dlsym's answer into a function pointer.
__attribute__((constructor)) static void find_real_functions(void)
{
    *(void**)&real_fsync = dlsym(RTLD_NEXT, "fsync");
    *(void**)&real_fdatasync = dlsym(RTLD_NEXT, "fdatasync");
}

int fsync(int fd)
{
    const int saved_errno = errno;
    count_and_wait();
    errno = saved_errno;
    return real_fsync(fd);
}

int fdatasync(int fd)
{
    const int saved_errno = errno;
    count_and_wait();
    errno = saved_errno;
    return real_fdatasync(fd);
}

__attribute__((destructor)) static void report_counts(void)
{
    const char* path = getenv("TARVELLO_FLUSH_COUNTS");
    FILE* out = path ? fopen(path, "w") : NULL;
    if (!out)
        return;
    fprintf(out, "flushes_gui %ld\nflushes_other %ld\n", atomic_load(&gui_calls),
            atomic_load(&other_calls));
    fclose(out);
}
