# Libraries the shared code links besides JUCE.
add_library (vandrel_platform_libs INTERFACE)

if (WIN32)
    # A Windows program or module must load on a machine with nothing but
    # Windows' own libraries: the MinGW runtime, FFTW, JPEG, PNG and zlib are
    # linked in statically. scripts/windows-deps.sh builds the static libraries
    # into the prefix given as VANDREL_WINDOWS_DEPS; zlib comes from the MinGW
    # sysroot.
    find_path (VANDREL_FFTW3F_INCLUDE fftw3.h REQUIRED)
    find_library (VANDREL_FFTW3F_LIB NAMES libfftw3f.a REQUIRED)
    find_path (VANDREL_JPEG_INCLUDE jpeglib.h REQUIRED)
    find_library (VANDREL_JPEG_LIB NAMES libjpeg.a REQUIRED)
    find_path (VANDREL_PNG_INCLUDE png.h REQUIRED)
    find_library (VANDREL_PNG_LIB NAMES libpng16.a REQUIRED)
    find_library (VANDREL_ZLIB_LIB NAMES libz.a REQUIRED)

    # What every Windows target that compiles JUCE's graphics needs: the image
    # libraries (Debian's JUCE has no copies of its own) and a static runtime.
    add_library (vandrel_windows_system INTERFACE)
    target_include_directories (vandrel_windows_system INTERFACE "${VANDREL_JPEG_INCLUDE}" "${VANDREL_PNG_INCLUDE}")
    target_link_libraries (vandrel_windows_system INTERFACE
        "${VANDREL_PNG_LIB}" "${VANDREL_JPEG_LIB}" "${VANDREL_ZLIB_LIB}")
    target_link_options (vandrel_windows_system INTERFACE -static -static-libgcc -static-libstdc++
                         $<$<CONFIG:Release>:-s>)
    if (CMAKE_SIZEOF_VOID_P EQUAL 4)
        # 32-bit exports carry stdcall decorations (GetPluginFactory@0) that
        # hosts do not look up: export the plain names.
        target_link_options (vandrel_windows_system INTERFACE -Wl,--kill-at)
    endif()

    target_include_directories (vandrel_platform_libs INTERFACE "${VANDREL_FFTW3F_INCLUDE}")
    target_link_libraries (vandrel_platform_libs INTERFACE "${VANDREL_FFTW3F_LIB}" vandrel_windows_system)
else()
    find_package (PkgConfig REQUIRED)
    pkg_check_modules (FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
    target_link_libraries (vandrel_platform_libs INTERFACE PkgConfig::FFTW3F)
endif()
