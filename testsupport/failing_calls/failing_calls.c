// A library for tests to preload into a program they start: it makes one call of the program's writes to
// files fail, so a test can see that the program says so instead of reporting success.
//
//   HWR_FAIL_CALLS  the calls counted, comma-separated (write,pwrite,writev,fsync,fdatasync,ftruncate,
//                   rename,renameat,link,linkat,copy_file_range,sendfile); all of them when unset
//   HWR_FAIL_AT     the number (from 1) of the counted call that fails; nothing fails when unset
//   HWR_FAIL_ERRNO  the error it fails with (default EIO)
//   HWR_FAIL_REPORT a file to which the name of the call that failed is appended
//
// Only calls on files and folders are counted and failed, as a disk fails them: writes to standard input,
// output and error (the program's own report reaches the test), pipes, sockets and event counters (a
// program's threads waking each other) are left alone.
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdatomic.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/sendfile.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <unistd.h>

static atomic_long calls_counted;

static int counted(const char* name) {
    const char* list = getenv("HWR_FAIL_CALLS");
    if (!list || !*list) return 1;
    const size_t n = strlen(name);
    for (const char* at = list; (at = strstr(at, name)) != NULL; at += n) {
        const int starts = at == list || at[-1] == ',';
        const int ends = at[n] == '\0' || at[n] == ',';
        if (starts && ends) return 1;
    }
    return 0;
}

// 1 when this call is the one to fail (errno is then set).
static int fails(const char* name) {
    const char* at = getenv("HWR_FAIL_AT");
    if (!at || !counted(name)) return 0;
    const long index = atomic_fetch_add(&calls_counted, 1) + 1;
    if (index != atol(at)) return 0;
    const char* report = getenv("HWR_FAIL_REPORT");
    if (report) {
        int (*real_open)(const char*, int, ...) = (int (*)(const char*, int, ...))dlsym(RTLD_NEXT, "open");
        ssize_t (*real_write)(int, const void*, size_t) =
            (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
        int fd = real_open(report, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd >= 0) {
            real_write(fd, name, strlen(name));
            real_write(fd, "\n", 1);
            close(fd);
        }
    }
    const char* code = getenv("HWR_FAIL_ERRNO");
    errno = code ? atoi(code) : EIO;
    return 1;
}

#define REAL(name, type) ((type)dlsym(RTLD_NEXT, name))

// Whether the descriptor is a file or folder of a file system (and not standard input, output or error).
static int onDisk(int fd) {
    struct stat st;
    if (fd <= 2 || fstat(fd, &st) != 0) return 0;
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

ssize_t write(int fd, const void* data, size_t size) {
    if (onDisk(fd) && fails("write")) return -1;
    return REAL("write", ssize_t(*)(int, const void*, size_t))(fd, data, size);
}

ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    if (onDisk(fd) && fails("pwrite")) return -1;
    return REAL("pwrite", ssize_t(*)(int, const void*, size_t, off_t))(fd, data, size, at);
}

ssize_t pwrite64(int fd, const void* data, size_t size, off_t at) {
    if (onDisk(fd) && fails("pwrite")) return -1;
    return REAL("pwrite64", ssize_t(*)(int, const void*, size_t, off_t))(fd, data, size, at);
}

ssize_t writev(int fd, const struct iovec* parts, int count) {
    if (onDisk(fd) && fails("writev")) return -1;
    return REAL("writev", ssize_t(*)(int, const struct iovec*, int))(fd, parts, count);
}

int fsync(int fd) {
    if (onDisk(fd) && fails("fsync")) return -1;
    return REAL("fsync", int (*)(int))(fd);
}

int fdatasync(int fd) {
    if (onDisk(fd) && fails("fdatasync")) return -1;
    return REAL("fdatasync", int (*)(int))(fd);
}

int ftruncate(int fd, off_t size) {
    if (onDisk(fd) && fails("ftruncate")) return -1;
    return REAL("ftruncate", int (*)(int, off_t))(fd, size);
}

int ftruncate64(int fd, off_t size) {
    if (onDisk(fd) && fails("ftruncate")) return -1;
    return REAL("ftruncate64", int (*)(int, off_t))(fd, size);
}

int rename(const char* from, const char* to) {
    if (fails("rename")) return -1;
    return REAL("rename", int (*)(const char*, const char*))(from, to);
}

int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (fails("renameat")) return -1;
    return REAL("renameat", int (*)(int, const char*, int, const char*))(fromDir, from, toDir, to);
}

int link(const char* from, const char* to) {
    if (fails("link")) return -1;
    return REAL("link", int (*)(const char*, const char*))(from, to);
}

int linkat(int fromDir, const char* from, int toDir, const char* to, int flags) {
    if (fails("linkat")) return -1;
    return REAL("linkat", int (*)(int, const char*, int, const char*, int))(fromDir, from, toDir, to, flags);
}

ssize_t copy_file_range(int in, off_t* inAt, int out, off_t* outAt, size_t size, unsigned flags) {
    if (onDisk(out) && fails("copy_file_range")) return -1;
    return REAL("copy_file_range", ssize_t(*)(int, off_t*, int, off_t*, size_t, unsigned))(
        in, inAt, out, outAt, size, flags);
}

ssize_t sendfile(int out, int in, off_t* at, size_t size) {
    if (onDisk(out) && fails("sendfile")) return -1;
    return REAL("sendfile", ssize_t(*)(int, int, off_t*, size_t))(out, in, at, size);
}

ssize_t sendfile64(int out, int in, off_t* at, size_t size) {
    if (onDisk(out) && fails("sendfile")) return -1;
    return REAL("sendfile64", ssize_t(*)(int, int, off_t*, size_t))(out, in, at, size);
}
