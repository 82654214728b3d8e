#include "HostParameterTexts.h"
#include "ParameterMappings.h"
#include "Parameters.h"
#include "main/EffectHelpers.h"
#include "ui/ValueTexts.h"
#include <map>
#include <set>

namespace HostParameterTexts
{
namespace
{
using ValueToText = std::function<juce::String (float, int)>;
using TextToValue = std::function<std::optional<float> (const juce::String&)>;

/** How one parameter's value reads in a host. */
struct Format
{
    juce::NormalisableRange<float> range;
    juce::String unit;        // the unit the text carries
    ValueToText ownText;      // choice names, "OFF": what the value is called, if anything
    kelo::ParameterKind kind = kelo::ParameterKind::continuous;
    bool footerDecibels = false;  // the output level: the footer's text, "-inf" at the bottom
    bool followerTime = false;    // 0..100 onto the follower's attack or release time
};

bool isStepped (const juce::NormalisableRange<float>& range) { return range.interval > 0.0f; }

int numSteps (const juce::NormalisableRange<float>& range)
{
    return isStepped (range) ? (int) std::lround ((range.end - range.start) / range.interval) + 1 : 0;
}

juce::String ownTextOf (const Format& f, float v)
{
    return f.ownText ? f.ownText (v, 0) : juce::String();
}

/** The editor's read-out with the unit it leaves out: percent read-outs are bare numbers. */
juce::String formatOnce (const Format& f, float v)
{
    if (f.kind == kelo::ParameterKind::toggle)
        return v >= 0.5f ? "On" : "Off";
    if (f.footerDecibels)
        return ValueTexts::footerValue (v, "dB", f.range.start);
    if (f.followerTime)
        return ValueTexts::seconds (ParameterMappings::followerSeconds (v));

    const auto stepped = isStepped (f.range);
    auto own = ownTextOf (f, v);
    if (own.isEmpty() && stepped)
        own = ValueTexts::wholeNumber (v);

    auto text = ValueTexts::knobValue (v, f.unit, own, stepped).trimEnd();
    if (f.unit == "%" && text.isNotEmpty())
        text << "%";
    return text;
}

/** The number a text starts with and what follows it, lower case; nothing when it starts with none. */
std::optional<std::pair<double, juce::String>> leadingNumber (const juce::String& text)
{
    auto t = text.trim();
    const auto first = t[0];
    if (! (juce::CharacterFunctions::isDigit (first) || first == '-' || first == '+' || first == '.'))
        return std::nullopt;

    auto p = t.getCharPointer();
    if (*p == '+')
        ++p;
    const auto start = p;
    const auto number = juce::CharacterFunctions::readDoubleValue (p);
    if (p == start || ! std::isfinite (number))
        return std::nullopt;
    return std::make_pair (number, juce::String (p).trim().toLowerCase());
}

std::optional<float> parse (const Format& f, const juce::String& typed)
{
    const auto text = typed.trim();
    if (text.isEmpty())
        return std::nullopt;

    if (f.kind == kelo::ParameterKind::toggle)
    {
        for (auto* word : { "on", "true", "yes" })
            if (text.equalsIgnoreCase (word))
                return 1.0f;
        for (auto* word : { "off", "false", "no" })
            if (text.equalsIgnoreCase (word))
                return 0.0f;
        if (const auto n = leadingNumber (text))
            return n->first >= 0.5 ? 1.0f : 0.0f;
        return std::nullopt;
    }

    // A name or a stepped value's own text, as the host shows it or bare.
    if (f.ownText != nullptr && isStepped (f.range))
        for (int i = 0, n = numSteps (f.range); i < n; ++i)
        {
            const auto v = f.range.start + (float) i * f.range.interval;
            if (text.equalsIgnoreCase (formatOnce (f, v)) || text.equalsIgnoreCase (ownTextOf (f, v)))
                return v;
        }

    // "OFF" and the silent output are the bottom of their ranges.
    if ((text.equalsIgnoreCase (EffectHelpers::offText()) && ownTextOf (f, f.range.start) == EffectHelpers::offText())
        || (f.footerDecibels && text.equalsIgnoreCase ("-inf")))
        return f.range.start;

    const auto n = leadingNumber (text);
    if (! n.has_value())
        return std::nullopt;

    auto [value, suffix] = *n;
    const auto unit = f.unit.toLowerCase();
    if (suffix.startsWith ("k") && ! unit.startsWith ("k"))
        value *= 1000.0;
    else if (suffix.startsWith ("ms") && (unit == "s" || f.followerTime))
        value *= 0.001;

    if (f.followerTime)
        value = (value - 0.01) / 0.39 * 100.0; // ParameterMappings::followerSeconds backwards

    // Held in the range before it becomes a float: "1e40" has no float.
    if (! std::isfinite (value))
        return std::nullopt;
    return (float) juce::jlimit ((double) f.range.start, (double) f.range.end, value);
}

/** The text of the value as it shows: a value shown rounded to the next decade
    (999.96 Hz as "1000 Hz") reads as that decade's text, so that a text read
    back gives itself again. */
juce::String format (const Format& f, float v)
{
    const auto once = formatOnce (f, v);
    if (const auto shown = parse (f, once))
        return formatOnce (f, *shown);
    return once;
}

bool hasNamedSteps (const Format& f)
{
    // A list: a few steps, each with a name of its own.
    const auto n = numSteps (f.range);
    if (f.ownText == nullptr || n < 2 || n > 24)
        return false;

    std::set<juce::String> names;
    for (int i = 0; i < n; ++i)
    {
        const auto name = ownTextOf (f, f.range.start + (float) i * f.range.interval);
        if (name.isEmpty())
            return false;
        names.insert (name);
    }
    return (int) names.size() == n;
}

kelo::ParameterKind kindOf (const Format& f)
{
    const auto& r = f.range;
    if (! isStepped (r))
        return kelo::ParameterKind::continuous;
    if (r.start == 0.0f && r.end == 1.0f && r.interval == 1.0f && f.ownText == nullptr)
        return kelo::ParameterKind::toggle;
    return hasNamedSteps (f) ? kelo::ParameterKind::list : kelo::ParameterKind::stepped;
}

//==============================================================================
// Names.
const std::pair<const char*, const char*> effectTags[] = {
    { "Autopan", "Ap" }, { "Bitcrusher", "Bc" }, { "Bitcrush", "Bc" }, { "Digital Chorus", "DC" }, { "Delay", "Dl" },
    { "Distortion", "Ds" }, { "Filter 12", "F1" }, { "Filter 24", "F2" }, { "Flanger", "Fl" }, { "Noise", "Ns" },
    { "OSC", "Os" }, { "OTT", "OT" }, { "Phaser", "Ph" }, { "Pitch+", "P+" }, { "Pitch", "Pt" }, { "Pump", "Pu" },
    { "Reverb", "Rv" }, { "Spread", "Sp" }, { "Tremolo", "Tr" }, { "Utility", "Ut" }, { "Retro Reverb", "RR" },
    { "Comp", "Cp" }, { "Warp", "Wp" }, { "Reverser", "Rs" }, { "Loop", "Lp" }, { "Speaker", "Sk" },
    { "Analog Chorus", "AC" }, { "EQ", "EQ" }, { "Mod Filter", "MF" },
};

const std::pair<const char*, const char*> fixedShortNames[] = {
    // Numbered as in full: a VST3 host also lists the wrapper's own "Bypass".
    { "1. MACRO CONTROL", "1 Macro" }, { "2. GLOBAL MIX", "2 Mix" }, { "3. GLOBAL OUTPUT", "3 Output" },
    { "4. BYPASS", "4 Bypass" }, { "5. RANDOM", "5 Random" },
};

// Words that keep their sense in fewer letters.
const std::pair<const char*, const char*> shortWords[] = {
    { "Enable", "On" }, { "Frequency", "Freq" }, { "Feedback", "Fdbk" }, { "Resonance", "Res" }, { "Cutoff", "Cut" },
    { "Crossover", "X" }, { "Modulation", "Mod" }, { "Threshold", "Thr" }, { "Release", "Rel" }, { "Attack", "Att" },
    { "Smoothing", "Smth" }, { "Semitones", "Semi" }, { "Detection", "Det" }, { "Sequencer", "Seq" },
};

// Shortenings for the long names, in the order they are tried.
const std::pair<const char*, const char*> longNameShortenings[] = {
    { " Look Back Time ", " Look Back " }, { " Frequency ", " Freq " },
};

/** Up to `length` letters from the words, shared out one at a time from the first word on. */
juce::String abbreviate (const juce::StringArray& words, int length)
{
    if (words.joinIntoString ({}).length() <= length)
        return words.joinIntoString ({});

    std::vector<int> take ((size_t) words.size(), 0);
    for (int left = length, changed = 1; left > 0 && changed != 0;)
    {
        changed = 0;
        for (int i = 0; i < words.size() && left > 0; ++i)
            if (take[(size_t) i] < words[i].length())
            {
                ++take[(size_t) i];
                --left;
                changed = 1;
            }
    }

    juce::String result;
    for (int i = 0; i < words.size(); ++i)
        result << words[i].substring (0, take[(size_t) i]);
    return result;
}
} // namespace

juce::String longName (const juce::String& fullName)
{
    auto name = fullName;
    for (const auto& [from, to] : longNameShortenings)
        if (name.length() > longNameLength)
            name = name.replace (from, to);
    return name.substring (0, longNameLength);
}

juce::String shortName (const juce::String& fullName)
{
    for (const auto& [full, fixed] : fixedShortNames)
        if (fullName == full)
            return fixed;

    auto words = juce::StringArray::fromTokens (fullName, " ", {});
    juce::String suffix;
    if (words.size() > 1)
        for (const auto& [word, letter] : { std::pair<const char*, const char*> { "Start", "S" }, { "End", "E" }, { "Static", "C" } })
            if (words[words.size() - 1] == word)
            {
                suffix = letter;
                words.remove (words.size() - 1);
            }

    juce::String tag;
    for (const auto& [effect, effectTag] : effectTags)
    {
        const auto effectWords = juce::StringArray::fromTokens (effect, " ", {});
        bool matches = words.size() > effectWords.size();
        for (int i = 0; matches && i < effectWords.size(); ++i)
            matches = words[i] == effectWords[i];
        if (matches)
        {
            tag = juce::String (effectTag) + " ";
            words.removeRange (0, effectWords.size());
            break;
        }
    }

    for (auto& word : words)
        for (const auto& [from, to] : shortWords)
            if (word == from)
                word = to;

    return tag + abbreviate (words, shortNameLength - tag.length() - suffix.length()) + suffix;
}

void describe (kelo::ParameterInfo& info)
{
    Format f;
    f.range = info.range;
    f.unit = info.label;
    f.ownText = info.valueToText;
    f.footerDecibels = info.id == ParamIds::Gain;
    f.followerTime = info.id == ParamIds::EVFattack || info.id == ParamIds::EVFrelease
                  || info.id == ParamIds::SCattack || info.id == ParamIds::SCrelease;

    // The pitch knobs move in semitones, which their label leaves unsaid.
    if (f.unit.isEmpty() && (info.id.startsWith (ParamIds::ShPitch)))
        f.unit = "st";

    f.kind = kindOf (f);
    info.kind = f.kind;
    info.valueToText = [f] (float v, int) { return format (f, v); };
    info.textToValue = [f] (const juce::String& text) { return parse (f, text); };

    info.shortNames.clear();
    if (const auto l = longName (info.name); l != info.name)
        info.shortNames.add (l);
    info.shortNames.add (shortName (info.name));
}

void describeAll (kelo::ParameterList& list)
{
    for (auto& entry : list)
        describe (entry.first);

    // A name made short twice the same way gets a number in its last letters.
    std::map<juce::String, int> seen;
    for (auto& entry : list)
    {
        auto& names = entry.first.shortNames;
        auto& shortest = names.getReference (names.size() - 1);
        if (const auto count = ++seen[shortest]; count > 1)
        {
            const auto number = juce::String (count);
            shortest = shortest.substring (0, shortNameLength - number.length()) + number;
        }
    }
}

} // namespace HostParameterTexts
