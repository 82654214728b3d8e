# Libraries the shared code links besides JUCE.
add_library (vandrel_platform_libs INTERFACE)

find_package (PkgConfig REQUIRED)
pkg_check_modules (FFTW3F REQUIRED IMPORTED_TARGET fftw3f)
target_link_libraries (vandrel_platform_libs INTERFACE PkgConfig::FFTW3F)
