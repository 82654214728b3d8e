juce_set_vst2_sdk_path ("${VANDREL_VST2_SDK}")

juce_add_plugin (Vandrel
    PRODUCT_NAME "Vandrel 2"
    COMPANY_NAME "KELO Audio"
    PLUGIN_MANUFACTURER_CODE K3l0
    PLUGIN_CODE Vnd2
    VERSION 2.2
    FORMATS VST3 VST
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    COPY_PLUGIN_AFTER_BUILD FALSE
    VST3_CATEGORIES Fx
    VST2_CATEGORY kPlugCategEffect)

juce_generate_juce_header (Vandrel)

# Our own sources: every folder below is globbed, so adding a file needs no
# edit here.
file (GLOB_RECURSE VANDREL_SOURCES CONFIGURE_DEPENDS
    "${CMAKE_SOURCE_DIR}/Source/*.cpp"
    "${CMAKE_SOURCE_DIR}/kelo/*.cpp"
    "${CMAKE_SOURCE_DIR}/PresetManager/*.cpp")
# The module's carried factory library is not shared code (cmake/FactoryLibrary.cmake).
list (FILTER VANDREL_SOURCES EXCLUDE REGEX "/Source/carried/")
target_sources (Vandrel PRIVATE ${VANDREL_SOURCES})
# It asks the window system itself, through Xlib's headers: they must come
# before the first JUCE header (so no precompiled one), and their macros (None,
# Status...) would reach every file after it in its unity batch.
set_source_files_properties ("${CMAKE_SOURCE_DIR}/kelo/WindowOnScreen.cpp" PROPERTIES
    SKIP_UNITY_BUILD_INCLUSION ON SKIP_PRECOMPILE_HEADERS ON)
include (cmake/Resources.cmake)
target_include_directories (Vandrel PUBLIC "${CMAKE_SOURCE_DIR}")



target_compile_definitions (Vandrel PUBLIC
    JUCE_VST3_CAN_REPLACE_VST2=0
    JUCE_STRICT_REFCOUNTEDPOINTER=1)

# The hosts of the settings menu's web pages; empty keeps the built-in ones
# (Source/ui/settings/ResourceLinks.h).
set (VANDREL_WEBSITE "" CACHE STRING "Address of the web site the settings menu links to, such as https://example.com (empty: the built-in one)")
set (VANDREL_FILE_HOST "" CACHE STRING "Address of the host of the manual the settings menu links to (empty: the built-in one)")
foreach (address IN ITEMS VANDREL_WEBSITE VANDREL_FILE_HOST)
    if (NOT "${${address}}" STREQUAL "")
        target_compile_definitions (Vandrel PUBLIC "${address}=\"${${address}}\"")
    endif()
endforeach()

# No juce_audio_utils: it and the audio devices it brings serve stand-alone
# apps, and each costs a compile of its own in every build tree.
target_link_libraries (Vandrel
    PRIVATE
        juce::juce_audio_processors
        juce::juce_dsp
    PUBLIC
        vandrel_juce_options
        vandrel_platform_libs
        juce::juce_recommended_config_flags
        juce::juce_recommended_warning_flags)

# Tests and benchmarks compile against the plug-in's shared code without
# compiling the JUCE modules again: they take its include folders and defines.
add_library (vandrel_shared_code INTERFACE)
target_link_libraries (vandrel_shared_code INTERFACE Vandrel)
target_include_directories (vandrel_shared_code INTERFACE
    $<TARGET_PROPERTY:Vandrel,INCLUDE_DIRECTORIES>)
target_compile_definitions (vandrel_shared_code INTERFACE
    $<TARGET_PROPERTY:Vandrel,COMPILE_DEFINITIONS>)

include (cmake/FactoryLibrary.cmake)

set (VANDREL_VST3_OUT "${CMAKE_BINARY_DIR}/Vandrel_artefacts/$<CONFIG>/VST3/Vandrel 2.vst3")
set (VANDREL_VST2_OUT "${CMAKE_BINARY_DIR}/Vandrel_artefacts/$<CONFIG>/VST")

if (CMAKE_SIZEOF_VOID_P EQUAL 8)
    target_compile_options (Vandrel_VST3 PRIVATE -include "${CMAKE_SOURCE_DIR}/kelo/platform/Vst3VersionX64.h")
endif()

if (WIN32)
    # Windows hosts list VST2 modules by file name: "Vandrel 2.dll", not "libVandrel 2.dll".
    set_target_properties (Vandrel_VST PROPERTIES PREFIX "")
    if (CMAKE_SIZEOF_VOID_P EQUAL 4)
        target_sources (Vandrel_VST PRIVATE "${CMAKE_SOURCE_DIR}/cmake/windows/vst2-x86.def")
    endif()
endif()
