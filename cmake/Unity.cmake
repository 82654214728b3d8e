# Unity (jumbo) builds of our own sources. Each of our files is small, but it
# parses all of JUCE's headers through JuceHeader.h, which costs gcc far more
# than the file itself: compiling them in batches parses JUCE once per batch.
# Only our sources join batches; the JUCE module sources, already one file per
# module, keep their own compiles (GROUP mode batches only what is named here).
#
# On by default, so that every tree, a developer's plain configure as much as
# CI's, compiles the same batches and trips over the same clashing file-local
# names (a batch of 24 costs gcc about 20 s, one file alone 7-15 s). The clang
# trees also precompile JuceHeader.h (cmake/Sanitizers.cmake); a batch includes
# it once. -DVANDREL_UNITY_BUILD=OFF compiles file by file, for instance to see
# that each file includes what it uses.
#
# A file that cannot share a translation unit sets SKIP_UNITY_BUILD_INCLUSION,
# with its reason, in the folder that defines its target.

option (VANDREL_UNITY_BUILD "Compile our sources in batches (unity build)" ON)
set (VANDREL_UNITY_BATCH_SIZE 24 CACHE STRING "Number of our sources in one unity batch")

# Puts the sources of TARGET that are ours (below SOURCE_DIR) into batches of
# VANDREL_UNITY_BATCH_SIZE, in their listed order, so that files of one folder
# share a batch and adding a file moves few others.
function (vandrel_unity_batches target)
    get_target_property (sources ${target} SOURCES)
    get_target_property (targetDir ${target} SOURCE_DIR)
    set (index 0)
    set (batched)
    foreach (source IN LISTS sources)
        if (NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        cmake_path (ABSOLUTE_PATH source BASE_DIRECTORY "${targetDir}" OUTPUT_VARIABLE path)
        vandrel_is_own_source (${target} "${source}" ours)
        get_source_file_property (skip "${path}" TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
        if (NOT ours OR skip)
            continue()
        endif()
        math (EXPR batch "${index} / ${VANDREL_UNITY_BATCH_SIZE}")
        set_source_files_properties ("${path}" TARGET_DIRECTORY ${target} PROPERTIES UNITY_GROUP "${target}_${batch}")
        math (EXPR index "${index} + 1")
    endforeach()
    set_target_properties (${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    if (CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # gcc takes a batched source for a header and warns of every lambda or
        # member whose type comes from that file's anonymous namespace.
        target_compile_options (${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

if (VANDREL_UNITY_BUILD)
    if (WIN32)
        # They include <windows.h>, whose macros (min, max, ERROR...) would reach
        # every file after them in their batch.
        set_source_files_properties ("${CMAKE_SOURCE_DIR}/kelo/Platform.cpp" "${CMAKE_SOURCE_DIR}/kelo/FileBytes.cpp"
                                     "${CMAKE_SOURCE_DIR}/kelo/FileWrites.cpp"
                                     PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()

    # Deferred, so that every target and its sources exist. Each test file
    # keeps its own helpers (and its using-directives) in a namespace named
    # after the file, so that files sharing a batch cannot see each other's.
    function (vandrel_apply_unity_build)
        foreach (target IN ITEMS Vandrel vandrel_tests vandrel_thread_tests vandrel_host_test vandrel_editor_e2e vandrel_bench
                                vandrel_factory_presets vandrel_factory_tests vandrel_windows_tests)
            if (TARGET ${target})
                vandrel_unity_batches (${target})
            endif()
        endforeach()
    endfunction()
    cmake_language (DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL vandrel_apply_unity_build)
endif()
