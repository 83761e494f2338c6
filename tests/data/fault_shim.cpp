// Faults the disk and the system can cause, for the tests of the writers: preloaded into a
// test (LD_PRELOAD), it makes fdatasync or fsync fail with EIO while KANJI_FAIL_FDATASYNC or
// KANJI_FAIL_FSYNC is set, and kills the process at a rename while KANJI_KILL_AT_RENAME is
// set. Without those variables every call goes through unchanged.
#include <dlfcn.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>

extern "C" {

int kanji_fault_shim_loaded = 1;

int fdatasync(int fd)
{
    static int (*real)(int);
    if (getenv("KANJI_FAIL_FDATASYNC")) {
        errno = EIO;
        return -1;
    }
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fdatasync"));
    return real(fd);
}

int fsync(int fd)
{
    static int (*real)(int);
    if (getenv("KANJI_FAIL_FSYNC")) {
        errno = EIO;
        return -1;
    }
    if (!real)
        real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

int renameat(int olddirfd, const char* oldpath, int newdirfd, const char* newpath)
{
    static int (*real)(int, const char*, int, const char*);
    if (getenv("KANJI_KILL_AT_RENAME"))
        raise(SIGKILL);
    if (!real)
        real = reinterpret_cast<int (*)(int, const char*, int, const char*)>(dlsym(RTLD_NEXT, "renameat"));
    return real(olddirfd, oldpath, newdirfd, newpath);
}

} // extern "C"
