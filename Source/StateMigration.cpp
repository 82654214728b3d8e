// Conversion of state trees written by the plug-in's earlier versions.
#include "PluginHelpers.h"
#include "PluginProcessor.h"
#include "ProcessorId.h"
#include "StateLists.h"
#include "StateValues.h"
#include "kelo/XmlText.h"

namespace
{
using Converter = std::function<juce::var (const juce::var&)>;

const juce::String version01 { "0.1" }, version02 { "0.2" }, version03 { "0.3" };

/** An old value as the base load reads it: anything that is not a number counts as 0. */
double toDouble (const juce::var& v)
{
    return StateValues::readFiniteNumber (v).value_or (0.0);
}

/** A converter's result, or void when it would be inf or NaN (an old rate of 0 has no time). */
juce::var finiteOrVoid (double x)
{
    return std::isfinite (x) ? juce::var (x) : juce::var();
}

/** "0.1" stored free rates where "0.2" stores their times, and counted the synced lengths differently. */
const std::vector<std::pair<juce::String, Converter>>& converters01()
{
    static const std::vector<std::pair<juce::String, Converter>> table = []
    {
        const Converter reciprocal = [] (const juce::var& v) { return finiteOrVoid (1.0 / toDouble (v)); };
        const Converter tenMinus   = [] (const juce::var& v) { return finiteOrVoid (10.0 - toDouble (v)); };
        const Converter plusOne    = [] (const juce::var& v) { return finiteOrVoid (toDouble (v) + 1.0); };
        const Converter plusTwo    = [] (const juce::var& v) { return finiteOrVoid (toDouble (v) + 2.0); };

        return std::vector<std::pair<juce::String, Converter>> {
            { "DelTf", reciprocal }, { "DelTs", tenMinus }, { "RevLkBackTf", reciprocal }, { "ReptRepLengthFree", reciprocal },
            { "RevLkBackTs", tenMinus }, { "FlRats", plusOne }, { "PhaRats", plusOne }, { "PanRats", plusTwo },
            { "TreRats", plusTwo }, { "ShLfoRs", plusTwo }, { "ModFiltBnkFreqFree", reciprocal }, { "ModFiltBnkFreqSync", tenMinus },
        };
    }();
    return table;
}

/** The 24 dB filter had id 5 in "0.1", so every id from 5 on moved up by one. */
juce::var renumberedId (const juce::var& v)
{
    const auto index = StateValues::readIndex (v, NumProcessorIds);
    return index >= 5 ? juce::var (index + 1) : v;
}

void renameEntries (juce::ValueTree section, const juce::String& oldId, const juce::String& newId)
{
    for (auto entry : section)
        if (entry.getProperty (Vandrel2::StateIds::id).toString() == oldId)
            entry.setProperty (Vandrel2::StateIds::id, newId, nullptr);
}

void renumberChain (juce::ValueTree custom)
{
    for (auto entry : custom)
    {
        if (entry.getProperty (Vandrel2::StateIds::id).toString() != ParamIds::Proc)
            continue;

        auto chain = kelo::parseJsonText (entry.getProperty (Vandrel2::StateIds::value).toString());
        auto* slots = chain.getArray();
        if (slots == nullptr)
            continue;

        for (auto& slot : *slots)
            slot = renumberedId (slot);

        entry.setProperty (Vandrel2::StateIds::value, juce::JSON::toString (chain, true, 15), nullptr);
    }
}

void convertValues (juce::ValueTree params, const kelo::ParameterMap* parameters)
{
    using namespace PluginHelpers;

    std::map<juce::String, const Converter*> byId;
    for (const auto& [base, convert] : converters01())
        for (int suffix : { Start, End, Static })
            byId[PID (base, suffix)] = &convert;

    for (int i = params.getNumChildren(); --i >= 0;)
    {
        auto entry = params.getChild (i);
        const auto id = entry.getProperty (Vandrel2::StateIds::id).toString();
        const auto it = byId.find (id);
        if (it == byId.end())
            continue;

        const auto converted = (*it->second) (entry.getProperty (Vandrel2::StateIds::value));
        if (! converted.isVoid())
        {
            entry.setProperty (Vandrel2::StateIds::value, converted, nullptr);
            continue;
        }

        // No sensible value to carry over: the parameter's default, or nothing.
        if (auto* p = parameters != nullptr ? parameters->getParameter (id) : nullptr)
            entry.setProperty (Vandrel2::StateIds::value, (double) p->convertFrom0to1 (p->getDefaultValue()), nullptr);
        else
            params.removeChild (i, nullptr);
    }
}

void convert01To02 (juce::ValueTree& tree, const kelo::ParameterMap* parameters)
{
    using namespace PluginHelpers;

    auto params = tree.getChildWithName (Vandrel2::StateIds::params);
    if (! params.isValid())
    {
        params = juce::ValueTree (Vandrel2::StateIds::params);
        tree.appendChild (params, nullptr);
    }
    auto hidden = tree.getChildWithName (Vandrel2::StateIds::hiddenParams);
    auto custom = tree.getChildWithName (Vandrel2::StateIds::customParams);

    // Effect numbering: in the chain of a whole state, or the root id of a single-effect tree.
    if (tree.getType().toString() == Vandrel2::productName)
        renumberChain (custom);
    else if (tree.hasProperty (Vandrel2::StateIds::id))
        tree.setProperty (Vandrel2::StateIds::id, renumberedId (tree.getProperty (Vandrel2::StateIds::id)), nullptr);

    // Most hidden parameters of "0.1" are host-visible now.
    juce::Array<juce::ValueTree> moving;
    for (const auto& entry : hidden)
        if (! StateLists::stillHiddenIds01().contains (entry.getProperty (Vandrel2::StateIds::id).toString()))
            moving.add (entry);
    for (auto& entry : moving)
    {
        hidden.removeChild (entry, nullptr);
        params.appendChild (entry, nullptr);
    }

    convertValues (params, parameters);

    // Two knobs became plain parameters; their static value carries over.
    for (const auto& base : { ParamIds::PuRate, ParamIds::RevPre })
        renameEntries (params, PID (base, Static), base);

    // The 24 dB filter's code was "Filt".
    auto oldId = [] (const juce::String& id) { return id.replace ("F24", "Filt"); };
    for (const auto& id : { getEnableParameterId (Filter24), ParamIds::F24Typ })
        renameEntries (params, oldId (id), id);
    for (const auto& base : { ParamIds::F24Cut, ParamIds::F24Res, ParamIds::F24Mix })
    {
        for (int suffix : { Start, End, Static })
            renameEntries (params, oldId (PID (base, suffix)), PID (base, suffix));
        for (int suffix : { Motion, Curve, Random, RandomMotion })
            renameEntries (custom, oldId (PID (base, suffix)), PID (base, suffix));
    }

    tree.setProperty (Vandrel2::StateIds::version, version02, nullptr);
}
} // namespace

void Vandrel::updateStateVersion (juce::ValueTree& tree, const kelo::ParameterMap* parameters)
{
    if (! tree.hasProperty (Vandrel2::StateIds::version))
        tree.setProperty (Vandrel2::StateIds::version, version01, nullptr);

    auto version = tree.getProperty (Vandrel2::StateIds::version).toString();
    if (version == Vandrel2::getVersionString())
        return;

    if (version == version01)
    {
        convert01To02 (tree, parameters);
        version = version02;
    }

    if (version == version02)
    {
        removeIds (tree, StateLists::idsRemovedIn03());
        tree.setProperty (Vandrel2::StateIds::version, version03, nullptr);
    }
}
