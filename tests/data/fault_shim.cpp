// Faults the disk and the system can cause, for the tests of the writers: preloaded into a
// test (LD_PRELOAD), it fails or kills where the test asks through the environment, and
// otherwise lets every call through unchanged.
//   KANJI_FAIL_FDATASYNC, KANJI_FAIL_FSYNC   fdatasync or fsync fails with EIO
//   KANJI_KILL_AT_RENAME                     the process is killed at renameat
//   KANJI_ENOSPC_AFTER_WRITES=N              writes to regular files fail with ENOSPC (the
//                                            disk is full) once N of them went through
//   KANJI_KILL_AFTER_WRITES=N                the process is killed at the write to a regular
//                                            file after the first N
//   KANJI_FAIL_FLOCK                         flock fails with ENOLCK (a file system without
//                                            locks)
//   KANJI_PASSWD_HOME=path                   the password database gives this user that home
//   KANJI_NO_PASSWD                          the password database has no entry for the user
// The writes are counted in kanji_fault_shim_file_writes while one of the write variables is
// set; a test sets it back to 0 before it counts again.
#include <dlfcn.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

extern "C" {

int kanji_fault_shim_loaded = 1;
long kanji_fault_shim_file_writes = 0;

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

ssize_t write(int fd, const void* buffer, size_t count)
{
    static ssize_t (*real)(int, const void*, size_t);
    if (!real)
        real = reinterpret_cast<ssize_t (*)(int, const void*, size_t)>(dlsym(RTLD_NEXT, "write"));
    const char* full = getenv("KANJI_ENOSPC_AFTER_WRITES");
    const char* kill = getenv("KANJI_KILL_AFTER_WRITES");
    struct stat st {};
    if ((full || kill) && fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        const long done = kanji_fault_shim_file_writes++;
        if (kill && done >= atol(kill))
            raise(SIGKILL);
        if (full && done >= atol(full)) {
            errno = ENOSPC;
            return -1;
        }
    }
    return real(fd, buffer, count);
}

int flock(int fd, int operation)
{
    static int (*real)(int, int);
    if (getenv("KANJI_FAIL_FLOCK")) {
        errno = ENOLCK;
        return -1;
    }
    if (!real)
        real = reinterpret_cast<int (*)(int, int)>(dlsym(RTLD_NEXT, "flock"));
    return real(fd, operation);
}

int getpwuid_r(uid_t uid, struct passwd* entry, char* buffer, size_t size, struct passwd** result)
{
    static int (*real)(uid_t, struct passwd*, char*, size_t, struct passwd**);
    const char* home = getenv("KANJI_PASSWD_HOME");
    if (getenv("KANJI_NO_PASSWD")) {
        *result = nullptr;
        return 0;
    }
    if (home) {
        const size_t length = strlen(home) + 1;
        if (length + 2 > size)
            return ERANGE;
        memcpy(buffer, home, length);
        memcpy(buffer + length, "", 1);
        *entry = {};
        entry->pw_name = buffer + length;
        entry->pw_passwd = buffer + length;
        entry->pw_gecos = buffer + length;
        entry->pw_shell = buffer + length;
        entry->pw_dir = buffer;
        entry->pw_uid = uid;
        *result = entry;
        return 0;
    }
    if (!real)
        real = reinterpret_cast<int (*)(uid_t, struct passwd*, char*, size_t, struct passwd**)>(
            dlsym(RTLD_NEXT, "getpwuid_r"));
    return real(uid, entry, buffer, size, result);
}

} // extern "C"
