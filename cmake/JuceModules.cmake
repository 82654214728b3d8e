# JUCE for every build: the plug-in and the tests compile a copy of Debian's
# modules in the build tree that carries the patches in cmake/juce-patches
# (its README says how to add or change one). Configuring stops when a patch
# no longer applies, so a JUCE update cannot drop one unnoticed. Otherwise
# this does what the installed JUCEConfig.cmake does (whose version check
# refuses 32-bit builds).
set (VANDREL_JUCE_SOURCE_MODULES "/usr/share/juce/modules")
set (VANDREL_JUCE_MODULES "${CMAKE_BINARY_DIR}/juce-modules")
set (VANDREL_JUCE_PATCHES "${CMAKE_CURRENT_LIST_DIR}/juce-patches")

set (versionHeader "${VANDREL_JUCE_SOURCE_MODULES}/juce_core/system/juce_StandardHeader.h")
file (STRINGS "${versionHeader}" versionLines REGEX "#define JUCE_(MAJOR|MINOR|BUILDNUMBER)")
string (REGEX REPLACE "[^0-9;]" "" juceVersion "${versionLines}")
string (REPLACE ";" "." juceVersion "${juceVersion}")
if (NOT juceVersion STREQUAL "7.0.5")
    message (FATAL_ERROR "JUCE ${juceVersion} in ${VANDREL_JUCE_SOURCE_MODULES}: the patches in ${VANDREL_JUCE_PATCHES} are for 7.0.5")
endif()
# A JUCE update reconfigures, so the copy and the checks follow it.
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${versionHeader}")

# The series applies in the order of the files' numbers. Adding, removing or
# editing a patch reconfigures.
file (GLOB patches CONFIGURE_DEPENDS "${VANDREL_JUCE_PATCHES}/*.patch")
list (SORT patches)
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${patches})

# The files the series changes, named by the patches' "+++ b/FILE" lines.
set (patchedFiles "")
foreach (patch IN LISTS patches)
    file (STRINGS "${patch}" targets REGEX "^\\+\\+\\+ b/")
    foreach (target IN LISTS targets)
        string (REGEX REPLACE "^\\+\\+\\+ b/([^\t]+).*$" "\\1" file "${target}")
        if (NOT EXISTS "${VANDREL_JUCE_SOURCE_MODULES}/${file}")
            message (FATAL_ERROR "${VANDREL_JUCE_SOURCE_MODULES} has no ${file}, which the JUCE patch ${patch} changes.\nCheck whether the patch is still needed and update it.")
        endif()
        list (APPEND patchedFiles "${file}")
    endforeach()
endforeach()
list (REMOVE_DUPLICATES patchedFiles)

# The series applies to copies of the originals in a folder of its own. Read
# as text they have LF line endings (Debian's have CRLF), which the patches
# are written against. A dry run checks each patch first, so one whose context
# moved stops the configure before it changes anything, naming the file and
# the hunk that failed.
find_program (VANDREL_PATCH patch NO_CMAKE_FIND_ROOT_PATH)
if (NOT VANDREL_PATCH)
    message (FATAL_ERROR "GNU patch, which applies the JUCE patches, is missing: scripts/setup.sh installs it")
endif()

# Applies PATCH to the files below FOLDER; further arguments go to patch.
function (vandrel_run_patch patch folder)
    # --force asks no question (patch would ask on the terminal): a patch that
    # looks applied already fails as one that does not fit. --fuzz=0: every
    # line of context must match.
    execute_process (
        COMMAND "${VANDREL_PATCH}" --force --fuzz=0 --no-backup-if-mismatch --reject-file=-
                -p1 -d "${folder}" -i "${patch}" ${ARGN}
        RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if (NOT result EQUAL 0)
        message (FATAL_ERROR "The JUCE patch ${patch} no longer applies to ${VANDREL_JUCE_SOURCE_MODULES}:\n${output}Check whether the patch is still needed and update it (${VANDREL_JUCE_PATCHES}/README.md).")
    endif()
endfunction()

set (patchedCopies "${CMAKE_BINARY_DIR}/juce-patched")
file (REMOVE_RECURSE "${patchedCopies}")
foreach (file IN LISTS patchedFiles)
    file (READ "${VANDREL_JUCE_SOURCE_MODULES}/${file}" text)
    file (WRITE "${patchedCopies}/${file}" "${text}")
    set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${VANDREL_JUCE_SOURCE_MODULES}/${file}")
endforeach()
foreach (patch IN LISTS patches)
    vandrel_run_patch ("${patch}" "${patchedCopies}" --dry-run)
    vandrel_run_patch ("${patch}" "${patchedCopies}" --silent)
endforeach()

# The copy: unchanged files keep their timestamps (file (COPY) skips those up to
# date), patched ones are written only when they differ, so a reconfigure does
# not rebuild JUCE.
set (exclusions "")
foreach (file IN LISTS patchedFiles)
    string (REPLACE "." "\\." pattern "${file}")
    list (APPEND exclusions REGEX "/${pattern}$" EXCLUDE)
endforeach()
file (COPY "${VANDREL_JUCE_SOURCE_MODULES}/" DESTINATION "${VANDREL_JUCE_MODULES}" ${exclusions})
foreach (file IN LISTS patchedFiles)
    file (COPY_FILE "${patchedCopies}/${file}" "${VANDREL_JUCE_MODULES}/${file}" ONLY_IF_DIFFERENT)
endforeach()

include ("${VANDREL_JUCE_DIR}/LV2_HELPER.cmake")
if (NOT TARGET juce::juceaide)
    add_executable (juce::juceaide IMPORTED)
    set_target_properties (juce::juceaide PROPERTIES IMPORTED_LOCATION "/usr/lib/x86_64-linux-gnu/juce/juceaide")
endif()
set (JUCE_MODULES_DIR "${VANDREL_JUCE_MODULES}" CACHE INTERNAL "The path to JUCE modules")
include ("${VANDREL_JUCE_DIR}/JUCEModuleSupport.cmake")
include ("${VANDREL_JUCE_DIR}/JUCEUtils.cmake")

file (GLOB juceModules LIST_DIRECTORIES true RELATIVE "${VANDREL_JUCE_MODULES}" "${VANDREL_JUCE_MODULES}/juce_*")
foreach (module IN LISTS juceModules)
    juce_add_module ("${VANDREL_JUCE_MODULES}/${module}" ALIAS_NAMESPACE juce)
endforeach()
