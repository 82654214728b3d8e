# Keeps the source folders in layers, reading their include lines:
# - kelo/ (the framework, and in kelo/dsp the kernels) includes nothing of
#   Source/ or PresetManager/;
# - PresetManager/ includes nothing of Source/, which includes it;
# - a kernel in kelo/dsp brings in no GUI: of JUCE it includes only the modules
#   named below, never <JuceHeader.h> (every module the plug-in links), also
#   not through one of our own headers at any depth.
#
#   cmake -DROOT=<source tree> -P CheckLayers.cmake
# fails naming every include that breaks a rule.

cmake_minimum_required (VERSION 3.22)

if (NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
    message (FATAL_ERROR "CheckLayers.cmake: pass -DROOT=<source tree>")
endif()
file (REAL_PATH "${ROOT}" ROOT)

set (kernelModules juce_core juce_audio_basics juce_audio_formats juce_dsp)
list (JOIN kernelModules ", " kernelModuleText)

# The include paths of FILE, "<path>" or "\"path\"" as written.
function (includes_of file out)
    file (STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    set (result)
    foreach (line IN LISTS lines)
        if (line MATCHES "^[ \t]*#[ \t]*include[ \t]*([<\"][^>\"]+[>\"])")
            list (APPEND result "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set (${out} ${result} PARENT_SCOPE)
endfunction()

# The path below ROOT of the file that INCLUDE of INCLUDER names: beside the
# includer first, then from the tree's root (the build's include folder); ""
# for a file outside the tree (JUCE, the system, generated headers).
function (resolve includer include out)
    string (REGEX REPLACE "^[<\"](.*)[>\"]$" "\\1" path "${include}")
    get_filename_component (dir "${includer}" DIRECTORY)
    set (bases "${ROOT}")
    if (include MATCHES "^\"")
        list (PREPEND bases "${dir}")
    endif()
    set (real "")
    foreach (base IN LISTS bases)
        if (EXISTS "${base}/${path}" AND NOT IS_DIRECTORY "${base}/${path}")
            file (REAL_PATH "${base}/${path}" real)
            break()
        endif()
    endforeach()
    # A missing file named by its way up from the includer still says where it would be.
    if (real STREQUAL "" AND include MATCHES "^\"\\.\\.?/")
        cmake_path (ABSOLUTE_PATH path BASE_DIRECTORY "${dir}" NORMALIZE OUTPUT_VARIABLE real)
    endif()
    set (${out} "" PARENT_SCOPE)
    if (NOT real STREQUAL "")
        cmake_path (IS_PREFIX ROOT "${real}" NORMALIZE inside)
        if (inside)
            file (RELATIVE_PATH rel "${ROOT}" "${real}")
            set (${out} "${rel}" PARENT_SCOPE)
        endif()
    endif()
endfunction()

set (faults)

# Rule 1 and 2: what each folder may include of the others.
foreach (rule IN ITEMS "kelo:^(Source|PresetManager)/" "PresetManager:^Source/")
    string (REPLACE ":" ";" rule "${rule}")
    list (GET rule 0 folder)
    list (GET rule 1 above)
    file (GLOB_RECURSE files "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")
    foreach (file IN LISTS files)
        file (RELATIVE_PATH name "${ROOT}" "${file}")
        includes_of ("${file}" includes)
        foreach (include IN LISTS includes)
            resolve ("${file}" "${include}" target)
            string (REGEX REPLACE "^[<\"](.*)[>\"]$" "\\1" path "${include}")
            if (target MATCHES "${above}" OR (target STREQUAL "" AND path MATCHES "${above}"))
                list (APPEND faults "${name} includes ${include}: ${folder}/ lies below that folder")
            endif()
        endforeach()
    endforeach()
endforeach()

# Rule 3: the JUCE modules a kernel reaches through its includes. Another
# kernel it includes answers for itself; our other headers are followed.
file (GLOB_RECURSE kernels "${ROOT}/kelo/dsp/*.h" "${ROOT}/kelo/dsp/*.cpp")
foreach (kernel IN LISTS kernels)
    file (RELATIVE_PATH name "${ROOT}" "${kernel}")
    set (pending "${name}")
    set (seen)
    while (pending)
        list (POP_FRONT pending current)
        if (current IN_LIST seen)
            continue()
        endif()
        list (APPEND seen "${current}")
        set (via "")
        if (NOT current STREQUAL name)
            set (via " (through ${current})")
        endif()
        includes_of ("${ROOT}/${current}" includes)
        foreach (include IN LISTS includes)
            if (include MATCHES "^[<\"]JuceHeader\\.h[>\"]$")
                list (APPEND faults "${name} includes ${include}${via}: a kernel includes only the JUCE modules it uses (${kernelModuleText})")
            elseif (include MATCHES "^[<\"](juce_[a-z0-9_]+)/")
                if (NOT CMAKE_MATCH_1 IN_LIST kernelModules)
                    list (APPEND faults "${name} includes ${include}${via}: ${CMAKE_MATCH_1} is not one of the kernels' modules (${kernelModuleText})")
                endif()
            else()
                resolve ("${ROOT}/${current}" "${include}" target)
                if (NOT target STREQUAL "" AND NOT target MATCHES "^kelo/dsp/")
                    list (APPEND pending "${target}")
                endif()
            endif()
        endforeach()
    endwhile()
endforeach()

list (LENGTH faults count)
if (count GREATER 0)
    list (JOIN faults "\n  " text)
    message (FATAL_ERROR "${count} include(s) break the source layers:\n  ${text}")
endif()
list (LENGTH kernels kernelCount)
message (STATUS "Source layers hold; ${kernelCount} kernel files include no GUI")
