# Cross build for 32-bit Windows (x86) with Debian's MinGW-w64 compilers:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-i686.cmake -DVANDREL_WINDOWS_DEPS=PREFIX ...
set (VANDREL_MINGW_TRIPLE i686-w64-mingw32)
set (CMAKE_SYSTEM_PROCESSOR x86)

# The compiler's default is the x87 unit, whose denormals no flush-to-zero mode
# stops and whose results depend on register spills; SSE2 math behaves like the
# 64-bit build. With SSE enabled this target realigns the stack in every
# function that needs it, since 32-bit Windows hosts guarantee only 4 bytes.
set (CMAKE_C_FLAGS_INIT   "-msse2 -mfpmath=sse")
set (CMAKE_CXX_FLAGS_INIT "-msse2 -mfpmath=sse")
include ("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
