# Every architecture builds from the patched copy of Debian's modules that
# JuceModules.cmake keeps in the build tree.
set (VANDREL_JUCE_DIR "/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5" CACHE PATH "Folder of JUCEConfig.cmake")
include ("${CMAKE_CURRENT_LIST_DIR}/JuceModules.cmake")

# The VST2 wrapper includes "pluginterfaces/vst2.x/aeffect.h": point JUCE at a
# folder of ours that links to the interface headers, never at /usr/include.
set (VANDREL_VST2_SDK "${CMAKE_BINARY_DIR}/vst2sdk")
file (MAKE_DIRECTORY "${VANDREL_VST2_SDK}/pluginterfaces")
if (NOT EXISTS "${VANDREL_VST2_SDK}/pluginterfaces/vst2.x")
    file (CREATE_LINK "/usr/include/pluginterfaces/vst2.x" "${VANDREL_VST2_SDK}/pluginterfaces/vst2.x" SYMBOLIC)
endif()
if (NOT EXISTS "${VANDREL_VST2_SDK}/pluginterfaces/fst")
    file (CREATE_LINK "/usr/include/pluginterfaces/fst" "${VANDREL_VST2_SDK}/pluginterfaces/fst" SYMBOLIC)
endif()

# Defines every JUCE target of ours shares. Debian strips the bundled codecs.
add_library (vandrel_juce_options INTERFACE)
target_compile_definitions (vandrel_juce_options INTERFACE
    JUCE_USE_FLAC=0
    JUCE_USE_OGGVORBIS=0
    JUCE_USE_CURL=0
    JUCE_WEB_BROWSER=0
    JUCE_DISPLAY_SPLASH_SCREEN=0
    JUCE_REPORT_APP_USAGE=0
    JUCE_MODAL_LOOPS_PERMITTED=1
    DONT_SET_USING_JUCE_NAMESPACE=1
    JUCE_SILENCE_XCODE_15_LINKER_WARNING=1)
