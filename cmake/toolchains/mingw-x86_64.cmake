# Cross build for 64-bit Windows (x86-64) with Debian's MinGW-w64 compilers:
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-x86_64.cmake -DVANDREL_WINDOWS_DEPS=PREFIX ...
set (VANDREL_MINGW_TRIPLE x86_64-w64-mingw32)
set (CMAKE_SYSTEM_PROCESSOR AMD64)
include ("${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake")
