# Shared part of the MinGW-w64 cross toolchains; the per-architecture files set
# VANDREL_MINGW_TRIPLE and CMAKE_SYSTEM_PROCESSOR, then include this one.
set (CMAKE_SYSTEM_NAME Windows)

# The -posix compilers use winpthreads, which std::thread and std::mutex need.
set (CMAKE_C_COMPILER   "${VANDREL_MINGW_TRIPLE}-gcc-posix")
set (CMAKE_CXX_COMPILER "${VANDREL_MINGW_TRIPLE}-g++-posix")
set (CMAKE_RC_COMPILER  "${VANDREL_MINGW_TRIPLE}-windres")
set (CMAKE_AR           "${VANDREL_MINGW_TRIPLE}-gcc-ar-posix" CACHE FILEPATH "")
set (CMAKE_RANLIB       "${VANDREL_MINGW_TRIPLE}-gcc-ranlib-posix" CACHE FILEPATH "")

# Libraries and headers come from the MinGW sysroot and from the prefix of
# static libraries built for this architecture (VANDREL_WINDOWS_DEPS); build
# tools such as juceaide and nasm come from the build machine.
set (CMAKE_FIND_ROOT_PATH "/usr/${VANDREL_MINGW_TRIPLE}")
if (VANDREL_WINDOWS_DEPS)
    list (APPEND CMAKE_FIND_ROOT_PATH "${VANDREL_WINDOWS_DEPS}")
    list (APPEND CMAKE_PREFIX_PATH "${VANDREL_WINDOWS_DEPS}")
endif()
list (APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VANDREL_MINGW_TRIPLE VANDREL_WINDOWS_DEPS)
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Debian's JUCE config and its juceaide are the build machine's own.
set (JUCE_DIR "/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5" CACHE PATH "")
set (VANDREL_JUCE_DIR "${JUCE_DIR}" CACHE PATH "Folder of JUCEConfig.cmake")

# The tests of a cross build (and gtest's test discovery) run under Wine.
get_filename_component (CMAKE_CROSSCOMPILING_EMULATOR "${CMAKE_CURRENT_LIST_DIR}/../../scripts/wine-run.sh" ABSOLUTE)
