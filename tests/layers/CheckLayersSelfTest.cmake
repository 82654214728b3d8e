# Runs CheckLayers.cmake on small trees written here, one fault seeded in each,
# and checks that it passes the clean tree and names every seeded fault.
#
#   cmake -DCHECK=<CheckLayers.cmake> -DWORK=<scratch folder> -P CheckLayersSelfTest.cmake

cmake_minimum_required (VERSION 3.22)

set (failures 0)

# Writes the clean tree into FOLDER: each layer including what it may.
function (write_clean_tree folder)
    file (REMOVE_RECURSE "${folder}")
    file (WRITE "${folder}/kelo/Shared.h" "#pragma once\n#include <juce_core/juce_core.h>\n")
    file (WRITE "${folder}/kelo/Widget.h" "#pragma once\n#include <JuceHeader.h>\n")
    file (WRITE "${folder}/kelo/dsp/Filter.h" "#pragma once\n#include \"kelo/Shared.h\"\n#include <juce_dsp/juce_dsp.h>\n#include <vector>\n")
    file (WRITE "${folder}/kelo/dsp/Filter.cpp" "#include \"Filter.h\"\n#include <juce_audio_formats/juce_audio_formats.h>\n")
    file (WRITE "${folder}/kelo/dsp/Plain.h" "#pragma once\n#include <cmath>\n")
    file (WRITE "${folder}/PresetManager/Library.h" "#pragma once\n#include \"kelo/Widget.h\"\n")
    file (WRITE "${folder}/PresetManager/browser/Window.cpp" "#include \"../Library.h\"\n#include <JuceHeader.h>\n")
    file (WRITE "${folder}/Source/Editor.cpp" "#include \"PresetManager/Library.h\"\n#include \"kelo/dsp/Filter.h\"\n")
endfunction()

# Adds LINE to FILE of a clean tree and runs the check: EXPECTED is a text the
# check must print when failing, or empty when the tree must pass.
function (check_case name file line expected)
    set (folder "${WORK}/${name}")
    write_clean_tree ("${folder}")
    if (NOT file STREQUAL "")
        file (APPEND "${folder}/${file}" "${line}\n")
    endif()
    execute_process (COMMAND "${CMAKE_COMMAND}" "-DROOT=${folder}" -P "${CHECK}"
                     RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    string (REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
    if (expected STREQUAL "")
        set (ok FALSE)
        if (result EQUAL 0)
            set (ok TRUE)
        endif()
    else()
        string (FIND "${flat}" "${expected}" at)
        set (ok FALSE)
        if (NOT result EQUAL 0 AND at GREATER -1)
            set (ok TRUE)
        endif()
    endif()
    if (ok)
        message (STATUS "ok: ${name}")
    else()
        message (STATUS "FAILED: ${name} (exit ${result}, expected \"${expected}\"):\n${output}")
        math (EXPR n "${failures} + 1")
        set (failures ${n} PARENT_SCOPE)
    endif()
endfunction()

check_case (clean "" "" "")
check_case (preset-library-includes-source "PresetManager/Library.h" "#include \"Source/Parameters.h\""
            "PresetManager/Library.h includes \"Source/Parameters.h\"")
check_case (preset-browser-climbs-into-source "PresetManager/browser/Window.cpp" "#include \"../../Source/ui/UrlOpener.h\""
            "PresetManager/browser/Window.cpp includes \"../../Source/ui/UrlOpener.h\"")
check_case (framework-includes-preset-library "kelo/Shared.h" "#include \"PresetManager/Library.h\""
            "kelo/Shared.h includes \"PresetManager/Library.h\"")
check_case (framework-includes-source "kelo/dsp/Plain.h" "#include <Source/Editor.h>"
            "kelo/dsp/Plain.h includes <Source/Editor.h>")
check_case (kernel-includes-juce-header "kelo/dsp/Plain.h" "#include <JuceHeader.h>"
            "kelo/dsp/Plain.h includes <JuceHeader.h>")
check_case (kernel-includes-gui-module "kelo/dsp/Filter.cpp" "#include <juce_gui_basics/juce_gui_basics.h>"
            "kelo/dsp/Filter.cpp includes <juce_gui_basics/juce_gui_basics.h>")
check_case (kernel-includes-processors "kelo/dsp/Filter.h" "#include <juce_audio_processors/juce_audio_processors.h>"
            "kelo/dsp/Filter.h includes <juce_audio_processors/juce_audio_processors.h>")
check_case (kernel-reaches-gui-through-framework "kelo/Shared.h" "#include \"Widget.h\""
            "kelo/dsp/Filter.h includes <JuceHeader.h> (through kelo/Widget.h)")

if (failures GREATER 0)
    message (FATAL_ERROR "${failures} case(s) of the layer check failed")
endif()
