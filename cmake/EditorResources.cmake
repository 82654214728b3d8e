# The editor's embedded art: the hand-written SVG icons of resources/icons, the
# pictures our generator (tools/EditorArtGenerator.cpp) draws into the build
# tree at build time, and the two typefaces of Debian's fonts-inter package.
# Nothing generated is committed. Included from Resources.cmake, whose host
# compiler it shares in cross and 32-bit builds.

set (VANDREL_EDITOR_ART_DIR "${CMAKE_BINARY_DIR}/resources/editor")
set (VANDREL_EDITOR_ART_GENERATOR_SOURCE "${CMAKE_SOURCE_DIR}/tools/EditorArtGenerator.cpp")
file (MAKE_DIRECTORY "${VANDREL_EDITOR_ART_DIR}")

# The fonts are read from the build machine's package, also when the target is
# Windows: these are plain host paths, outside any find root.
set (VANDREL_INTER_FONT_DIR "/usr/share/fonts/opentype/inter" CACHE PATH "Folder of Inter-Medium.otf and Inter-Regular.otf")
set (VANDREL_INTER_LICENCE "/usr/share/doc/fonts-inter/copyright" CACHE FILEPATH "Licence text of the Inter typefaces")
set (VANDREL_EDITOR_FONTS "${VANDREL_INTER_FONT_DIR}/Inter-Medium.otf" "${VANDREL_INTER_FONT_DIR}/Inter-Regular.otf")
foreach (font IN LISTS VANDREL_EDITOR_FONTS ITEMS "${VANDREL_INTER_LICENCE}")
    if (NOT EXISTS "${font}")
        message (FATAL_ERROR "${font} is missing: install Debian's fonts-inter (scripts/setup.sh does)")
    endif()
endforeach()

# Like the speaker generator: built by the build machine's compiler when the
# target is another machine, against the build machine's zlib and FreeType
# (the help pages set their text with it).
if (CMAKE_CROSSCOMPILING OR NOT CMAKE_SIZEOF_VOID_P EQUAL 8)
    set (VANDREL_HOST_FREETYPE_INCLUDE "/usr/include/freetype2" CACHE PATH "The build machine's FreeType headers, for the editor art generator")
    set (VANDREL_EDITOR_ART_GENERATOR "${CMAKE_BINARY_DIR}/host-tools/vandrel_editor_art")
    add_custom_command (OUTPUT "${VANDREL_EDITOR_ART_GENERATOR}"
        COMMAND "${VANDREL_HOST_CXX}" -std=c++17 -O2 "-I${VANDREL_HOST_FREETYPE_INCLUDE}" -o "${VANDREL_EDITOR_ART_GENERATOR}" "${VANDREL_EDITOR_ART_GENERATOR_SOURCE}" -lz -lfreetype
        DEPENDS "${VANDREL_EDITOR_ART_GENERATOR_SOURCE}" "${CMAKE_SOURCE_DIR}/Source/EffectCatalogue.h" "${CMAKE_SOURCE_DIR}/Source/ui/ArtSurfaces.h"
        COMMENT "Building the editor art generator for the build machine"
        VERBATIM)
    add_custom_target (vandrel_editor_art DEPENDS "${VANDREL_EDITOR_ART_GENERATOR}")
else()
    find_package (ZLIB REQUIRED)
    find_package (Freetype REQUIRED)
    add_executable (vandrel_editor_art "${VANDREL_EDITOR_ART_GENERATOR_SOURCE}")
    target_link_libraries (vandrel_editor_art PRIVATE ZLIB::ZLIB Freetype::Freetype juce::juce_recommended_warning_flags juce::juce_recommended_config_flags)
    vandrel_plain_build_tool (vandrel_editor_art)
    set (VANDREL_EDITOR_ART_GENERATOR "$<TARGET_FILE:vandrel_editor_art>")
endif()

set (VANDREL_EDITOR_PICTURES)
# The macro knob's frames, one file each: an editor decodes only those it shows.
foreach (theme IN ITEMS dark light)
    foreach (frame RANGE 0 127)
        string (LENGTH "${frame}" digits)
        if (digits EQUAL 1)
            set (frame "00${frame}")
        elseif (digits EQUAL 2)
            set (frame "0${frame}")
        endif()
        list (APPEND VANDREL_EDITOR_PICTURES "${VANDREL_EDITOR_ART_DIR}/macro-knob-${theme}-${frame}.png")
    endforeach()
endforeach()
foreach (name IN ITEMS background-dark background-light
                       effect-icons-light effect-icons-lit effect-icons-dark
                       mode-follower-dark mode-follower-light mode-lfo-dark mode-lfo-light mode-sequencer-dark mode-sequencer-light)
    list (APPEND VANDREL_EDITOR_PICTURES "${VANDREL_EDITOR_ART_DIR}/${name}.png")
endforeach()

# Empty stand-ins until the generator has run, as for the speaker impulses.
set (VANDREL_EDITOR_ART_STAMP "${VANDREL_EDITOR_ART_DIR}/stand-ins.stamp")
vandrel_make_stand_ins ("${VANDREL_EDITOR_ART_STAMP}" ${VANDREL_EDITOR_PICTURES})

add_custom_command (OUTPUT ${VANDREL_EDITOR_PICTURES}
    COMMAND "${VANDREL_EDITOR_ART_GENERATOR}" "${VANDREL_EDITOR_ART_DIR}"
    DEPENDS vandrel_editor_art "${VANDREL_EDITOR_ART_GENERATOR}" "${VANDREL_EDITOR_ART_STAMP}"
    COMMENT "Drawing the editor's film strips and backgrounds"
    VERBATIM)

# The help tour's seven pages, in a run of their own: their text is set in the
# embedded typefaces, so they follow the font files too.
set (VANDREL_HELP_PAGES)
foreach (page RANGE 1 7)
    list (APPEND VANDREL_HELP_PAGES "${VANDREL_EDITOR_ART_DIR}/help-page-${page}.png")
endforeach()
set (VANDREL_HELP_PAGES_STAMP "${VANDREL_EDITOR_ART_DIR}/help-stand-ins.stamp")
vandrel_make_stand_ins ("${VANDREL_HELP_PAGES_STAMP}" ${VANDREL_HELP_PAGES})
add_custom_command (OUTPUT ${VANDREL_HELP_PAGES}
    COMMAND "${VANDREL_EDITOR_ART_GENERATOR}" --help-pages "${VANDREL_EDITOR_ART_DIR}" ${VANDREL_EDITOR_FONTS}
    DEPENDS vandrel_editor_art "${VANDREL_EDITOR_ART_GENERATOR}" "${VANDREL_HELP_PAGES_STAMP}" ${VANDREL_EDITOR_FONTS}
    COMMENT "Drawing the help tour's pages"
    VERBATIM)
list (APPEND VANDREL_EDITOR_PICTURES ${VANDREL_HELP_PAGES})

# The effect cards' pictures, one per picture family (as many as the
# catalogue names) and the empty card's, in both themes, in a run of their own.
set (catalogueHeader "${CMAKE_SOURCE_DIR}/Source/EffectCatalogue.h")
file (STRINGS "${catalogueHeader}" familyCount REGEX "numPictureFamilies = [0-9]+;")
string (REGEX MATCH "[0-9]+" familyCount "${familyCount}")
if (NOT familyCount)
    message (FATAL_ERROR "${catalogueHeader} no longer says numPictureFamilies = N;")
endif()
set_property (DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${catalogueHeader}")
set (VANDREL_CARD_PICTURES)
foreach (theme IN ITEMS dark light)
    list (APPEND VANDREL_CARD_PICTURES "${VANDREL_EDITOR_ART_DIR}/card-empty-${theme}.png")
    foreach (family RANGE 1 ${familyCount})
        list (APPEND VANDREL_CARD_PICTURES "${VANDREL_EDITOR_ART_DIR}/card-${family}-${theme}.png")
    endforeach()
endforeach()
set (VANDREL_CARD_PICTURES_STAMP "${VANDREL_EDITOR_ART_DIR}/card-stand-ins.stamp")
vandrel_make_stand_ins ("${VANDREL_CARD_PICTURES_STAMP}" ${VANDREL_CARD_PICTURES})
add_custom_command (OUTPUT ${VANDREL_CARD_PICTURES}
    COMMAND "${VANDREL_EDITOR_ART_GENERATOR}" --cards "${VANDREL_EDITOR_ART_DIR}"
    DEPENDS vandrel_editor_art "${VANDREL_EDITOR_ART_GENERATOR}" "${VANDREL_CARD_PICTURES_STAMP}"
    COMMENT "Drawing the effect cards' pictures"
    VERBATIM)
list (APPEND VANDREL_EDITOR_PICTURES ${VANDREL_CARD_PICTURES})

add_custom_target (vandrel_editor_art_files DEPENDS ${VANDREL_EDITOR_PICTURES})

file (GLOB VANDREL_EDITOR_SVGS CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/resources/icons/*.svg")
list (SORT VANDREL_EDITOR_SVGS)
set (VANDREL_EDITOR_RESOURCES ${VANDREL_EDITOR_SVGS} ${VANDREL_EDITOR_PICTURES} ${VANDREL_EDITOR_FONTS})

juce_add_binary_data (VandrelEditorResources
    NAMESPACE EditorBinaryData
    HEADER_NAME EditorBinaryData.h
    SOURCES ${VANDREL_EDITOR_RESOURCES})

# JUCE's binary-data step only watches its list of files; make it follow their content too.
add_custom_command (OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_VandrelEditorResources/JuceLibraryCode/BinaryData1.cpp"
    APPEND DEPENDS ${VANDREL_EDITOR_RESOURCES})
add_dependencies (VandrelEditorResources vandrel_editor_art_files)

# A hundred generated sources of one array each: compiled in a few batches, they
# do not pay the compiler's start-up a hundred times (about 40 s of CPU per build).
set_target_properties (VandrelEditorResources PROPERTIES POSITION_INDEPENDENT_CODE TRUE UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 32)
target_link_libraries (Vandrel PRIVATE VandrelEditorResources)

# The typefaces' licence travels with the modules: inside the VST3 bundle's
# resources and beside the VST2 module.
set (VANDREL_FONT_LICENCE_NAME "Vandrel 2 font licence.txt")
add_custom_command (TARGET Vandrel_VST3 POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E make_directory "$<TARGET_FILE_DIR:Vandrel_VST3>/../Resources"
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${VANDREL_INTER_LICENCE}" "$<TARGET_FILE_DIR:Vandrel_VST3>/../Resources/${VANDREL_FONT_LICENCE_NAME}"
    VERBATIM)
add_custom_command (TARGET Vandrel_VST POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${VANDREL_INTER_LICENCE}" "$<TARGET_FILE_DIR:Vandrel_VST>/${VANDREL_FONT_LICENCE_NAME}"
    VERBATIM)
