/* The file-system shim (FileShim.h says what it does and how it is set). Every
   hook resolves the real call once with dlsym (RTLD_NEXT) and passes straight
   through for paths outside the folder. */
#define _GNU_SOURCE
/* Both the plain and the 64-bit calls are replaced here, each under its own name:
   a 32-bit build's large-file renaming would define the second twice. */
#undef _FILE_OFFSET_BITS
#include "FileShim.h"

#include <dirent.h>
#include <limits.h>
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/uio.h>
#include <time.h>
#include <unistd.h>

// RTLD_NEXT finds the definition after this library's own; a plain lookup could return the hook
// itself and recurse. The macro declares a variable, so it has to stand as a statement of its own
// at the start of a hook.
#define REAL(name) static __typeof__ (name)* real_##name; \
    if (real_##name == NULL) real_##name = (__typeof__ (name)*) dlsym (RTLD_NEXT, #name)

// The order counts: kindNames is indexed by these values, and parseRules accepts only the kinds
// before kStatus. The last three can be counted but not made to fail.
enum Kind { kOpen, kRead, kWrite, kFsync, kRename, kLink, kUnlink, kMkdir, kStatus, kFailed, kEnding, kKinds };
static const char* const kindNames[kKinds] = { "open", "read", "write", "fsync", "rename", "link", "unlink", "mkdir", "status", "failed", "ending" };

// One fault: calls of its kind numbered from skip up to skip + count fail with error. With skip 2
// and count 3, calls 0 and 1 pass, 2 to 4 fail and 5 passes again.
typedef struct
{
    int kind, error;
    long skip, count; /* count < 0: every call after the skipped ones */
    // Calls of this kind seen so far, whether failed or let through; it starts at 0 with each
    // configure.
    long hits;
} Rule;

enum { maxRules = 16, maxFds = 65536, entriesPerRead = 512 };

static char root[4096];
static size_t rootLength;
static Rule rules[maxRules];
static int ruleCount;
static long delayNs;
static int delayOffMainThread; /* the process's first thread (a host's GUI thread) is never delayed */
static long counts[kKinds];
// Each thread writes only its own copy, so these need no atomics, unlike counts.
static __thread long threadCounts[kKinds];
static char ending[256];
static size_t endingLength;

/* Per descriptor: 1 opened under the folder, 2 also for writing. */
enum { fdUnder = 1, fdWritable = 2 };
// Indexed by descriptor number and changed from whichever thread opens or closes, hence the atomic
// access. Descriptors at or above maxFds are not tracked and count as outside the folder.
static unsigned char fdFlags[maxFds];
// Number of readdir calls made on the descriptor, or a large negative value once the end was
// reported; see directoryRead.
static long dirEntries[maxFds];

static void count (int kind)
{
    __atomic_fetch_add (&counts[kind], 1, __ATOMIC_RELAXED);
    ++threadCounts[kind];
}

// Compares text only. The character after the prefix must end the path or be a slash: with the
// root /tmp/a, /tmp/a and /tmp/a/x match and /tmp/ab does not. A root length of 0 matches nothing.
static int isUnderPath (const char* path)
{
    return rootLength > 0 && path != NULL && strncmp (path, root, rootLength) == 0
           && (path[rootLength] == '/' || path[rootLength] == '\0');
}

/* The absolute form of a path given relative to a directory descriptor. */
static int isUnderAt (int dirfd, const char* path)
{
    if (rootLength == 0 || path == NULL)
        return 0;
    // An absolute path ignores the directory descriptor, as the kernel does.
    if (path[0] == '/')
        return isUnderPath (path);

    // A base of 4095 characters, a slash, a path of 4095 and the terminator fill the 8192 exactly.
    char base[4096], full[8192];
    if (dirfd == AT_FDCWD)
    {
        if (getcwd (base, sizeof base) == NULL)
            return 0;
    }
    else
    {
        char link[64];
        snprintf (link, sizeof link, "/proc/self/fd/%d", dirfd);
        // readlink writes no terminator, so one byte is kept free for it.
        const ssize_t n = readlink (link, base, sizeof base - 1);
        if (n <= 0)
            return 0;
        base[n] = '\0';
    }
    snprintf (full, sizeof full, "%s/%s", base, path);
    return isUnderPath (full);
}

/* Out of line: the stat calls' paths are declared non-null, yet AT_EMPTY_PATH
   callers may pass one. */
__attribute__ ((noinline)) static int isEmptyPath (const char* path) { return path == NULL || path[0] == '\0'; }

static int fdIs (int fd, int flag)
{
    return fd >= 0 && fd < maxFds && (__atomic_load_n (&fdFlags[fd], __ATOMIC_RELAXED) & flag) != 0;
}

// Also called with under = 0, which wipes what an earlier file left behind under a reused number.
// A failed open's -1 is ignored, and the directory position starts again at 0.
static void markFd (int fd, int under, int writable)
{
    if (fd >= 0 && fd < maxFds)
    {
        __atomic_store_n (&fdFlags[fd], (unsigned char) (under ? (fdUnder | (writable ? fdWritable : 0)) : 0), __ATOMIC_RELAXED);
        __atomic_store_n (&dirEntries[fd], 0, __ATOMIC_RELAXED);
    }
}

// Matches the end of the path as text. The length check comes first so that the comparison cannot
// start before the path does.
static void countEnding (const char* path)
{
    const size_t n = path != NULL ? strlen (path) : 0;
    if (endingLength > 0 && n >= endingLength && strcmp (path + n - endingLength, ending) == 0)
        count (kEnding);
}

// Counts a status call even when no delay is set. The opens come through here too, so each open
// under the folder adds one to "status" besides its own kind.
static void slowDown (void)
{
    count (kStatus);
    // On Linux the thread id equals the process id only in the process's first thread.
    if (delayNs > 0 && ! (delayOffMainThread && syscall (SYS_gettid) == getpid()))
    {
        // nanosleep wants the nanoseconds below one second: 1500 ms becomes 1 s and 500000000 ns.
        // When a signal interrupts it, it stores the time left in t, and the loop sleeps that
        // remainder.
        struct timespec t = { delayNs / 1000000000L, delayNs % 1000000000L };
        while (nanosleep (&t, &t) != 0 && errno == EINTR) {}
    }
}

/* 0 to let the call through; otherwise the errno it fails with. */
static int fault (int kind)
{
    count (kind);
    for (int i = 0; i < ruleCount; ++i)
    {
        Rule* r = &rules[i];
        if (r->kind != kind)
            continue;
        // The fetch returns the number before the increment, so concurrent calls each get a
        // different place in the sequence, counted from 0.
        const long n = __atomic_fetch_add (&r->hits, 1, __ATOMIC_RELAXED);
        if (n >= r->skip && (r->count < 0 || n < r->skip + r->count))
        {
            // A failed call is thus counted twice, under its own kind and under "failed".
            count (kFailed);
            return r->error;
        }
        // The first rule of a kind decides; a later rule for the same kind is not consulted.
        return 0;
    }
    return 0;
}

// Returns from the hook before the real call is made, so the file system stays as it was. It fits
// only hooks that report failure as -1; those returning a pointer call fault themselves. The
// do-while makes it a single statement after an if.
#define FAIL_IF(kind) do { const int e_ = fault (kind); if (e_ != 0) { errno = e_; return -1; } } while (0)

//==============================================================================
static int errorFromName (const char* name)
{
    static const struct { const char* name; int value; } names[] = {
        { "ENOSPC", ENOSPC }, { "EIO", EIO }, { "EACCES", EACCES }, { "EPERM", EPERM }, { "EROFS", EROFS },
        { "EDQUOT", EDQUOT }, { "EBUSY", EBUSY }, { "EXDEV", EXDEV }, { "ENOENT", ENOENT }, { "EEXIST", EEXIST },
        { "EINTR", EINTR }, { "EAGAIN", EAGAIN }, { "EMFILE", EMFILE }, { "ETXTBSY", ETXTBSY }, { "ENAMETOOLONG", ENAMETOOLONG }
    };
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i)
        if (strcmp (name, names[i].name) == 0)
            return names[i].value;
    // A positive decimal number is taken as the errno itself. 0 stands for an unknown name, which
    // parseRules refuses, because fault uses 0 for "let through".
    char* end = NULL;
    const long n = strtol (name, &end, 10);
    return end != name && *end == '\0' && n > 0 ? (int) n : 0;
}

// Reads items such as "write=ENOSPC@2#3, fsync=EIO": kind, error, then optionally the calls to
// skip after @ and the calls to fail after #. No text gives no rules; an unknown kind or error, a
// negative skip or a seventeenth rule gives -1.
static int parseRules (const char* text, Rule* out, int* outCount)
{
    *outCount = 0;
    if (text == NULL)
        return 0;
    char buffer[1024];
    if (strlen (text) >= sizeof buffer)
        return -1;
    // strtok_r and the cuts below write into the text, so they work on a copy.
    strcpy (buffer, text);
    char* save = NULL;
    for (char* item = strtok_r (buffer, ",", &save); item != NULL; item = strtok_r (NULL, ",", &save))
    {
        while (*item == ' ')
            ++item;
        if (*item == '\0')
            continue;
        char* equals = strchr (item, '=');
        if (equals == NULL || *outCount == maxRules)
            return -1;
        *equals = '\0';
        // Kind -1 and error 0 mark what has not been recognised yet; without a # the count stays
        // -1, which fails every call after the skipped ones.
        Rule r = { -1, 0, 0, -1, 0 };
        for (int k = 0; k < kStatus; ++k)
            if (strcmp (item, kindNames[k]) == 0)
                r.kind = k;
        // Both marks are located before either is cut off, so @ and # may come in either order.
        char* at = strchr (equals + 1, '@');
        char* hash = strchr (equals + 1, '#');
        if (hash != NULL) { *hash = '\0'; r.count = strtol (hash + 1, NULL, 10); }
        if (at != NULL) { *at = '\0'; r.skip = strtol (at + 1, NULL, 10); }
        r.error = errorFromName (equals + 1);
        if (r.kind < 0 || r.error == 0 || r.skip < 0)
            return -1;
        out[(*outCount)++] = r;
    }
    return 0;
}

// Parses into a local array first, so that a refused call returns -1 with the settings in force
// unchanged. Descriptors already marked keep their flags, and the counters keep their values.
int vandrel_file_shim_configure (const char* newRoot, const char* faults, double delayMs)
{
    Rule parsed[maxRules];
    int parsedCount = 0;
    if (parseRules (faults, parsed, &parsedCount) != 0)
        return -1;
    if (newRoot != NULL && (newRoot[0] != '/' || strlen (newRoot) >= sizeof root))
        return -1;

    // A null root leaves this at 0, and no path is then taken as under the folder.
    rootLength = 0;
    ruleCount = 0;
    memcpy (rules, parsed, sizeof parsed);
    ruleCount = parsedCount;
    delayNs = delayMs > 0 ? (long) (delayMs * 1.0e6) : 0;
    if (newRoot != NULL)
    {
        strcpy (root, newRoot);
        size_t n = strlen (root);
        // isUnderPath expects the slash after the root, so a root given as /tmp/a/ is cut to
        // /tmp/a.
        while (n > 1 && root[n - 1] == '/')
            root[--n] = '\0';
        rootLength = n;
    }
    return 0;
}

// Takes any name in kindNames, including "status", "failed" and "ending"; an unknown name gives
// -1.
long vandrel_file_shim_calls (const char* kind)
{
    for (int k = 0; k < kKinds; ++k)
        if (strcmp (kind, kindNames[k]) == 0)
            return __atomic_load_n (&counts[k], __ATOMIC_RELAXED);
    return -1;
}

long vandrel_file_shim_thread_calls (const char* kind)
{
    for (int k = 0; k < kKinds; ++k)
        if (strcmp (kind, kindNames[k]) == 0)
            return threadCounts[k];
    return -1;
}

// Clears the totals and the calling thread's own counts; other threads keep theirs. The hits of
// the rules go on, so a fault's skipped calls do not start over.
void vandrel_file_shim_reset_counts (void)
{
    for (int k = 0; k < kKinds; ++k)
        __atomic_store_n (&counts[k], 0, __ATOMIC_RELAXED);
    vandrel_file_shim_reset_thread_counts();
}

void vandrel_file_shim_reset_thread_counts (void)
{
    for (int k = 0; k < kKinds; ++k)
        threadCounts[k] = 0;
}

// Null, empty or overlong text switches the ending count off, as the length then stays 0.
void vandrel_file_shim_count_ending (const char* text)
{
    endingLength = 0;
    if (text != NULL && strlen (text) < sizeof ending)
    {
        strcpy (ending, text);
        endingLength = strlen (ending);
    }
}

// Runs when the library is loaded, before main. Without VANDREL_SHIM_ROOT the faults and the delay
// in the environment are not read into the settings.
__attribute__ ((constructor)) static void configureFromEnvironment (void)
{
    const char* delay = getenv ("VANDREL_SHIM_DELAY_MS");
    // Being set is enough, whatever the value. vandrel_file_shim_configure does not touch this
    // flag.
    delayOffMainThread = getenv ("VANDREL_SHIM_DELAY_OFF_MAIN") != NULL;
    if (getenv ("VANDREL_SHIM_ROOT") != NULL
        && vandrel_file_shim_configure (getenv ("VANDREL_SHIM_ROOT"), getenv ("VANDREL_SHIM_FAULTS"),
                                        delay != NULL ? atof (delay) : 0.0) != 0)
    {
        // Going on would run the program with no fault in place, and a test could pass without
        // having tested anything.
        fprintf (stderr, "file shim: VANDREL_SHIM_ROOT or VANDREL_SHIM_FAULTS cannot be read\n");
        abort();
    }
}

//==============================================================================
static int isWriteOpen (int flags) { return (flags & (O_WRONLY | O_RDWR | O_CREAT | O_TRUNC)) != 0; }

// The path is judged before the open and the descriptor marked after it. An open that may write or
// create counts as "open", a read-only one as "read", so each can be failed separately.
static int openedAt (int dirfd, const char* path, int flags, mode_t mode, int (*call) (int, const char*, int, ...))
{
    const int under = isUnderAt (dirfd, path);
    if (under)
    {
        countEnding (path);
        slowDown();
        FAIL_IF (isWriteOpen (flags) ? kOpen : kRead);
    }
    const int fd = call (dirfd, path, flags, mode);
    markFd (fd, under, isWriteOpen (flags));
    return fd;
}

// The mode may be read from the arguments only if the caller passed one. O_TMPFILE shares a bit
// with O_DIRECTORY, so all its bits are compared.
static mode_t modeOf (int flags, va_list args)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE ? (mode_t) va_arg (args, int) : 0;
}

/* The four opens, each taking its mode only when it creates a file. */
#define OPEN_HOOK(name, realName, params, dir) \
    int name params \
    { REAL (realName); va_list args; va_start (args, flags); const mode_t mode = modeOf (flags, args); va_end (args); \
      return openedAt (dir, path, flags, mode, real_##realName); }

// The plain opens go through openat with AT_FDCWD, so that one function pointer type serves all
// four.
OPEN_HOOK (openat, openat, (int dirfd, const char* path, int flags, ...), dirfd)
OPEN_HOOK (openat64, openat64, (int dirfd, const char* path, int flags, ...), dirfd)
OPEN_HOOK (open, openat, (const char* path, int flags, ...), AT_FDCWD)
OPEN_HOOK (open64, openat64, (const char* path, int flags, ...), AT_FDCWD)

int __open_2 (const char* path, int flags) { return open (path, flags); }
// As with __open_2, glibc's fortified headers may call this name in place of the open; passing it
// on keeps such opens counted.
int __open64_2 (const char* path, int flags) { return open64 (path, flags); }
int creat (const char* path, mode_t mode) { return open (path, O_CREAT | O_WRONLY | O_TRUNC, mode); }
int creat64 (const char* path, mode_t mode) { return open64 (path, O_CREAT | O_WRONLY | O_TRUNC, mode); }

// "r" and "rb" only read; "w", "a" and whatever has a plus, such as "r+", write.
static int fopenWrites (const char* mode) { return strpbrk (mode, "wa+") != NULL; }

static FILE* openedStream (const char* path, const char* mode, FILE* (*call) (const char*, const char*))
{
    const int under = isUnderPath (path);
    if (under)
    {
        countEnding (path);
        slowDown();
        const int e = fault (fopenWrites (mode) ? kOpen : kRead);
        if (e != 0) { errno = e; return NULL; }
    }
    FILE* f = call (path, mode);
    if (f != NULL)
        markFd (fileno (f), under, fopenWrites (mode));
    return f;
}

FILE* fopen (const char* path, const char* mode) { REAL (fopen); return openedStream (path, mode, real_fopen); }
FILE* fopen64 (const char* path, const char* mode) { REAL (fopen64); return openedStream (path, mode, real_fopen64); }

// The descriptor number has to be fetched while the stream still exists.
int fclose (FILE* f)
{
    REAL (fclose);
    if (f != NULL)
        markFd (fileno (f), 0, 0);
    return real_fclose (f);
}

int close (int fd)
{
    REAL (close);
    // Cleared before the real close: afterwards another thread may get the same number, and
    // clearing then would wipe its new mark.
    markFd (fd, 0, 0);
    return real_close (fd);
}

/* A copy of a descriptor is the same file. */
static int copiedFd (int from, int to)
{
    // A failed copy returns -1 and changes nothing. For dup2 and dup3 this also replaces the flags
    // of the file that was open as the target.
    if (to >= 0 && from >= 0 && from < maxFds && to < maxFds)
        __atomic_store_n (&fdFlags[to], __atomic_load_n (&fdFlags[from], __ATOMIC_RELAXED), __ATOMIC_RELAXED);
    return to;
}

int dup (int fd) { REAL (dup); return copiedFd (fd, real_dup (fd)); }
int dup2 (int fd, int to) { REAL (dup2); return copiedFd (fd, real_dup2 (fd, to)); }
int dup3 (int fd, int to, int flags) { REAL (dup3); return copiedFd (fd, real_dup3 (fd, to, flags)); }

//==============================================================================
ssize_t write (int fd, const void* data, size_t size)
{
    REAL (write);
    // The writable flag is set only together with the folder flag, so this one test covers both.
    // An injected fault writes no bytes at all.
    if (fdIs (fd, fdWritable))
        FAIL_IF (kWrite);
    return real_write (fd, data, size);
}

ssize_t pwrite (int fd, const void* data, size_t size, off_t offset)
{
    REAL (pwrite);
    if (fdIs (fd, fdWritable))
        FAIL_IF (kWrite);
    return real_pwrite (fd, data, size, offset);
}

ssize_t pwrite64 (int fd, const void* data, size_t size, off64_t offset)
{
    REAL (pwrite64);
    if (fdIs (fd, fdWritable))
        FAIL_IF (kWrite);
    return real_pwrite64 (fd, data, size, offset);
}

ssize_t writev (int fd, const struct iovec* parts, int n)
{
    REAL (writev);
    if (fdIs (fd, fdWritable))
        FAIL_IF (kWrite);
    return real_writev (fd, parts, n);
}

int fsync (int fd)
{
    REAL (fsync);
    // Tests for the folder only, so syncing a directory or a file opened for reading counts too.
    if (fdIs (fd, fdUnder))
        FAIL_IF (kFsync);
    return real_fsync (fd);
}

int fdatasync (int fd)
{
    REAL (fdatasync);
    // Shares the "fsync" kind, so one rule covers both calls in a common sequence.
    if (fdIs (fd, fdUnder))
        FAIL_IF (kFsync);
    return real_fdatasync (fd);
}

//==============================================================================
int renameat2 (int fromDir, const char* from, int toDir, const char* to, unsigned int flags)
{
    REAL (renameat2);
    // One side under the folder is enough, and a move within it still counts once.
    if (isUnderAt (fromDir, from) || isUnderAt (toDir, to))
        FAIL_IF (kRename);
    return real_renameat2 (fromDir, from, toDir, to, flags);
}

int renameat (int fromDir, const char* from, int toDir, const char* to)
{
    REAL (renameat);
    if (isUnderAt (fromDir, from) || isUnderAt (toDir, to))
        FAIL_IF (kRename);
    return real_renameat (fromDir, from, toDir, to);
}

int rename (const char* from, const char* to)
{
    REAL (rename);
    if (isUnderPath (from) || isUnderPath (to))
        FAIL_IF (kRename);
    return real_rename (from, to);
}

int linkat (int fromDir, const char* from, int toDir, const char* to, int flags)
{
    REAL (linkat);
    if (isUnderAt (fromDir, from) || isUnderAt (toDir, to))
        FAIL_IF (kLink);
    return real_linkat (fromDir, from, toDir, to, flags);
}

int link (const char* from, const char* to)
{
    REAL (link);
    if (isUnderPath (from) || isUnderPath (to))
        FAIL_IF (kLink);
    return real_link (from, to);
}

int unlinkat (int dirfd, const char* path, int flags)
{
    REAL (unlinkat);
    if (isUnderAt (dirfd, path))
        FAIL_IF (kUnlink);
    return real_unlinkat (dirfd, path, flags);
}

int unlink (const char* path)
{
    REAL (unlink);
    if (isUnderPath (path))
        FAIL_IF (kUnlink);
    return real_unlink (path);
}

int rmdir (const char* path)
{
    // Directory removal counts as "unlink", as do unlinkat and remove.
    REAL (rmdir);
    if (isUnderPath (path))
        FAIL_IF (kUnlink);
    return real_rmdir (path);
}

int remove (const char* path)
{
    REAL (remove);
    if (isUnderPath (path))
        FAIL_IF (kUnlink);
    return real_remove (path);
}

int mkdirat (int dirfd, const char* path, mode_t mode)
{
    REAL (mkdirat);
    if (isUnderAt (dirfd, path))
        FAIL_IF (kMkdir);
    return real_mkdirat (dirfd, path, mode);
}

int mkdir (const char* path, mode_t mode)
{
    REAL (mkdir);
    if (isUnderPath (path))
        FAIL_IF (kMkdir);
    return real_mkdir (path, mode);
}

//==============================================================================
/* The stat family: each a file-status call, delayed under the folder. */
#define STAT_PATH(name, type) \
    int name (const char* path, struct type* out) \
    { REAL (name); if (isUnderPath (path)) { countEnding (path); slowDown(); } return real_##name (path, out); }
// No path is known here, so the call cannot add to the "ending" count.
#define STAT_FD(name, type) \
    int name (int fd, struct type* out) \
    { REAL (name); if (fdIs (fd, fdUnder)) slowDown(); return real_##name (fd, out); }
// With AT_EMPTY_PATH and an empty path the descriptor itself is what is asked about, so its mark
// decides rather than a path.
#define STAT_AT(name, type) \
    int name (int dirfd, const char* path, struct type* out, int flags) \
    { REAL (name); if (((flags & AT_EMPTY_PATH) != 0 && isEmptyPath (path)) ? fdIs (dirfd, fdUnder) : isUnderAt (dirfd, path)) { countEnding (path); slowDown(); } \
      return real_##name (dirfd, path, out, flags); }

// The first argument names the function, the second the struct it fills. None of these consults a
// rule: they are counted and delayed, not failed.
STAT_PATH (stat, stat)
STAT_PATH (lstat, stat)
STAT_PATH (stat64, stat64)
STAT_PATH (lstat64, stat64)
STAT_FD (fstat, stat)
STAT_FD (fstat64, stat64)
STAT_AT (fstatat, stat)
STAT_AT (fstatat64, stat64)

int statx (int dirfd, const char* path, int flags, unsigned int mask, struct statx* out)
{
    // Written out because statx takes its flags before the mask and the result, unlike the calls
    // made by STAT_AT.
    REAL (statx);
    if (((flags & AT_EMPTY_PATH) != 0 && isEmptyPath (path)) ? fdIs (dirfd, fdUnder) : isUnderAt (dirfd, path))
    {
        countEnding (path);
        slowDown();
    }
    return real_statx (dirfd, path, flags, mask, out);
}

//==============================================================================
/* A directory: its open, and each read of a batch of entries from the kernel
   (one at the start, one per entriesPerRead, one that finds the end). */
DIR* opendir (const char* path)
{
    REAL (opendir);
    const int under = isUnderPath (path);
    if (under)
    {
        slowDown();
        const int e = fault (kRead);
        if (e != 0) { errno = e; return NULL; }
    }
    DIR* d = real_opendir (path);
    // Marks the stream's descriptor, which directoryRead looks up on each entry.
    if (d != NULL)
        markFd (dirfd (d), under, 0);
    return d;
}

int closedir (DIR* d)
{
    REAL (closedir);
    markFd (dirfd (d), 0, 0);
    return real_closedir (d);
}

// Stands for the kernel reads behind the entries. For 600 entries the calls numbered 0 and 512 are
// slowed and so is number 600, which finds the end: three in all. An empty directory costs one.
static void directoryRead (DIR* d, int atEnd)
{
    const int fd = d != NULL ? dirfd (d) : -1;
    if (! fdIs (fd, fdUnder))
        return;
    const long n = __atomic_fetch_add (&dirEntries[fd], 1, __ATOMIC_RELAXED);
    if (n < 0)
        return;
    if (n % entriesPerRead == 0 || atEnd)
        slowDown();
    // Far below zero, so that further calls after the end, each adding one, stay negative and are
    // not slowed again.
    if (atEnd)
        __atomic_store_n (&dirEntries[fd], LONG_MIN / 2, __ATOMIC_RELAXED);
}

struct dirent* readdir (DIR* d)
{
    REAL (readdir);
    // The real call comes first, since only its result tells whether the end was reached.
    struct dirent* e = real_readdir (d);
    directoryRead (d, e == NULL);
    return e;
}

struct dirent64* readdir64 (DIR* d)
{
    REAL (readdir64);
    struct dirent64* e = real_readdir64 (d);
    directoryRead (d, e == NULL);
    return e;
}
