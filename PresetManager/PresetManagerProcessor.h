#pragma once

#include <JuceHeader.h>
#include <memory>

namespace PresetManager
{

/** What the preset bar and browser ask of the processor. Every operation runs
    on the message thread. The processor is never destroyed through this
    interface, so its destructor is protected and not virtual. */
class PresetManagerProcessor
{
public:
    /** Makes the file at the path the current preset without loading it; an empty path does nothing. */
    virtual void setCurrentPreset (juce::String path) = 0;
    /** The current preset as the state records it. */
    virtual juce::File getCurrentPresetFile() = 0;
    /** The pack folders shown in the browser that still exist. */
    virtual juce::Array<juce::File> getSelectedPacks() = 0;
    virtual void setSelectedPacks (juce::Array<juce::File> packs) = 0;
    /** The pack folders as stored, without a look at the disk: the browser keeps
        the ones its listing holds. By default the selected packs. */
    virtual juce::Array<juce::File> getStoredPacks() { return getSelectedPacks(); }
    /** Writes the current sound to the path and applies the written file; false when nothing was written. */
    virtual bool savePreset (juce::String path) = 0;
    /** Fades the output out, applies the file, makes it current and fades back in. Blocks
        the caller. False when the file was not loaded: no fade, and the current preset
        stays what it was, so the file can be chosen again. */
    virtual bool loadPresetWithFade (const juce::File& file) = 0;
    virtual void loadInitPreset() = 0;
    virtual bool presetUsesMpe (const std::unique_ptr<juce::XmlElement>& preset) = 0;
    virtual bool getOptionFlag() = 0;

    const juce::File& getInitFile() const noexcept    { return initFile; }
    /** The first factory preset by name, or none when the "Factory" folder holds
        no preset; the folder is listed at each call (any thread but the audio thread). */
    juce::File getDefaultFile() const;

    //==============================================================================
    /** The pack list as the custom state stores it: full paths joined by " ,,, ",
        each cut to its first 150 characters. */
    static juce::String encodePacks (const juce::Array<juce::File>& packs);
    /** The existing files and folders of a stored pack list, in order. */
    static juce::Array<juce::File> decodePacks (const juce::String& text);
    /** The same paths, whether they exist or not (any thread). */
    static juce::Array<juce::File> decodePackPaths (const juce::String& text);

    static constexpr int maxStoredPathLength = 150;
    static inline const juce::String packSeparator { " ,,, " };

protected:
    PresetManagerProcessor();
    ~PresetManagerProcessor() = default;

private:
    juce::File initFile;
};

} // namespace PresetManager
