#pragma once

#include <JuceHeader.h>

/** The product's name and its files on disk: the folders below the common
    application-data folder and the fixed files in them. The processor, the
    editor and the preset library all use them, so they sit below all three. */
namespace Vandrel2
{

inline const juce::String productName { "Vandrel 2" };

//==============================================================================
/** Folders below the common application-data folder, computed on each call so
    that tests can redirect the root (kelo::platform). */
juce::File getPresetsFolder();
juce::File getSettingsFolder();

inline const juce::String initPresetName { "00 INIT.kelo" };
inline const juce::String wavetablesName { "wavetables.kelo" };
inline const juce::String presetExtension { ".kelo" };
inline const juce::String packArchiveExtension { ".zkelo" };
/** The settings folder's file that the deferred start-up check compares with. */
inline const juce::String wrongRecName { "wrongRec.kelo" };
/** A preset holds a few hundred kB at most; anything far larger is not one,
    and reading it whole could exhaust the host's memory. */
inline constexpr juce::int64 maxPresetFileBytes = 8 * 1024 * 1024;

juce::File getInitPresetFile();

/** The six factory pack folders, in their fixed order. */
juce::Array<juce::File> getFactoryPackFolders();

// Names inside the settings folder.
inline const juce::String genericImagesFolder { "generic" };
inline const juce::String customTagsFolder { "custom_tags" };
inline const juce::String customImagesFolder { "custom" };
inline const juce::String customMarkersFolder { "custom_mpe" };
inline const juce::String imageCounterFile { "img.kelo" };
inline const juce::String migrationMarkerFile { "migr.kelo" };
/** What the factory library installed: each file, at which version, with its content hash. */
inline const juce::String factoryRecordFile { "factory.kelo" };
inline const juce::String mpeMarkerFile { "mpe.kelo" };
inline const juce::String thumbnailsFolder { "thumbnails" };
inline const juce::String helpTourFlagFile { "quick.kelo" };
inline const juce::String settingsFile { "defaultSettings.kelo" };

} // namespace Vandrel2
