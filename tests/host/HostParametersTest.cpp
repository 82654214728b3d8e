// What hosts show of the parameters, through both real modules: texts with
// units that read back to themselves, switches and choices as steps and lists
// with the normalised values they always had, and names unique within what
// each format's hosts show.
#include "BareVst3Host.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"
#include <set>

namespace host_parameters_test
{

using namespace host_test;

namespace
{
/** A parameter, a normalised value, the text hosts show for it. */
struct TextCase
{
    const char* name;
    float value;
    const char* text;
};

const TextCase textCases[] {
    { "2. GLOBAL MIX", 0.5f, "50%" },
    { "3. GLOBAL OUTPUT", 0.0f, "-inf" },
    { "3. GLOBAL OUTPUT", 0.8f, "0dB" },
    { "4. BYPASS", 1.0f, "On" },
    { "Follower Attack", 0.5f, "205 ms" },
    { "LFO Rate Sync", 11.0f / 19.0f, "1/4" },
    { "Filter 24 Type", 2.0f / 3.0f, "Bandpass" },
    { "Filter 24 Enable", 0.445f, "Off" },
    { "Filter 24 Cutoff Start", 1.0f, "22.0 kHz" },
    { "Delay Length Sync Start", 8.0f / 12.0f, "1/4" },
    { "Delay Length Free Start", 0.0f, "10 ms" },
    { "Flanger Rate Free Start", 0.0f, "OFF" },
    { "Pitch Pitch Start", 0.75f, "12.0 st" },
    { "Utility Gain Start", 0.5f, "0.0 dB" },
    { "Comp Threshold", 0.5f, "-30.0 dB" },
    { "Reverser Playback Speed", 0.0f, "2" },
};

/** A parameter, a text a user types, the text the host shows afterwards. */
struct TypedCase
{
    const char* name;
    const char* typed;
    const char* shown;
};

const TypedCase typedCases[] {
    { "Filter 24 Type", "notch", "Notch" },
    { "Filter 24 Enable", "on", "On" },
    { "Filter 24 Cutoff Start", "1.5 kHz", "1.50 kHz" },
    { "Filter 24 Cutoff Start", "440", "440 Hz" },
    { "Delay Length Free Start", "250 ms", "250 ms" },
    { "3. GLOBAL OUTPUT", "-6 dB", "-6dB" },
    { "2. GLOBAL MIX", "33.3%", "33%" },
    { "Delay Length Sync Start", "1/8D", "1/8D" },
};

/** Digits after the decimal point: no text shows more than two. */
int decimalsIn (const juce::String& text)
{
    const auto point = text.indexOfChar ('.');
    if (point < 0)
        return 0;
    int digits = 0;
    for (auto i = point + 1; i < text.length() && juce::CharacterFunctions::isDigit (text[i]); ++i)
        ++digits;
    return digits;
}

/** Where the round trip of every parameter's text is tried: ends, steps and odd spots. */
const float positions[] { 0.0f, 0.001f, 0.13f, 0.5f, 0.77f, 0.999f, 1.0f };

/** What a host learns of a few parameters' stepping. */
struct StepCase
{
    const char* name;
    int stepCount;
    bool isList;
};

const StepCase stepCases[] {
    { "Filter 24 Type", 3, true },
    { "Filter 24 Enable", 1, false },
    { "4. BYPASS", 1, false },
    { "LFO Rate Sync", 19, true },
    { "Delay Length Sync Start", 12, true },
    { "Distortion Type", 4, true },
    { "Global Output Range Start", 100, false },
    { "Filter 24 Cutoff Start", 0, false },
    { "Delay Length Free Start", 0, false },
};

// VST 2.4's parameter properties, which the FST headers do not name.
constexpr int effGetParameterPropertiesOpcode = 56;
struct Vst2ParameterProperties
{
    float stepFloat, smallStepFloat, largeStepFloat;
    char label[64];
    int32_t flags, minInteger, maxInteger, stepInteger, largeStepInteger;
    char shortLabel[8];
    int16_t displayIndex, category, numParametersInCategory, reserved;
    char categoryLabel[24];
    char future[16];
};
constexpr int32_t vst2IsSwitch = 1 << 0, vst2UsesIntegerMinMax = 1 << 1, vst2UsesFloatStep = 1 << 2;

/** The module's own parameters: JUCE's VST3 wrapper adds its hidden MIDI controllers after them. */
std::vector<juce::AudioProcessorParameter*> ownParameters (juce::AudioPluginInstance& instance)
{
    const auto& all = instance.getParameters();
    return { all.begin(), all.begin() + std::min (all.size(), expectedParameters) };
}

class Vst3Parameters : public Vst3Module {};
class Vst2Parameters : public Vst2Module {};

TEST_F (Vst3Parameters, TextsCarryUnitsAndReadBack)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);

    for (const auto& c : textCases)
    {
        auto* p = findParameter (*instance, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        EXPECT_EQ (p->getText (c.value, 128), juce::String (c.text)) << c.name << " at " << c.value;
    }

    for (const auto& c : typedCases)
    {
        auto* p = findParameter (*instance, c.name);
        ASSERT_NE (p, nullptr) << c.name;
        EXPECT_EQ (p->getText (p->getValueForText (c.typed), 128), juce::String (c.shown)) << c.name << " \"" << c.typed << "\"";
    }

    for (auto* p : ownParameters (*instance))
        for (auto n : positions)
        {
            const auto text = p->getText (n, 128);
            EXPECT_TRUE (text.isNotEmpty()) << p->getName (128) << " at " << n;
            EXPECT_LE (decimalsIn (text), 2) << p->getName (128) << ": " << text;
            EXPECT_EQ (p->getText (p->getValueForText (text), 128), text) << p->getName (128) << " at " << n;
        }
}

TEST_F (Vst2Parameters, TextsCarryUnitsAndReadBack)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    auto* e = plugin->effect;
    const auto names = plugin->parameterNames();
    const auto display = [&] (int i) { return plugin->callForString (effGetParamDisplay, i); };

    for (const auto& c : textCases)
    {
        const auto i = names.indexOf (c.name);
        ASSERT_GE (i, 0) << c.name;
        e->setParameter (e, i, c.value);
        EXPECT_EQ (display (i), juce::String (c.text)) << c.name << " at " << c.value;
    }

    for (const auto& c : typedCases)
    {
        const auto i = names.indexOf (c.name);
        ASSERT_GE (i, 0) << c.name;
        auto typed = juce::String (c.typed).toStdString();
        EXPECT_EQ (plugin->call (effString2Parameter, i, 0, typed.data()), 1) << c.name;
        EXPECT_EQ (display (i), juce::String (c.shown)) << c.name << " \"" << c.typed << "\"";
    }

    for (int i = 0; i < e->numParams; ++i)
    {
        // A host's "5. RANDOM" randomises every parameter on the plug-in's message
        // thread, a moment later, so the texts checked after it would race with it
        // (the VST3 case reads its texts without setting values).
        if (names[i] == "5. RANDOM")
            continue;

        Vst2ParameterProperties properties {};
        plugin->call (effGetParameterPropertiesOpcode, i, 0, &properties);
        const auto stepped = (properties.flags & vst2UsesFloatStep) != 0;

        for (auto n : positions)
        {
            e->setParameter (e, i, n);
            const auto text = display (i);
            EXPECT_LE (decimalsIn (text), 2) << names[i] << ": " << text;
            const auto value = e->getParameter (e, i);
            auto typed = text.toStdString();
            plugin->call (effString2Parameter, i, 0, typed.data());
            EXPECT_EQ (display (i), text) << names[i] << " at " << n;
            // A step's text gives that very step back.
            if (stepped)
            {
                EXPECT_EQ (e->getParameter (e, i), value) << names[i] << " at " << n;
            }
        }
    }
}

/** What a VST2 host such as Ardour shows: the display text, then the label after a space. */
juce::String shownByVst2Host (const juce::String& display, const juce::String& label)
{
    return (display + " " + label).trimEnd();
}

TEST_F (Vst2Parameters, HostsShowEachUnitOnce)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    auto* e = plugin->effect;
    const auto names = plugin->parameterNames();
    const auto shown = [&] (int i)
    {
        return shownByVst2Host (plugin->callForString (effGetParamDisplay, i), plugin->callForString (effGetParamLabel, i));
    };

    // Texts that came out with a doubled, a second or a clipped unit.
    const TextCase cases[] {
        { "Filter 24 Cutoff Start", 1.0f, "22.0 kHz" }, { "Comp Threshold", 0.5f, "-30.0 dB" },
        { "Delay Length Free Start", 0.0f, "10 ms" },   { "2. GLOBAL MIX", 0.5f, "50%" },
        { "Flanger Rate Free Start", 0.0f, "OFF" },     { "Utility Gain Start", 0.5f, "0.0 dB" },
    };
    for (const auto& c : cases)
    {
        const auto i = names.indexOf (c.name);
        ASSERT_GE (i, 0) << c.name;
        e->setParameter (e, i, c.value);
        EXPECT_EQ (shown (i), juce::String (c.text)) << c.name << " at " << c.value;
    }

    // Every parameter shows its display text alone, unit included.
    for (int i = 0; i < e->numParams; ++i)
    {
        if (names[i] == "5. RANDOM")
            continue; // see TextsCarryUnitsAndReadBack
        for (auto n : { 0.0f, 0.5f, 1.0f })
        {
            e->setParameter (e, i, n);
            EXPECT_EQ (shown (i), plugin->callForString (effGetParamDisplay, i)) << names[i] << " at " << n;
        }
    }
}

#if JUCE_LINUX
TEST_F (Vst3Parameters, SwitchesAndChoicesAreStepsAndListsWithShortTitles)
{
    BareVst3Host host (juce::File { modulePaths().vst3 });
    ASSERT_TRUE (host.getError().isEmpty()) << host.getError();

    for (const auto& c : stepCases)
    {
        const auto* p = host.findParameter (c.name);
        ASSERT_NE (p, nullptr) << c.name;
        EXPECT_EQ (p->stepCount, c.stepCount) << c.name;
        EXPECT_EQ ((p->flags & Steinberg::Vst::ParameterInfo::kIsList) != 0, c.isList) << c.name;
        EXPECT_NE (p->flags & Steinberg::Vst::ParameterInfo::kCanAutomate, 0) << c.name;
    }

    int lists = 0, switches = 0;
    std::set<juce::String> shortTitles;
    for (const auto& p : host.getParameters())
    {
        if ((p.flags & Steinberg::Vst::ParameterInfo::kIsHidden) != 0)
            continue; // JUCE's MIDI controller parameters
        lists += (p.flags & Steinberg::Vst::ParameterInfo::kIsList) != 0;
        switches += p.stepCount == 1;
        EXPECT_LE (p.shortTitle.length(), 8) << p.title;
        EXPECT_TRUE (p.shortTitle.isNotEmpty()) << p.title;
        EXPECT_TRUE (shortTitles.insert (p.shortTitle).second) << p.title << " shares \"" << p.shortTitle << "\"";
    }
    // Ours and the wrapper's own bypass parameter.
    EXPECT_EQ ((int) shortTitles.size(), expectedParameters + 1);
    EXPECT_GT (lists, 30);
    EXPECT_GT (switches, 60);
    EXPECT_EQ (host.findParameter ("Filter 24 Cutoff Start")->units, "Hz");

    // A host that moves a list or a switch step by step sends step / stepCount, as it always could.
    const auto* type = host.findParameter ("Filter 24 Type");
    host.setParamNormalized (type->id, 2.0 / 3.0);
    EXPECT_DOUBLE_EQ (host.getParamNormalized (type->id), 2.0 / 3.0);
}
#endif

TEST_F (Vst3Parameters, TitlesStayWhole)
{
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    EXPECT_NE (findParameter (*instance, "Reverser Look Back Time Free Start"), nullptr);
    EXPECT_NE (findParameter (*instance, "Mod Filter LFO Frequency Is Synced"), nullptr);
}

TEST_F (Vst2Parameters, PropertiesStepsAndUniqueNames)
{
    const auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    const auto names = plugin->parameterNames();

    std::set<juce::String> unique;
    for (const auto& name : names)
    {
        EXPECT_LE (name.length(), 32) << name;
        EXPECT_TRUE (unique.insert (name).second) << "\"" << name << "\" twice";
    }
    EXPECT_TRUE (names.contains ("Reverser Look Back Free Start"));

    const auto properties = [&] (const juce::String& name)
    {
        Vst2ParameterProperties p {};
        EXPECT_EQ (plugin->call (effGetParameterPropertiesOpcode, names.indexOf (name), 0, &p), 1) << name;
        return p;
    };

    for (const auto& c : stepCases)
    {
        const auto p = properties (c.name);
        EXPECT_EQ (p.flags & vst2UsesIntegerMinMax, 0) << c.name;
        EXPECT_EQ ((p.flags & vst2IsSwitch) != 0, c.stepCount == 1) << c.name;
        EXPECT_EQ ((p.flags & vst2UsesFloatStep) != 0, c.stepCount > 0) << c.name;
        if (c.stepCount > 0)
        {
            EXPECT_FLOAT_EQ (p.stepFloat, 1.0f / (float) c.stepCount) << c.name;
            EXPECT_FLOAT_EQ (p.largeStepFloat, p.stepFloat) << c.name;
        }
    }
    // Hosts such as Ardour name the parameter by this label: the full name.
    EXPECT_STREQ (properties ("Filter 24 Cutoff Start").label, "Filter 24 Cutoff Start");
    EXPECT_STREQ (properties ("Reverser Look Back Free Start").label, "Reverser Look Back Time Free Start");
    std::set<juce::String> labels;
    for (int i = 0; i < plugin->effect->numParams; ++i)
    {
        Vst2ParameterProperties p {};
        plugin->call (effGetParameterPropertiesOpcode, i, 0, &p);
        EXPECT_TRUE (labels.insert (p.label).second) << "\"" << p.label << "\" twice";
    }

    Vst2ParameterProperties none {};
    EXPECT_EQ (plugin->call (effGetParameterPropertiesOpcode, plugin->effect->numParams, 0, &none), 0);
}
} // namespace

} // namespace host_parameters_test
