# JUCE for 32-bit MinGW. On that target JUCE 7.0.5 replaces __uuidof with a
# template that takes a type only, while MinGW's IID_PPV_ARGS passes it an
# expression, so juce_gui_basics does not compile. MinGW's own __uuidof,
# which the 64-bit build uses, takes both and knows JUCE's COM interfaces
# (JUCE declares them with __CRT_UUID_DECL): build from a copy of Debian's
# modules in which 32-bit MinGW takes that path too. Otherwise this does what
# the installed JUCEConfig.cmake does.
set (VANDREL_JUCE_SOURCE_MODULES "/usr/share/juce/modules")
set (VANDREL_JUCE_MODULES "${CMAKE_BINARY_DIR}/juce-modules")
set (comPointerHeader "juce_core/native/juce_win32_ComSmartPtr.h")
set (emulationCondition "#if (JUCE_MINGW && JUCE_32BIT) || (! defined (_MSC_VER) && ! defined (__uuidof))")

file (READ "${VANDREL_JUCE_SOURCE_MODULES}/${comPointerHeader}" header)
string (FIND "${header}" "${emulationCondition}" at)
if (at EQUAL -1)
    message (FATAL_ERROR "${comPointerHeader} has changed: check whether 32-bit MinGW still needs the copy in ${CMAKE_CURRENT_LIST_FILE}")
endif()
string (REPLACE "${emulationCondition}" "#if ! defined (_MSC_VER) && ! defined (__uuidof)" header "${header}")

if (NOT EXISTS "${VANDREL_JUCE_MODULES}/${comPointerHeader}")
    file (COPY "${VANDREL_JUCE_SOURCE_MODULES}/" DESTINATION "${VANDREL_JUCE_MODULES}")
endif()
# Written only when it differs, so a reconfigure does not rebuild JUCE.
file (READ "${VANDREL_JUCE_MODULES}/${comPointerHeader}" current)
if (NOT current STREQUAL header)
    file (WRITE "${VANDREL_JUCE_MODULES}/${comPointerHeader}" "${header}")
endif()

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
