// What hosts show of the parameters: texts with units from the editor's
// formatting, typed texts read back, steps, lists, switches and short names.
#include "VandrelFixture.h"
#include "Source/HostParameterTexts.h"
#include "kelo/HostParameter.h"
#include <set>

namespace host_parameter_texts_test
{

namespace
{
struct TextCase
{
    const char* id;
    float plain;
    const char* text;
};

// Rounding affects the choice of unit: 999.96 Hz reads "1.00 kHz", not 1000 Hz. The bottom of Gain
// is "-inf", 0.01 on FlRatfS is "OFF", and BcRatioS counts downwards, so 0 reads "100".
const TextCase textCases[] {
    { "Amount", 42.4f, "42%" },
    { "Mix", 74.5f, "75%" },
    { "Gain", -60.0f, "-inf" },
    { "Gain", -12.2f, "-12dB" },
    { "Gain", 3.4f, "+3dB" },
    { "Byp", 1.0f, "On" },
    { "Sequencer1_4", 0.0f, "Off" },
    { "EVFattack", 50.0f, "205 ms" },
    { "LFOModeWave", 3.0f, "RND" },
    { "LFOModeLength", 1.0f, "1.00 Hz" },
    { "LFOModeLengthSync", 11.0f, "1/4" },
    { "OutDynS", 10.0f, "10%" },
    { "F24Typ", 2.0f, "Bandpass" },
    { "F24Enbl", 0.0f, "Off" },
    { "F24CutS", 1500.0f, "1.50 kHz" },
    { "F24CutE", 999.96f, "1.00 kHz" },
    { "F24ResC", 0.707f, "0.71" },
    { "DelTfS", 0.25f, "250 ms" },
    { "DelTfE", 1.5f, "1.5 s" },
    { "DelTsS", 8.0f, "1/4" },
    { "DelToneC", -37.0f, "-37%" },
    { "FlRatfS", 0.01f, "OFF" },
    { "FlRatfE", 1.3f, "1.30 Hz" },
    { "ShPitchS", 12.0f, "12.0 st" },
    { "UtGainS", -6.0f, "-6.00 dB" },
    { "SCompThr", -30.0f, "-30.0 dB" },
    { "BcRatioS", 0.0f, "100" },
    { "VerPitch", 0.0f, "2" },
    { "WarpAmountS", 50.0f, "50%" },
};

struct TypedCase
{
    const char* id;
    const char* typed;
    float plain;
};

// Reading ignores case and outer spaces, scales by the unit (1.5 kHz is 1500, 250 ms is 0.25 s)
// and clamps to the range, so 100 kHz ends at 22000. Even 1e40, too large for a float, clamps. A
// list accepts an entry's name or its index, and BcRatioS turns back as 100 - 25 = 75.
const TypedCase typedCases[] {
    { "F24Typ", "bandpass", 2.0f },
    { "F24Typ", "3", 3.0f },
    { "F24Enbl", "off", 0.0f },
    { "Byp", "On", 1.0f },
    { "F24CutS", "1.5 kHz", 1500.0f },
    { "F24CutS", "440", 440.0f },
    { "F24CutS", "100 kHz", 22000.0f },
    { "F24CutS", "1e40", 22000.0f },
    { "F24CutS", "-1e40 Hz", 10.0f },
    { "DelTfS", "250 ms", 0.25f },
    { "DelTfS", "1.5 s", 1.5f },
    { "Gain", "-inf", -60.0f },
    { "Gain", "+3dB", 3.0f },
    { "Gain", "-6 dB", -6.0f },
    { "Mix", "50%", 50.0f },
    { "Mix", " 20 ", 20.0f },
    { "FlRatfS", "OFF", 0.09f },
    { "EVFattack", "205 ms", 50.0f },
    { "DelTsS", "1/8D", 7.0f },
    { "BcRatioS", "25", 75.0f },
    { "SCompThr", "-30 dB", -30.0f },
};

// None of these gives a usable cutoff. "1e999" overflows a double at once, "1e308 kHz" does so
// after the factor of 1000, and "-inf" is a text Gain accepts but a cutoff does not.
const char* const unreadable[] { "", "loud", "Hz", "--3", "nan", "inf", "-inf", "1e999", "1e308 kHz", "\xe2\x88\x9e" };

// Throws with the id as its message, because GoogleTest's ASSERT macros need a void function and
// this one returns a reference.
kelo::HostParameter& hostParameter (VandrelFixture& f, const juce::String& id)
{
    auto* p = dynamic_cast<kelo::HostParameter*> (&f.param (id));
    if (p == nullptr)
        throw std::runtime_error (id.toStdString());
    return *p;
}
} // namespace

TEST_F (VandrelFixture, HostTextsCarryTheirUnitsAndNames)
{
    for (const auto& c : textCases)
    {
        auto& p = param (c.id);
        EXPECT_EQ (p.getText (p.convertTo0to1 (c.plain), 128), juce::String (c.text)) << c.id << " " << c.plain;
    }
}

TEST_F (VandrelFixture, TypedTextsReadBackAndUnreadableOnesChangeNothing)
{
    for (const auto& c : typedCases)
    {
        auto& p = param (c.id);
        // The tolerance grows with the value, to 0.22 at 22000; the fixed 1e-6 covers expected
        // values of 0.
        EXPECT_NEAR (p.convertFrom0to1 (p.getValueForText (c.typed)), c.plain, std::abs (c.plain) * 1.0e-5f + 1.0e-6f)
            << c.id << " \"" << c.typed << "\"";
    }

    auto& cutoff = param ("F24CutS");
    // A position away from both ends, so that falling back to 0 or 1 on an unreadable text would
    // be noticed.
    cutoff.setValueNotifyingHost (0.3f);
    // fromUTF8() is needed because the last entry is not plain ASCII.
    for (auto* text : unreadable)
        EXPECT_EQ (cutoff.getValueForText (juce::String::fromUTF8 (text)), cutoff.getValue()) << "\"" << text << "\"";
}

TEST_F (VandrelFixture, EveryHostTextReadsBackToItself)
{
    // Text to value and back gives the same text, at the ends, between steps and at odd spots.
    const float positions[] { 0.0f, 0.001f, 0.13f, 0.25f, 0.4999f, 0.5f, 0.77f, 0.999f, 1.0f };
    for (auto* parameter : processor.getParameters())
        for (auto n : positions)
        {
            // Texts are rounded, so the value may move on the way back, but the text must not. Mix
            // at 74.5 reads "75%", which reads back as 75 and again gives "75%".
            const auto text = parameter->getText (n, 128);
            ASSERT_TRUE (text.isNotEmpty()) << parameter->getName (128) << " at " << n;
            EXPECT_EQ (parameter->getText (parameter->getValueForText (text), 128), text) << parameter->getName (128) << " at " << n;
        }
}

TEST_F (VandrelFixture, SwitchesAndChoicesAreSteppedWithTheirNormalisedValues)
{
    int toggles = 0, lists = 0, stepped = 0;
    for (auto* parameter : processor.getParameters())
    {
        // Needs every parameter in the host list to be a kelo::HostParameter, as the result is
        // dereferenced at once.
        auto& p = *dynamic_cast<kelo::HostParameter*> (parameter);
        const auto& range = p.getNormalisableRange();
        const auto kind = p.getKind();
        toggles += kind == kelo::ParameterKind::toggle;
        lists += kind == kelo::ParameterKind::list;
        stepped += kind == kelo::ParameterKind::stepped;

        // Every range with an interval is stepped, and only those.
        EXPECT_EQ (p.isDiscrete(), range.interval > 0.0f) << p.getName (128);
        EXPECT_EQ (p.isBoolean(), kind == kelo::ParameterKind::toggle) << p.getName (128);
        EXPECT_EQ (p.getAllValueStrings().isEmpty(), kind != kelo::ParameterKind::list) << p.getName (128);

        // Step i of a host's stepCount is the normalised value i / stepCount, as before.
        if (p.isDiscrete())
        {
            // Called through the base class, where getNumSteps() is public whatever access a
            // subclass gives its override.
            const auto steps = static_cast<juce::AudioProcessorParameter&> (p).getNumSteps();
            // There is one gap fewer than there are steps: the four entries of F24Typ sit at 0,
            // 1/3, 2/3 and 1.
            for (int i = 0; i < steps; ++i)
                EXPECT_EQ (p.convertTo0to1 (range.start + (float) i * range.interval), (float) i / (float) (steps - 1)) << p.getName (128);
        }
    }
    // Totals over the globals and all effects. Adding or removing a parameter, or giving one
    // another kind, changes them, so update them together.
    EXPECT_EQ (toggles, 60);
    EXPECT_EQ (lists, 44);
    EXPECT_EQ (stepped, 22);

    EXPECT_EQ (hostParameter (*this, "F24Typ").getAllValueStrings(), juce::StringArray ({ "Lo-Pass", "Hi-Pass", "Bandpass", "Notch" }));
    EXPECT_EQ (hostParameter (*this, "F24Enbl").getKind(), kelo::ParameterKind::toggle);
    // TonPitS moves in intervals but has no named values, which makes it stepped and not a list.
    EXPECT_EQ (hostParameter (*this, "TonPitS").getKind(), kelo::ParameterKind::stepped);
    EXPECT_EQ (hostParameter (*this, "F24CutS").getKind(), kelo::ParameterKind::continuous);
}

TEST_F (VandrelFixture, ShortNamesAreUniqueWithinWhatHostsShow)
{
    // One set for each name length, as names have to differ among those cut to the same length.
    // insert() reports false in second when a name is already there.
    std::set<juce::String> full, vst2, vst3Short;
    for (auto* parameter : processor.getParameters())
    {
        const auto name = parameter->getName (1024);
        EXPECT_TRUE (full.insert (name).second) << name << " twice";
        for (auto [length, names] : { std::pair<int, std::set<juce::String>*> { HostParameterTexts::longNameLength, &vst2 },
                                      { HostParameterTexts::shortNameLength, &vst3Short } })
        {
            const auto cut = parameter->getName (length);
            EXPECT_LE (cut.length(), length) << name;
            EXPECT_TRUE (cut.isNotEmpty()) << name;
            EXPECT_TRUE (names->insert (cut).second) << name << " shares \"" << cut << "\"";
        }
    }
    // The full names stay as they were.
    EXPECT_EQ (param ("RevLkBackTfS").getName (1024), "Reverser Look Back Time Free Start");
    // The full name has 34 characters. Dropping "Time" makes it fit, where cutting off the end
    // would damage the word that tells Start from End.
    EXPECT_EQ (param ("RevLkBackTfS").getName (32), "Reverser Look Back Free Start");
    EXPECT_EQ (param ("F24CutS").getName (8), "F2 CutS");
    EXPECT_EQ (param ("Amount").getName (8), "1 Macro");
    EXPECT_EQ (param ("Amount").getName (32), "1. MACRO CONTROL");
}

TEST (HostParameterTexts, NamesFromTheirWords)
{
    // Words are shortened when the name is too long: 36 characters become 31 with "Freq", while
    // the 22 of the next name stay as they are.
    EXPECT_EQ (HostParameterTexts::longName ("Mod Filter LFO Frequency Free Static"), "Mod Filter LFO Freq Free Static");
    EXPECT_EQ (HostParameterTexts::longName ("Filter 24 Cutoff Start"), "Filter 24 Cutoff Start");
    EXPECT_EQ (HostParameterTexts::shortName ("Filter 24 Enable"), "F2 On");
    // The final Start or End shrinks to S or E and joins the word before it, so this name fits
    // into 8 characters and still differs from its Start partner.
    EXPECT_EQ (HostParameterTexts::shortName ("Delay Feedback End"), "Dl FdbkE");
    EXPECT_EQ (HostParameterTexts::shortName ("Gate 1/16"), "Gate1/16");
    // With this many words just the length limit is checked, not the wording.
    EXPECT_LE (HostParameterTexts::shortName ("A Name Of Very Many Words Indeed Start").length(), HostParameterTexts::shortNameLength);
}

} // namespace host_parameter_texts_test
