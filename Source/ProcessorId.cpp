/*
 * Maps an effect id to its processor object, its texts and its card picture. The catalogue is
 * indexed directly by id, so its rows must stand in the order of the ids. Lookups by id test the
 * range first and return a fallback outside it. The short code is also the stem of parameter ids
 * such as PanEnbl, which ties saved states to this table. getPresetRelativePath stands apart: it
 * shortens a preset path to the form kept in the state.
 */
#include "ProcessorId.h"
#include "Source/main/VPan.h"
#include "Source/main/VBitcrusher.h"
#include "Source/main/VChorus.h"
#include "Source/main/VDelay.h"
#include "Source/main/VDistortion.h"
#include "Source/main/VFilter.h"
#include "Source/main/VFlanger.h"
#include "Source/main/VNoise.h"
#include "Source/main/VTone.h"
#include "Source/main/VCompressor.h"
#include "Source/main/VPhaser.h"
#include "Source/main/VShifter.h"
#include "Source/main/VPump.h"
#include "Source/main/VReverb.h"
#include "Source/main/VWide.h"
#include "Source/main/VTremolo.h"
#include "Source/main/VUtility.h"
#include "Source/main/VRetroVerb.h"
#include "Source/main/VSimpleCompressor.h"
#include "Source/main/VWarp.h"
#include "Source/main/VShifterPlus.h"
#include "Source/main/VReverser.h"
#include "Source/main/VRepeater.h"
#include "Source/main/VSpeakerEmulation.h"
#include "Source/main/VVintageChorus.h"
#include "Source/main/VEq.h"
#include "Source/main/VModulatedFilterBank.h"
#include <iterator>

namespace
{
struct CatalogueEntry
{
    // Starts the enable parameter's id and selects the rule in matchesEffectCode, so changing a
    // code also changes which saved entries belong to the effect.
    const char* code;
    // createModuleState builds its root element's name from this text. It removes spaces and
    // replaces the plus sign; other characters must be ones an XML name allows.
    const char* name;
    const char* icon;
    // Runs from 1 to numPictureFamilies, and several effects may share a family.
    int picture;
};

constexpr CatalogueEntry catalogue[] = {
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

// Compares only the number of rows. Two swapped rows would still compile and give each effect the
// other's code, name and picture, so a new row has to go at the position of its id.
static_assert (std::size (catalogue) == NumProcessorIds, "one entry per effect, in id order");

/** Every effect has a card picture, and every picture family serves an effect. */
constexpr bool picturesMatchTheFamilies()
{
    for (const auto& entry : catalogue)
        if (entry.picture < 1 || entry.picture > numPictureFamilies)
            return false;

    // The reverse test: a family that no effect uses fails as well. The rows use 1 to 13 without a
    // gap, so both tests pass only while numPictureFamilies is 13.
    for (int family = 1; family <= numPictureFamilies; ++family)
    {
        bool used = false;
        for (const auto& entry : catalogue)
            used = used || entry.picture == family;
        if (! used)
            return false;
    }
    return true;
}
static_assert (picturesMatchTheFamilies(), "the card pictures are drawn for numPictureFamilies families");

// The upper bound is excluded: the 28 rows make 0 to 27 the valid ids.
bool isValidId (int id) noexcept { return id >= 0 && id < NumProcessorIds; }
} // namespace

// The caller owns the new object, and an id without a case gives null. The static_asserts do not
// cover this switch, so a new effect needs a case here as well as a row in the catalogue.
std::unique_ptr<VProcessor> createProcessor (int id)
{
    switch (id)
    {
        case Pan: return std::make_unique<VPan>();
        case Bitcrusher: return std::make_unique<VBitcrusher>();
        case Chorus: return std::make_unique<VChorus>();
        case Delay: return std::make_unique<VDelay>();
        case Distortion: return std::make_unique<VDistortion>();
        case Filter12: return std::make_unique<VFilter12>();
        case Filter24: return std::make_unique<VFilter24>();
        case Flanger: return std::make_unique<VFlanger>();
        case Noise: return std::make_unique<VNoise>();
        case Tone: return std::make_unique<VTone>();
        case Compressor: return std::make_unique<VCompressor>();
        case Phaser: return std::make_unique<VPhaser>();
        case Shifter: return std::make_unique<VShifter>();
        case Pump: return std::make_unique<VPump>();
        case Reverb: return std::make_unique<VReverb>();
        case Wide: return std::make_unique<VWide>();
        case Tremolo: return std::make_unique<VTremolo>();
        case Utility: return std::make_unique<VUtility>();
        case RetroVerb: return std::make_unique<VRetroVerb>();
        case SimpleCompressor: return std::make_unique<VSimpleCompressor>();
        case Warp: return std::make_unique<VWarp>();
        case ShifterPlus: return std::make_unique<VShifterPlus>();
        case Reverser: return std::make_unique<VReverser>();
        case Repeater: return std::make_unique<VRepeater>();
        case SpeakerEmulation: return std::make_unique<VSpeakerEmulation>();
        case VintageChorus: return std::make_unique<VVintageChorus>();
        case Eq: return std::make_unique<VEq>();
        case ModulatedFilterBank: return std::make_unique<VModulatedFilterBank>();
        default: return {};
    }
}

juce::String getShortCode (int id)   { return isValidId (id) ? juce::String (catalogue[id].code) : juce::String(); }
juce::String getDisplayName (int id) { return isValidId (id) ? juce::String (catalogue[id].name) : juce::String(); }
// Pan gives PanEnbl. An id out of range has an empty code, so the result is then the bare Enbl and
// not an empty string.
juce::String getEnableParameterId (int id) { return getShortCode (id) + "Enbl"; }
juce::String getCardIconName (int id) { return isValidId (id) ? juce::String (catalogue[id].icon) : juce::String ("Clear"); }
// The fallback 0 lies below the first family, so it cannot be mistaken for an effect's picture.
int getPictureFamily (int id)         { return isValidId (id) ? catalogue[id].picture : 0; }

int getProcessorIdFromShortCode (const juce::String& text)
{
    for (int id = 0; id < NumProcessorIds; ++id)
        if (text.startsWith (catalogue[id].code))
            return id;

    return NoProcessor;
}

// Keeps only the file name and the folder directly above it: with / as separator,
// /Presets/Pack/Bass gives Pack/Bass. Folders of the same name in different places therefore give
// the same text.
juce::String getPresetRelativePath (const juce::String& path)
{
    const auto separator = juce::File::getSeparatorString();
    const auto file = path.fromLastOccurrenceOf (separator, false, false);
    auto parent = path.upToLastOccurrenceOf (separator, false, false);
    if (! path.contains (separator))
        parent = path;
    else if (parent.isEmpty())
        parent = separator;

    // Joined with / on every platform, although the path is split at the platform's own separator,
    // so the stored text has the same form on Windows and macOS.
    return parent.fromLastOccurrenceOf (separator, false, false) + "/" + file;
}
