#pragma once

/* The file-system shim: a library that tests and benchmarks preload (LD_PRELOAD)
   into a host process to make the disk under one folder behave as users' disks
   do: full, failing, refusing, or slow. Only calls on paths under that folder
   (and on descriptors opened there) are touched; everything else, the modules'
   own files among them, passes straight through.

   Set at load from the environment, or later through vandrel_file_shim_configure
   (found with dlsym (RTLD_DEFAULT, ...) by a process that preloaded it):

   VANDREL_SHIM_ROOT    the folder, an absolute path
   VANDREL_SHIM_FAULTS  comma-separated rules CALL=ERRNO[@SKIP][#COUNT]: the
                        matching calls under the folder fail with ERRNO (a name
                        such as ENOSPC or EIO, or a number) after the first SKIP
                        of them succeed, COUNT times (every time when left out).
                        CALL is one of
                          open     an open for writing (or creating)
                          read     an open for reading only
                          write    write, pwrite, writev on such a descriptor
                          fsync    fsync, fdatasync
                          rename   rename, renameat, renameat2 (either path)
                          link     link, linkat (either path)
                          unlink   unlink, unlinkat, remove, rmdir
                          mkdir    mkdir, mkdirat
                        "write=ENOSPC@3" lets three writes through, then fails
                        every later one, as a disk that fills during a save.
   VANDREL_SHIM_DELAY_MS  a delay, in milliseconds, before every file-status
                        call under the folder (opens, the stat family, statx,
                        and each directory read that would ask the kernel for
                        entries), as a network share or a synced cloud folder
                        answers them.
   VANDREL_SHIM_DELAY_OFF_MAIN  when set, the delay spares the process's first
                        thread (a host's GUI thread): only the threads a
                        plug-in starts wait for the disk. */

#ifdef __cplusplus
extern "C" {
#endif

/* Replaces the configuration; a null root turns the shim off. Returns 0, or -1
   (and changes nothing) for a rule it cannot read. Call it while no other
   thread is in a file call under the old folder. */
int vandrel_file_shim_configure (const char* root, const char* faults, double delayMs);

/* How many calls of a kind were made under the folder since the last reset:
   "status" (every delayed call), "open", "read", "write", "fsync", "rename",
   "link", "unlink", "mkdir"; "failed" counts the injected failures. */
long vandrel_file_shim_calls (const char* kind);

/* Sets every count to zero. */
void vandrel_file_shim_reset_counts (void);

#ifdef __cplusplus
}
#endif
