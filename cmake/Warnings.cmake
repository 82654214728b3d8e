# Warnings are errors in our own code. Every target of the project that
# compiles sources of ours (the plug-in, the tests, the benchmarks, the fuzzers,
# the generators) gets -Werror, and each source in it that is not ours (JUCE's
# module sources, which such targets compile too, and generated files) gets
# -Wno-error after it: JUCE's own warnings fail nothing, ours fail the build in
# every tree, gcc's, clang's, the 32-bit one and MinGW's alike.
#
# Targets are found when the whole project is read, so a target added later
# is covered without naming it here. A compiler that brings new warnings can
# be tried with -DVANDREL_WARNINGS_AS_ERRORS=OFF until they are fixed.

option (VANDREL_WARNINGS_AS_ERRORS "Fail the build on any warning in our own sources" ON)

# vandrel_targets_below (DIR OUT): the targets defined in DIR and its subfolders.
function (vandrel_targets_below dir out)
    get_property (targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
    get_property (subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
    foreach (subdir IN LISTS subdirs)
        vandrel_targets_below ("${subdir}" more)
        list (APPEND targets ${more})
    endforeach()
    set (${out} ${targets} PARENT_SCOPE)
endfunction()

function (vandrel_warnings_as_errors target)
    get_target_property (type ${target} TYPE)
    if (NOT type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$")
        return()
    endif()

    get_target_property (sources ${target} SOURCES)
    vandrel_collect_linked_sources (${target} linked)
    set (own FALSE)
    set (others)
    foreach (source IN LISTS sources linked)
        if (NOT source MATCHES "\\.(c|cc|cpp|cxx|m|mm)$" OR source MATCHES "\\$<")
            continue()
        endif()
        vandrel_is_own_source (${target} "${source}" ours)
        if (ours)
            set (own TRUE)
        else()
            get_target_property (targetDir ${target} SOURCE_DIR)
            cmake_path (ABSOLUTE_PATH source BASE_DIRECTORY "${targetDir}" OUTPUT_VARIABLE path)
            list (APPEND others "${path}")
        endif()
    endforeach()
    # A target of generated or JUCE sources alone (the embedded resources) stays as it is.
    if (NOT own)
        return()
    endif()

    target_compile_options (${target} PRIVATE -Werror)
    if (others)
        set_property (SOURCE ${others} TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS -Wno-error)
    endif()
endfunction()

if (VANDREL_WARNINGS_AS_ERRORS)
    function (vandrel_apply_warnings_as_errors)
        vandrel_targets_below ("${CMAKE_SOURCE_DIR}" targets)
        foreach (target IN LISTS targets)
            vandrel_warnings_as_errors (${target})
        endforeach()
    endfunction()
    # Deferred, so that every target and its sources exist.
    cmake_language (DEFER DIRECTORY "${CMAKE_SOURCE_DIR}" CALL vandrel_apply_warnings_as_errors)
endif()
