// Preloaded into the program by test_stuckread.sh: reads of one file (STALL_FILE) behave as on
// a sick file system, as the control file (STALL_CONTROL) says: "eio" fails them with EIO,
// "block" holds them until the word changes (a hung network or FUSE mount), anything else
// lets them through.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>

static ssize_t (*real_read)(int, void*, size_t);

static char control_word(const char* control)
{
    char word[8] = {0};
    const int fd = open(control, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    const ssize_t n = real_read(fd, word, sizeof word - 1);
    close(fd);
    return n > 0 ? word[0] : 0;
}

static int is_watched(int fd, const char* file)
{
    char link[64], path[PATH_MAX];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    const ssize_t n = readlink(link, path, sizeof path - 1);
    if (n <= 0)
        return 0;
    path[n] = '\0';
    return strcmp(path, file) == 0;
}

ssize_t read(int fd, void* buf, size_t count)
{
    if (!real_read)
        real_read = (ssize_t(*)(int, void*, size_t))dlsym(RTLD_NEXT, "read");
    const char* file = getenv("STALL_FILE");
    const char* control = getenv("STALL_CONTROL");
    if (file && control && is_watched(fd, file)) {
        for (;;) {
            const char word = control_word(control);
            if (word == 'e') {
                errno = EIO;
                return -1;
            }
            if (word != 'b')
                break;
            usleep(50 * 1000);
        }
    }
    return real_read(fd, buf, count);
}
