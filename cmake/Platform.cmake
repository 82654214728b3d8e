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
    # FFTW is linked in here too, its names kept inside each module. Its planner and what
    # the planner keeps belong to the whole process: a copy shared with another module
    # (our VST2 and VST3 modules in one host) or another plug-in would have its plans made
    # undefined when the other lets its planner forget (fftwf_cleanup), and be planned from
    # two threads at once under two different locks. Debian's static library is
    # position-independent.
    find_package (PkgConfig REQUIRED)
    pkg_check_modules (FFTW3F REQUIRED fftw3f)
    find_library (VANDREL_FFTW3F_LIB NAMES libfftw3f.a HINTS ${FFTW3F_LIBRARY_DIRS} REQUIRED)
    target_include_directories (vandrel_platform_libs INTERFACE ${FFTW3F_INCLUDE_DIRS})
    target_link_libraries (vandrel_platform_libs INTERFACE "${VANDREL_FFTW3F_LIB}" m)
    target_link_options (vandrel_platform_libs INTERFACE "LINKER:--exclude-libs,libfftw3f.a")
endif()
