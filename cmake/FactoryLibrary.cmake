# The factory library: the preset tables of resources/factory, turned at build
# time by tools/factory (a console program on the plug-in's shared code) into
# one archive of presets, tag files and pack images, which the modules embed.
# Nothing generated is committed.
#
# vandrel_factory_library is an INTERFACE target: linking it compiles the small
# source that hands the embedded archive to the shared code into the consumer
# (the two modules, the factory tests), so the shared code itself, which the
# generator links, never depends on the generator's output.

set (VANDREL_FACTORY_DIR "${CMAKE_BINARY_DIR}/resources/factory")
set (VANDREL_FACTORY_ARCHIVE "${VANDREL_FACTORY_DIR}/factory-library.zip")
set (VANDREL_FACTORY_REFERENCE "${VANDREL_FACTORY_DIR}/parameters.txt")
file (MAKE_DIRECTORY "${VANDREL_FACTORY_DIR}")

file (GLOB VANDREL_FACTORY_TABLES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/factory/*.txt")
list (SORT VANDREL_FACTORY_TABLES)

# The generator runs the processor, so it must run on the build machine: a cross
# or 32-bit tree takes the archive a native tree made (VANDREL_FACTORY_ARCHIVE_IN),
# or carries none. A native tree given one takes it too: the sanitizer trees,
# whose generator would run the whole library through the sanitizers.
set (VANDREL_FACTORY_ARCHIVE_IN "" CACHE FILEPATH "A factory-library.zip made by a native build, for cross, 32-bit and sanitizer builds")
vandrel_make_stand_ins ("${VANDREL_FACTORY_DIR}/stand-ins.stamp" "${VANDREL_FACTORY_ARCHIVE}")

if (VANDREL_FACTORY_ARCHIVE_IN STREQUAL "" AND NOT (CMAKE_CROSSCOMPILING OR NOT CMAKE_SIZEOF_VOID_P EQUAL 8))
    file (GLOB VANDREL_FACTORY_GENERATOR_SOURCES CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tools/factory/*.cpp")
    add_executable (vandrel_factory_presets ${VANDREL_FACTORY_GENERATOR_SOURCES})
    target_link_libraries (vandrel_factory_presets PRIVATE vandrel_shared_code)

    # A bad row fails here, naming the table file, line and preset.
    add_custom_command (OUTPUT "${VANDREL_FACTORY_ARCHIVE}" "${VANDREL_FACTORY_REFERENCE}"
        COMMAND vandrel_factory_presets --out "${VANDREL_FACTORY_ARCHIVE}" --list "${VANDREL_FACTORY_REFERENCE}" ${VANDREL_FACTORY_TABLES}
        DEPENDS vandrel_factory_presets ${VANDREL_FACTORY_TABLES} "${VANDREL_FACTORY_DIR}/stand-ins.stamp"
        COMMENT "Making the factory presets from their tables"
        VERBATIM)
elseif (NOT VANDREL_FACTORY_ARCHIVE_IN STREQUAL "")
    add_custom_command (OUTPUT "${VANDREL_FACTORY_ARCHIVE}"
        COMMAND "${CMAKE_COMMAND}" -E copy "${VANDREL_FACTORY_ARCHIVE_IN}" "${VANDREL_FACTORY_ARCHIVE}"
        DEPENDS "${VANDREL_FACTORY_ARCHIVE_IN}"
        COMMENT "Taking the factory library of the native build"
        VERBATIM)
else()
    message (STATUS "No VANDREL_FACTORY_ARCHIVE_IN: these modules carry no factory library")
    add_custom_command (OUTPUT "${VANDREL_FACTORY_ARCHIVE}"
        COMMAND "${CMAKE_COMMAND}" -E touch "${VANDREL_FACTORY_ARCHIVE}"
        VERBATIM)
endif()
add_custom_target (vandrel_factory_archive DEPENDS "${VANDREL_FACTORY_ARCHIVE}")

juce_add_binary_data (VandrelFactoryData
    NAMESPACE FactoryBinaryData
    HEADER_NAME FactoryBinaryData.h
    SOURCES "${VANDREL_FACTORY_ARCHIVE}")
add_custom_command (OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_VandrelFactoryData/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS "${VANDREL_FACTORY_ARCHIVE}")
add_dependencies (VandrelFactoryData vandrel_factory_archive)
set_target_properties (VandrelFactoryData PROPERTIES POSITION_INDEPENDENT_CODE TRUE)

add_library (vandrel_factory_library INTERFACE)
target_sources (vandrel_factory_library INTERFACE "${CMAKE_SOURCE_DIR}/Source/carried/FactoryLibraryData.cpp")
target_link_libraries (vandrel_factory_library INTERFACE VandrelFactoryData)

target_link_libraries (Vandrel_VST3 PRIVATE vandrel_factory_library)
target_link_libraries (Vandrel_VST PRIVATE vandrel_factory_library)
