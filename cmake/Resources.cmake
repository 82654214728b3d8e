# Embedded resources of the shared code.
#
# Speaker impulse responses: synthesised at build time by our own generator
# (tools/SpeakerImpulseGenerator.cpp) into the build tree, then embedded with
# juce_add_binary_data. Nothing generated is committed.

set (VANDREL_SPEAKER_IR_DIR "${CMAKE_BINARY_DIR}/resources/speaker")
set (VANDREL_SPEAKER_IR_RATES 44100 48000 88200 96000 192000)
set (VANDREL_SPEAKER_IR_GENERATOR_SOURCE "${CMAKE_SOURCE_DIR}/tools/SpeakerImpulseGenerator.cpp")
file (MAKE_DIRECTORY "${VANDREL_SPEAKER_IR_DIR}")

# The generator runs on the build machine, so in a cross or 32-bit build it is
# compiled by the build machine's own compiler instead of the target's. It is
# plain C++ without JUCE for that reason.
if (CMAKE_CROSSCOMPILING OR NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    find_program (VANDREL_HOST_CXX NAMES c++ g++ clang++ REQUIRED NO_CMAKE_FIND_ROOT_PATH)
    set (VANDREL_SPEAKER_IR_GENERATOR "${CMAKE_BINARY_DIR}/host-tools/vandrel_speaker_irs")
    file (MAKE_DIRECTORY "${CMAKE_BINARY_DIR}/host-tools")
    add_custom_command (OUTPUT "${VANDREL_SPEAKER_IR_GENERATOR}"
        COMMAND "${VANDREL_HOST_CXX}" -std=c++17 -O2 -o "${VANDREL_SPEAKER_IR_GENERATOR}" "${VANDREL_SPEAKER_IR_GENERATOR_SOURCE}"
        DEPENDS "${VANDREL_SPEAKER_IR_GENERATOR_SOURCE}"
        COMMENT "Building the speaker impulse generator for the build machine"
        VERBATIM)
    add_custom_target (vandrel_speaker_irs DEPENDS "${VANDREL_SPEAKER_IR_GENERATOR}")
else()
    add_executable (vandrel_speaker_irs "${VANDREL_SPEAKER_IR_GENERATOR_SOURCE}")
    target_link_libraries (vandrel_speaker_irs PRIVATE juce::juce_recommended_warning_flags juce::juce_recommended_config_flags)
    vandrel_plain_build_tool (vandrel_speaker_irs)
    set (VANDREL_SPEAKER_IR_GENERATOR "$<TARGET_FILE:vandrel_speaker_irs>")
endif()

set (VANDREL_SPEAKER_IRS)
foreach (rate IN LISTS VANDREL_SPEAKER_IR_RATES)
    list (APPEND VANDREL_SPEAKER_IRS "${VANDREL_SPEAKER_IR_DIR}/speaker_${rate}.wav")
endforeach()

# juce_add_binary_data wants its files to exist when CMake runs, before the
# generator has been built: empty stand-ins fill the gap. Touching the stamp with
# them makes sure the build replaces them even when the generator is older.
function (vandrel_make_stand_ins stamp)
    set (made FALSE)
    foreach (file IN LISTS ARGN)
        if (NOT EXISTS "${file}")
            file (TOUCH "${file}")
            set (made TRUE)
        endif()
    endforeach()
    if (made OR NOT EXISTS "${stamp}")
        file (TOUCH "${stamp}")
    endif()
endfunction()

set (VANDREL_SPEAKER_IR_STAMP "${VANDREL_SPEAKER_IR_DIR}/stand-ins.stamp")
vandrel_make_stand_ins ("${VANDREL_SPEAKER_IR_STAMP}" ${VANDREL_SPEAKER_IRS})

add_custom_command (OUTPUT ${VANDREL_SPEAKER_IRS}
    COMMAND "${VANDREL_SPEAKER_IR_GENERATOR}" "${VANDREL_SPEAKER_IR_DIR}"
    DEPENDS vandrel_speaker_irs "${VANDREL_SPEAKER_IR_GENERATOR}" "${VANDREL_SPEAKER_IR_STAMP}"
    COMMENT "Synthesising the speaker impulse responses"
    VERBATIM)
add_custom_target (vandrel_speaker_ir_files DEPENDS ${VANDREL_SPEAKER_IRS})

juce_add_binary_data (VandrelSpeakerImpulses
    NAMESPACE SpeakerImpulses
    HEADER_NAME SpeakerImpulses.h
    SOURCES ${VANDREL_SPEAKER_IRS})

# JUCE's binary-data step only watches its list of files; make it follow their content too.
add_custom_command (OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_VandrelSpeakerImpulses/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${VANDREL_SPEAKER_IRS})
add_dependencies (VandrelSpeakerImpulses vandrel_speaker_ir_files)

# Linked into the plug-in modules, which are shared libraries.
set_target_properties (VandrelSpeakerImpulses PROPERTIES POSITION_INDEPENDENT_CODE TRUE)
target_link_libraries (Vandrel PRIVATE VandrelSpeakerImpulses)
include ("${CMAKE_CURRENT_LIST_DIR}/EditorResources.cmake")
