# Sanitizer and fuzzing builds, made with clang by scripts/sanitizers.sh and
# scripts/fuzz.sh. Included before any target exists: the flags reach every
# compile, the JUCE modules inside the shared code included, since a sanitizer
# misses what uninstrumented code does (TSan reports false races without it).
#
#   VANDREL_SANITIZE        "address,undefined" or "thread"; empty in normal builds
#   VANDREL_BUILD_FUZZERS   libFuzzer targets in tests/fuzz; the whole tree then
#                           carries coverage, so the tests and the fuzzers share
#                           one compile of JUCE

set (VANDREL_SANITIZE "" CACHE STRING "Sanitizers for every compile, as for -fsanitize=")
option (VANDREL_BUILD_FUZZERS "Build the libFuzzer targets (clang, with VANDREL_SANITIZE=address,undefined)" OFF)

if (VANDREL_SANITIZE OR VANDREL_BUILD_FUZZERS)
    if (NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message (FATAL_ERROR "Sanitizer and fuzzer builds need clang (CMAKE_CXX_COMPILER=clang++)")
    endif()
endif()

# vandrel_plain_build_tool (TARGET): a generator that runs at build time is not
# under test; built without the sanitizers and optimised, it draws the editor's
# pictures in a few seconds instead of a minute.
function (vandrel_plain_build_tool target)
    if (VANDREL_SANITIZE OR VANDREL_BUILD_FUZZERS)
        set_target_properties (${target} PROPERTIES COMPILE_OPTIONS -O2 LINK_OPTIONS "")
    endif()
endfunction()

if (VANDREL_SANITIZE)
    # Whole frames in every report; an undefined-behaviour finding stops the run
    # so that a test cannot pass over it.
    add_compile_options (-fsanitize=${VANDREL_SANITIZE} -fno-omit-frame-pointer)
    add_link_options (-fsanitize=${VANDREL_SANITIZE})
    if (VANDREL_SANITIZE MATCHES "undefined")
        add_compile_options (-fno-sanitize-recover=undefined)
    endif()
endif()

if (VANDREL_BUILD_FUZZERS)
    add_compile_options (-fsanitize=fuzzer-no-link)
endif()

#==============================================================================
# Compile time. Every source of ours parses all of JUCE's headers, which costs
# more than the sanitizer itself: a precompiled JuceHeader.h makes such a file
# about four times faster. The JUCE module sources refuse to follow any header,
# so they skip it; they are a few huge files that the sanitizers make three
# times slower to compile at -O1 but only a third slower at -O0, and the tests
# spend their time in our kernels, which keep -O1. Except juce_dsp,
# juce_audio_basics and juce_graphics: the convolution, the FFT and the vector
# operations run inside our kernels, and the PNG decoder and the renderer inside
# every editor test; at -O0 one test of the speaker emulation alone took four
# minutes, and decoding the editor's pictures 40 s. The first two compile at
# -O2: the convolution's vector operations under ASan take half the time they
# take at -O1 (that test: 79 s at -O1, 41 s at -O2).
if (VANDREL_SANITIZE OR VANDREL_BUILD_FUZZERS)
    # ccache takes precompiled headers only with these two.
    list (TRANSFORM CMAKE_CXX_COMPILER_LAUNCHER REPLACE "^CCACHE_SLOPPINESS=" "CCACHE_SLOPPINESS=pch_defines,")
    add_compile_options ("$<$<COMPILE_LANGUAGE:CXX>:SHELL:-Xclang -fno-pch-timestamp>")
    # CMake opens a precompiled header for clang with "#pragma clang system_header",
    # which silences the warnings JUCE's templates raise in the sources of ours that
    # instantiate them, where a plain clang build (without the header) fails -Werror.
    # Without the pragma these trees see what that build sees, at no extra cost.
    set (CMAKE_PCH_PROLOGUE "")

    function (vandrel_tune_sanitizer_build)
        vandrel_collect_linked_sources (Vandrel juce_sources)
        set_source_files_properties (${juce_sources} TARGET_DIRECTORY Vandrel PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
        set (kernels ${juce_sources})
        list (FILTER kernels INCLUDE REGEX "/juce_(dsp|audio_basics)/[^/]+$")
        set_property (SOURCE ${kernels} TARGET_DIRECTORY Vandrel APPEND PROPERTY COMPILE_OPTIONS -O2)
        list (FILTER juce_sources EXCLUDE REGEX "/juce_(dsp|audio_basics|graphics)/[^/]+$")
        set_property (SOURCE ${juce_sources} TARGET_DIRECTORY Vandrel APPEND PROPERTY COMPILE_OPTIONS -O0)
        target_precompile_headers (Vandrel PRIVATE <JuceHeader.h>)

        foreach (tests IN ITEMS vandrel_tests vandrel_thread_tests)
            if (TARGET ${tests})
                target_precompile_headers (${tests} PRIVATE <JuceHeader.h> <gtest/gtest.h>)
            endif()
        endforeach()

        # A sanitized module takes the sanitizer's runtime from the sanitized
        # host that loads it (the host-loading test, the load and unload
        # cycles), so its undefined symbols stay undefined until then; JUCE
        # links modules with --no-undefined.
        foreach (module IN ITEMS Vandrel_VST3 Vandrel_VST)
            if (TARGET ${module})
                get_target_property (options ${module} LINK_OPTIONS)
                if (options)
                    list (REMOVE_ITEM options "-Wl,--no-undefined")
                    set_target_properties (${module} PROPERTIES LINK_OPTIONS "${options}")
                endif()
            endif()
        endforeach()
    endfunction()
    cmake_language (DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL vandrel_tune_sanitizer_build)
endif()
