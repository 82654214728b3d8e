#include "PresetArt.h"

namespace PresetManager
{
namespace
{
    /** Art with no files: icons come out empty, fonts the default one. */
    PresetArt noArt()
    {
        return { [] (const juce::String&) { return juce::String(); },
                 [] { return juce::MemoryBlock(); },
                 [] { return juce::MemoryBlock(); } };
    }

    PresetArt& givenArt()
    {
        static PresetArt art = noArt();
        return art;
    }
}

void setPresetArt (PresetArt art)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // A part left empty gives nothing rather than throwing when called.
    const auto none = noArt();
    if (! art.getSvgText)             art.getSvgText = none.getSvgText;
    if (! art.getMediumTypefaceData)  art.getMediumTypefaceData = none.getMediumTypefaceData;
    if (! art.getRegularTypefaceData) art.getRegularTypefaceData = none.getRegularTypefaceData;
    givenArt() = std::move (art);
}

const PresetArt& getPresetArt()
{
    return givenArt();
}

} // namespace PresetManager
