/*
 * Writes a parsed preset row into the processor in the order chain, mode, knobs, settings, and
 * prints the reference list of what a row may name. Start, end and static values and plain
 * settings pass one range check into the parameter map, while the chain, mode, curve, motion and
 * custom keys go to the custom state. The effect ids resolved from the chain are handed on to the
 * knob rows, which may address just those effects. A refusal is thrown as a RowError and nothing
 * is rolled back, so a processor whose row failed can be left half set.
 */
#include "PresetRowApplier.h"
#include "PresetManager/PresetLibrary.h"
#include "Source/PluginHelpers.h"
#include "Source/ProcessorId.h"
#include <set>

namespace PresetRowApplier
{
namespace
{
    using FactoryTable::Origin;

    // Never returns, so callers use a looked-up pointer or index right after the check without an
    // else branch.
    [[noreturn]] void fail (const Origin& origin, const juce::String& message)
    {
        throw FactoryTable::RowError ((origin.describe() + ": " + message).toStdString());
    }

    // The position of a name is the number stored under ROn, so reordering or inserting names
    // changes what a mode row means.
    const juce::StringArray& modeNames()
    {
        // In the order of ModulationMode.
        static const juce::StringArray names { "Macro", "Sequencer", "Follower", "Gate", "LFO", "Sidechain" };
        return names;
    }

    /** Sets a host or hidden parameter to a plain value inside its range. */
    void setPlain (Vandrel& processor, const Origin& origin, const juce::String& id, float value)
    {
        const auto& map = processor.getParameterMap();
        auto* parameter = map.getParameter (id);
        if (parameter == nullptr)
            fail (origin, "unknown parameter id '" + id + "'");

        // For a range of 0 to 1 the slack is 0.0001: 1.00005 is accepted and clamped to 1 below,
        // while 1.001 is refused.
        const auto& range = parameter->getNormalisableRange();
        // A hair of slack for values written with fewer decimals than the range's ends.
        const auto slack = 1.0e-4f * (range.end - range.start);
        if (value < range.start - slack || value > range.end + slack)
            fail (origin, id + " = " + juce::String (value) + " lies outside " + juce::String (range.start) + " .. " + juce::String (range.end));
        map.setValue (id, juce::jlimit (range.start, range.end, value));
    }

    /** The effect in the row's chain that owns the knob, or nullptr. */
    ModulatedParameter* findKnob (Vandrel& processor, const std::vector<int>& chain, const juce::String& base)
    {
        for (int id : chain)
            for (auto* knob : processor.getEffect (id)->getModulatedParameters())
                if (knob->info.id == base)
                    return knob;
        return nullptr;
    }

    // Serves the error text of applyKnob alone: it tells a real knob whose effect is not in the
    // chain from a misspelled id.
    bool isKnobOfAnyEffect (Vandrel& processor, const juce::String& base)
    {
        for (int id = 0; id < NumProcessorIds; ++id)
            if (auto* effect = processor.getEffect (id))
                for (auto* knob : effect->getModulatedParameters())
                    if (knob->info.id == base)
                        return true;
        return false;
    }

    void applyKnob (Vandrel& processor, const std::vector<int>& chain, const FactoryTable::KnobRow& row)
    {
        using namespace PluginHelpers;
        // This check has to come before the writes, because setPlain accepts whatever id the
        // parameter map knows, including knobs of effects outside the chain.
        if (findKnob (processor, chain, row.id) == nullptr)
            fail (row.origin, isKnobOfAnyEffect (processor, row.id) ? "knob " + row.id + " belongs to no effect of the chain"
                                                                     : "unknown knob id '" + row.id + "'");

        // The tests ask whether the field was given, not whether it is non-zero, so start=0 is
        // written and a missing field leaves the processor's value alone.
        if (row.start)  setPlain (processor, row.origin, PID (row.id, Start), *row.start);
        if (row.end)    setPlain (processor, row.origin, PID (row.id, End), *row.end);
        if (row.fixed)  setPlain (processor, row.origin, PID (row.id, Static), *row.fixed);

        auto& state = processor.getCustomState();
        // Curve and motion live in the custom state and so bypass setPlain, which is why the
        // curve's range is checked by hand here.
        if (row.curve)
        {
            if (*row.curve < -1.0 || *row.curve > 1.0)
                fail (row.origin, "knob " + row.id + " curve " + juce::String (*row.curve) + " lies outside -1 .. 1");
            state.setValue (PID (row.id, Curve), *row.curve);
        }
        if (row.motion)
            state.setValue (PID (row.id, Motion), *row.motion);
    }

    void applySetting (Vandrel& processor, const FactoryTable::SettingRow& row)
    {
        // The parameter map is asked first; an id it does not know is then looked for among the
        // custom keys.
        if (processor.getParameterMap().getParameter (row.id) != nullptr)
        {
            // Here on and off become 1 and 0 and still pass the range check. The character test is
            // needed because getDoubleValue reads a word such as "half" as 0 instead of failing.
            const auto value = row.value == "on" ? 1.0 : row.value == "off" ? 0.0 : row.value.getDoubleValue();
            if (row.value != "on" && row.value != "off" && ! row.value.containsOnly ("0123456789.-+eE"))
                fail (row.origin, row.id + ": '" + row.value + "' is no number");
            setPlain (processor, row.origin, row.id, (float) value);
            return;
        }

        auto& state = processor.getCustomState();
        // The key must already exist in the custom state, so a misspelled id stops here and never
        // reaches setValue.
        if (! state.hasValue (row.id))
            fail (row.origin, "unknown id '" + row.id + "'");
        // Settings are applied last, so without this refusal a set row could replace the checked
        // chain or mode.
        if (row.id == ParamIds::Proc || row.id == ParamIds::ROn)
            fail (row.origin, row.id + " is given by the chain and mode rows");

        // Custom keys hold JSON values: numbers, true / false, or quoted text.
        const auto text = row.value == "on" ? juce::String ("true") : row.value == "off" ? juce::String ("false") : row.value;
        // A void result means the text did not parse, or was a bare null; both are refused.
        const auto value = juce::JSON::fromString (text);
        if (value.isVoid() || (value.isString() && ! text.startsWithChar ('"')))
            fail (row.origin, row.id + ": '" + row.value + "' is no JSON value");
        state.setValue (row.id, value);
    }
}

// Scans the ids upwards and returns the first match, ignoring case and surrounding blanks.
int findEffect (const juce::String& name)
{
    for (int id = 0; id < NumProcessorIds; ++id)
        if (getDisplayName (id).equalsIgnoreCase (name.trim()))
            return id;
    return NoProcessor;
}

void apply (Vandrel& processor, const FactoryTable::PresetRow& row)
{
    // The tag is checked but not stored in the processor; a row that gives none carries the
    // default "g".
    if (! PresetManager::PresetLibrary::getTagLetters().contains (row.tag))
        fail (row.origin, "tag '" + row.tag + "' is none of g, w, y, o, r");
    if (row.chain.isEmpty() || row.chain.size() > 7)
        fail (row.origin, "a chain holds 1 to 7 effects, not " + juce::String (row.chain.size()));

    std::vector<int> chain;
    juce::Array<juce::var> slots;
    for (const auto& name : row.chain)
    {
        const auto id = findEffect (name);
        if (id == NoProcessor)
            fail (row.origin, "unknown effect '" + name + "'");
        // Ids are compared, not spellings, so the same name in another case also counts as a
        // repeat.
        if (std::find (chain.begin(), chain.end(), id) != chain.end())
            fail (row.origin, "effect '" + name + "' twice in the chain");
        chain.push_back (id);
        slots.add (id);
    }
    // Seven slots are always written, -1 marking an empty one: effects 3 and 5 give 3, 5, -1, -1,
    // -1, -1, -1. The chain vector stays unpadded, as findKnob looks up an effect for each id in
    // it.
    while (slots.size() < 7)
        slots.add (-1);

    auto& state = processor.getCustomState();
    state.setValue (ParamIds::Proc, juce::var (slots));

    // Without a mode row the processor keeps the mode it has. Case is ignored, so "gate" finds
    // index 3.
    if (row.mode.isNotEmpty())
    {
        const auto mode = modeNames().indexOf (row.mode, true);
        if (mode < 0)
            fail (row.origin, "unknown mode '" + row.mode + "' (" + modeNames().joinIntoString (", ") + ")");
        state.setValue (ParamIds::ROn, mode);
    }

    // Settings come after knobs, so a set row that names a knob's own parameter overrides the knob
    // row. Set rows are not held to the chain.
    for (const auto& knob : row.knobs)
        applyKnob (processor, chain, knob);
    for (const auto& setting : row.settings)
        applySetting (processor, setting);
}

// Works in two passes: the effects' own parameters are printed first, then their ids are collected
// so that the later sections list just what is left over.
juce::String describeParameters (Vandrel& processor)
{
    using namespace PluginHelpers;
    const auto& map = processor.getParameterMap();
    // The default is held as a 0 to 1 proportion and is converted back, so it prints in the same
    // plain units a row uses.
    auto describe = [&map] (const juce::String& id)
    {
        auto* p = map.getParameter (id);
        if (p == nullptr)
            return juce::String ("?");
        const auto& r = p->getNormalisableRange();
        return juce::String (r.start) + " .. " + juce::String (r.end) + (r.interval > 0.0f ? " step " + juce::String (r.interval) : juce::String())
               + ", default " + juce::String (p->convertFrom0to1 (p->getDefaultValue())) + " " + p->getLabel();
    };

    juce::String text;
    text << "# Effects: chain name, then knob rows (start/end/static share one range) and set rows\n";
    for (int id = 0; id < NumProcessorIds; ++id)
    {
        auto* effect = processor.getEffect (id);
        if (effect == nullptr)
            continue;
        text << "\n" << getDisplayName (id) << "\n";
        for (auto* knob : effect->getModulatedParameters())
            text << "  knob " << knob->info.id << "  (" << knob->info.name << "): " << describe (PID (knob->info.id, Start)) << "\n";
        for (const auto& entry : effect->getOtherParameters())
            text << "  set  " << entry.first.id << "  (" << entry.first.name << "): " << describe (entry.first.id) << "\n";
    }

    text << "\n# Modes: " << modeNames().joinIntoString (", ") << "\n";
    // Everything else a preset holds: what the effects claim is listed above.
    std::set<juce::String> ofEffects;
    // The suffix loop relies on Start to RandomEnd being consecutive values. The enable id is
    // claimed as well, which keeps it out of the global section.
    for (int id = 0; id < NumProcessorIds; ++id)
        if (auto* effect = processor.getEffect (id))
        {
            ofEffects.insert (getEnableParameterId (id));
            for (auto* knob : effect->getModulatedParameters())
                for (int suffix = Start; suffix <= RandomEnd; ++suffix)
                    ofEffects.insert (PID (knob->info.id, suffix));
            for (const auto& entry : effect->getOtherParameters())
                ofEffects.insert (entry.first.id);
        }

    // A preset tree made by the processor supplies the ids, so the remaining sections follow what
    // a preset holds and not a list kept here.
    const auto preset = processor.createPresetState();
    text << "\n# Global and mode parameters (set rows, plain values)\n";
    for (const auto& section : { Vandrel2::StateIds::params, Vandrel2::StateIds::hiddenParams })
        for (const auto& entry : preset.getChildWithName (section))
        {
            const auto id = entry.getProperty (Vandrel2::StateIds::id).toString();
            if (ofEffects.count (id) == 0)
                text << "  set  " << id << "  (" << map.getParameter (id)->getName (64) << "): " << describe (id) << "\n";
        }
    text << "\n# Custom keys (set rows, JSON values; the mode row sets ROn, the chain row Proc)\n";
    for (const auto& entry : preset.getChildWithName (Vandrel2::StateIds::customParams))
    {
        // If "Abc" is a parameter, "AbcR", "AbcRS" and "AbcRE" are skipped. The stem is looked up,
        // so a custom key that merely ends in R is still listed.
        const auto id = entry.getProperty (Vandrel2::StateIds::id).toString();
        // The random flags and limits of every setting are the user's, not a preset's.
        const bool randomKey = (id.endsWith ("RS") || id.endsWith ("RE")) ? map.getParameter (id.dropLastCharacters (2)) != nullptr
                                                                         : id.endsWithChar ('R') && map.getParameter (id.dropLastCharacters (1)) != nullptr;
        if (ofEffects.count (id) == 0 && ! randomKey)
            text << "  set  " << id << "  default " << entry.getProperty (Vandrel2::StateIds::value).toString() << "\n";
    }
    return text;
}

} // namespace PresetRowApplier
