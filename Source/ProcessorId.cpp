#include "ProcessorId.h"
#include "Source/main/PassThroughEffect.h"

namespace
{
struct CatalogueEntry
{
    const char* code;
    const char* name;
    const char* icon;
    int picture;
};

constexpr CatalogueEntry catalogue[NumProcessorIds] = {
    { "Pan", "Autopan", "Autopan", 4 },
    { "Bc", "Bitcrusher", "Bitcrush", 2 },
    { "Ch", "Digital Chorus", "DigitalChorus", 3 },
    { "Del", "Delay", "Delay", 3 },
    { "Dst", "Distortion", "Dist", 6 },
    { "F12", "Filter 12", "Filter12", 5 },
    { "F24", "Filter 24", "Filter24", 5 },
    { "Fl", "Flanger", "Flanger", 3 },
    { "Noi", "Noise", "Noise", 5 },
    { "Ton", "OSC", "OSC", 5 },
    { "Ott", "OTT", "OTT", 7 },
    { "Pha", "Phaser", "Phaser", 3 },
    { "Sh", "Pitch", "Pitch", 3 },
    { "Pu", "Pump", "Pump", 8 },
    { "Rev", "Reverb", "Reverb", 9 },
    { "Wid", "Spread", "Spread", 1 },
    { "Tre", "Tremolo", "Tremolo", 4 },
    { "Ut", "Utility", "Utility", 7 },
    { "Rve", "Retro Reverb", "RetroReverb", 10 },
    { "Sco", "Comp", "Comp", 7 },
    { "Wrp", "Warp", "Warp", 11 },
    { "ShP", "Pitch+", "PitchPlus", 12 },
    { "Ver", "Reverser", "Reverser", 13 },
    { "Rep", "Loop", "Loop", 2 },
    { "SpEm", "Speaker", "Speaker", 3 },
    { "ViCh", "Analog Chorus", "Analog_Chorus", 3 },
    { "Eq", "EQ", "EQ", 7 },
    { "MFiltBnk", "Mod Filter", "ModFiltr", 3 },
};

bool isValidId (int id) noexcept { return id >= 0 && id < NumProcessorIds; }
} // namespace

std::unique_ptr<VProcessor> createProcessor (int id)
{
    if (! isValidId (id))
        return {};

    // Until an effect's own class exists it passes audio through untouched.
    return std::make_unique<PassThroughEffect>();
}

juce::String getShortCode (int id)   { return isValidId (id) ? juce::String (catalogue[id].code) : juce::String(); }
juce::String getDisplayName (int id) { return isValidId (id) ? juce::String (catalogue[id].name) : juce::String(); }
juce::String getEnableParameterId (int id) { return getShortCode (id) + "Enbl"; }
juce::String getCardIconName (int id) { return isValidId (id) ? juce::String (catalogue[id].icon) : juce::String ("Clear"); }
int getPictureFamily (int id)         { return isValidId (id) ? catalogue[id].picture : 0; }

int getProcessorIdFromShortCode (const juce::String& text)
{
    for (int id = 0; id < NumProcessorIds; ++id)
        if (text.startsWith (catalogue[id].code))
            return id;

    return NoProcessor;
}

juce::String getPresetRelativePath (const juce::String& path)
{
    const auto separator = juce::File::getSeparatorString();
    const auto file = path.fromLastOccurrenceOf (separator, false, false);
    auto parent = path.upToLastOccurrenceOf (separator, false, false);
    if (! path.contains (separator))
        parent = path;
    else if (parent.isEmpty())
        parent = separator;

    return parent.fromLastOccurrenceOf (separator, false, false) + "/" + file;
}
