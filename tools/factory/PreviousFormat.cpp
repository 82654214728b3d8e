/*
 * Turns a current preset tree into the layout marked "0.1" by undoing the migration's changes on a
 * copy. The chain is checked first, then entries are dropped, converted and renamed while the
 * sections still have their current names, and the sections themselves are renamed last. Values
 * change in the parameter section, and ids change in both the parameter and the custom section.
 * The caller's tree is not altered, and a chain or chained knob that cannot be expressed ends in a
 * RowError.
 */
#include "PreviousFormat.h"
#include "Source/EffectCatalogue.h"
#include "Source/Parameters.h"
#include "Source/PluginHelpers.h"

namespace PreviousFormat
{
namespace
{
    [[noreturn]] void fail (const FactoryTable::Origin& origin, const juce::String& message)
    {
        throw FactoryTable::RowError ((origin.describe() + ": " + message).toStdString());
    }

    // Each kind names the formula that leads back to the old value, not the one the migration
    // applies.
    enum class Undo { reciprocal, tenMinus, minusOne, minusTwo };

    /** The inverse of each unit change the migration makes on knobs of "0.1". */
    const std::vector<std::pair<juce::String, Undo>>& unitChanges()
    {
        static const std::vector<std::pair<juce::String, Undo>> table {
            { "DelTf", Undo::reciprocal }, { "DelTs", Undo::tenMinus }, { "RevLkBackTf", Undo::reciprocal },
            { "ReptRepLengthFree", Undo::reciprocal }, { "RevLkBackTs", Undo::tenMinus }, { "FlRats", Undo::minusOne },
            { "PhaRats", Undo::minusOne }, { "PanRats", Undo::minusTwo }, { "TreRats", Undo::minusTwo },
            { "ShLfoRs", Undo::minusTwo }, { "ModFiltBnkFreqFree", Undo::reciprocal }, { "ModFiltBnkFreqSync", Undo::tenMinus },
        };
        return table;
    }

    // For x = 4 the results are 0.25, 6, 3 and 2 in the order of the cases. A reciprocal of 0
    // gives infinity, which fromCurrent tests for.
    double undo (Undo kind, double x)
    {
        switch (kind)
        {
            case Undo::reciprocal: return 1.0 / x;
            case Undo::tenMinus:   return 10.0 - x;
            case Undo::minusOne:   return x - 1.0;
            case Undo::minusTwo:   return x - 2.0;
        }
        return x;
    }

    // A ValueTree is a handle to shared data, so the section passed by value is still edited in
    // place. Just the id changes; the entry's value stays.
    void rename (juce::ValueTree section, const juce::String& from, const juce::String& to)
    {
        for (auto entry : section)
            if (entry.getProperty (Vandrel2::StateIds::id).toString() == from)
                entry.setProperty (Vandrel2::StateIds::id, to, nullptr);
    }

    /** The first version had no 12 dB filter. */
    void refuseFilter12 (const juce::ValueTree& custom, const FactoryTable::Origin& origin)
    {
        // The chain is stored as JSON text and has to be parsed to reach its slots; text that
        // holds no array passes without complaint.
        const auto entry = custom.getChildWithProperty (Vandrel2::StateIds::id, ParamIds::Proc);
        const auto chain = juce::JSON::parse (entry.getProperty (Vandrel2::StateIds::value).toString());
        if (auto* slots = chain.getArray())
            for (const auto& slot : *slots)
                if ((int) slot == Filter12)
                    fail (origin, "the first version had no Filter 12");
    }

    /** The first version's name of a section: without the "v2". */
    juce::Identifier oldSectionName (const juce::Identifier& current)
    {
        // A name that does not contain "v2" comes back whole.
        return current.toString().upToLastOccurrenceOf ("v2", false, false);
    }
}

juce::ValueTree fromCurrent (const juce::ValueTree& current, const FactoryTable::Origin& origin,
                             const std::function<bool (const juce::String&)>& isChainedKnob)
{
    using namespace PluginHelpers;

    // The first version's files: root "Vandrel" whose first attribute is its
    // version, and sections named without "v2". The entries are renamed and
    // converted in the current sections first, then the sections are renamed.
    juce::ValueTree old ("Vandrel");
    old.setProperty (Vandrel2::StateIds::version, "0.1", nullptr);
    // Copies are needed because a child can have only one parent, and because the edits below must
    // not reach the caller's tree.
    for (const auto& section : current)
        old.appendChild (section.createCopy(), nullptr);

    // Both are handles into the new tree, so what is changed through them shows up when its
    // sections are walked at the end.
    auto params = old.getChildWithName (Vandrel2::StateIds::params);
    auto custom = old.getChildWithName (Vandrel2::StateIds::customParams);

    // Has to refuse a chained 12 dB filter before the entries are dropped below, so that what gets
    // dropped belongs to an unused effect.
    refuseFilter12 (custom, origin);

    // Nor any id of the 12 dB filter.
    for (auto section : old)
        for (int i = section.getNumChildren(); --i >= 0;)
            if (section.getChild (i).getProperty (Vandrel2::StateIds::id).toString().startsWith ("F12"))
                section.removeChild (i, nullptr);

    // Start, end and static share one unit, so all three are converted; a missing entry is
    // skipped.
    for (const auto& [base, kind] : unitChanges())
        for (int suffix : { Start, End, Static })
        {
            auto entry = params.getChildWithProperty (Vandrel2::StateIds::id, PID (base, suffix));
            if (! entry.isValid())
                continue;
            // A stored 0.5 under a reciprocal knob becomes 2. A stored 0 has no finite inverse,
            // and then the chain decides between an error and leaving the entry out.
            const auto value = undo (kind, (double) entry.getProperty (Vandrel2::StateIds::value));
            if (std::isfinite (value))
                entry.setProperty (Vandrel2::StateIds::value, value, nullptr);
            else if (isChainedKnob (base))
                fail (origin, PID (base, suffix) + " has no value in the first version's units");
            else
                params.removeChild (entry, nullptr); // an unchained effect's setting the first version never had
        }

    // These two were knobs then: the static value is all that carries over.
    for (const auto& base : { ParamIds::PuRate, ParamIds::RevPre })
        rename (params, base, PID (base, Static));

    // An id such as "F24Abc" becomes "FiltAbc"; text without "F24" is returned unchanged.
    auto oldId = [] (const juce::String& id) { return id.replace ("F24", "Filt"); };
    for (const auto& id : { juce::String ("F24") + ParamIds::Enbl, ParamIds::F24Typ })
        rename (params, id, oldId (id));
    // A knob's entries are spread over two sections: its values are parameters, while motion,
    // curve and the two random flags are custom keys.
    for (const auto& base : { ParamIds::F24Cut, ParamIds::F24Res, ParamIds::F24Mix })
    {
        for (int suffix : { Start, End, Static })
            rename (params, PID (base, suffix), oldId (PID (base, suffix)));
        for (int suffix : { Motion, Curve, Random, RandomMotion })
            rename (custom, PID (base, suffix), oldId (PID (base, suffix)));
    }

    // A ValueTree's type is fixed when it is made, so renaming the sections means building a
    // second tree and copying the entries across.
    juce::ValueTree renamed (old.getType());
    renamed.copyPropertiesFrom (old, nullptr);
    for (const auto& section : old)
    {
        juce::ValueTree copy (oldSectionName (section.getType()));
        for (const auto& entry : section)
            copy.appendChild (entry.createCopy(), nullptr);
        renamed.appendChild (copy, nullptr);
    }
    return renamed;
}

} // namespace PreviousFormat
