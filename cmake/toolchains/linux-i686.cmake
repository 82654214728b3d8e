# 32-bit x86 Linux on an x86-64 Debian machine with g++-multilib and the :i386
# development packages (scripts/setup.sh --i386 installs them).
set (CMAKE_SYSTEM_NAME Linux)
set (CMAKE_SYSTEM_PROCESSOR i686)
set (CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)

# SSE2 arithmetic as in the 64-bit build: the x87 unit would give other
# rounding and keep denormals, which ScopedNoDenormals cannot flush there.
# Stack realignment keeps SSE spills safe when a host calls in with the old
# 4-byte stack alignment.
set (CMAKE_C_COMPILER gcc)
set (CMAKE_CXX_COMPILER g++)
# 64-bit file offsets and inode numbers: without them readdir and stat fail
# (EOVERFLOW) on file systems whose inode numbers or directory cookies pass
# 32 bits (XFS, btrfs, ext4 seen from qemu), and a library there looks empty.
set (CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse -mstackrealign -D_FILE_OFFSET_BITS=64")
set (CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse -mstackrealign -D_FILE_OFFSET_BITS=64")
set (CMAKE_EXE_LINKER_FLAGS_INIT "-m32")
set (CMAKE_SHARED_LINKER_FLAGS_INIT "-m32")
set (CMAKE_MODULE_LINKER_FLAGS_INIT "-m32")

# pkg-config must see the i386 .pc files only, never the x86-64 ones.
set (ENV{PKG_CONFIG_LIBDIR} "/usr/lib/i386-linux-gnu/pkgconfig:/usr/share/pkgconfig")

# Some kernels run no 32-bit programs (virtual machines built without IA-32
# emulation). There the tests run under qemu's user-mode emulator, which uses
# the machine's own i386 libraries.
execute_process (COMMAND /lib/ld-linux.so.2 --version RESULT_VARIABLE vandrel_native_i386 OUTPUT_QUIET ERROR_QUIET)
if (NOT vandrel_native_i386 EQUAL 0)
    find_program (VANDREL_QEMU_I386 qemu-i386)
    if (VANDREL_QEMU_I386)
        set (CMAKE_CROSSCOMPILING_EMULATOR "${VANDREL_QEMU_I386};-L;/")
    else()
        message (WARNING "This kernel runs no 32-bit programs and qemu-i386 is missing: the 32-bit tests cannot run (scripts/setup.sh --i386 installs it)")
    endif()
endif()
