/*
 * Fills the custom section of a saved state with random values and compares two states entry by
 * entry, so a reload test can save something unusual and see whether it returns intact. The random
 * text for each entry is chosen by its id first and by the JSON kind of its saved text second.
 * Status entries are left alone when randomising. The comparison stops at the first difference and
 * names it in the failure message.
 */
#include "StateEntries.h"

namespace state_entries
{
namespace
{
juce::String randomCustomText (const juce::String& id, const juce::String& saved, juce::Random& random)
{
    if (id == "Proc")
    {
        juce::Array<juce::var> slots;
        for (int slot = 0; slot < 7; ++slot)
        {
            // Drawing from 0 to 28 and subtracting one gives -1 to 27.
            auto effect = random.nextInt (29) - 1; // -1 is an empty slot
            // An effect already in the chain becomes an empty slot, so none appears twice: draws
            // of 5, 12, 5 are stored as 5, 12, -1.
            slots.add (slots.contains (effect) ? -1 : effect);
        }
        return juce::JSON::toString (slots, true);
    }
    if (id == "ROn")
        return juce::String (random.nextInt (6));

    // The parsed kind decides the replacement, so a flag stays a flag and a whole number stays
    // whole. Text that parses as none of the kinds below is returned as it was.
    const auto value = juce::JSON::fromString (saved);
    if (value.isBool())
        return random.nextBool() ? "true" : "false";
    if (value.isInt() || value.isInt64())
        return juce::String (random.nextInt (3));
    if (value.isDouble())
        // Full double precision, as a curve dragged on screen or a window scaled by the system gives.
        return juce::String (random.nextDouble() * 64.0 - 16.0, 17, true);
    return saved;
}
} // namespace

const juce::StringArray& statusIds()
{
    static const juce::StringArray ids { "isStuck", "isStopped", "isPitchPlusOn" };
    return ids;
}

void randomiseCustomEntries (juce::XmlElement& state, juce::Random& random)
{
    // A state without this section is left unchanged.
    if (auto* custom = state.getChildByName ("CPARAMSv2"))
        for (auto* entry : custom->getChildIterator())
        {
            const auto id = entry->getStringAttribute ("id");
            if (! statusIds().contains (id))
                entry->setAttribute ("value", randomCustomText (id, entry->getStringAttribute ("value"), random));
        }
}

::testing::AssertionResult sameEntries (const juce::XmlElement& expected, const juce::XmlElement& actual,
                                        const juce::StringArray& ignoredIds)
{
    if (expected.getTagName() != actual.getTagName() || expected.getStringAttribute ("version") != actual.getStringAttribute ("version"))
        return ::testing::AssertionFailure() << "another root or version";

    for (const auto* section : { "PARAMSv2", "HPARAMSv2", "CPARAMSv2" })
    {
        const auto* first = expected.getChildByName (section);
        const auto* second = actual.getChildByName (section);
        // The equal counts checked here are what lets the walk below test only x for the end: y
        // cannot run out first.
        if (first == nullptr || second == nullptr || first->getNumChildElements() != second->getNumChildElements())
            return ::testing::AssertionFailure() << section << " holds other entries";

        // The children are a linked list: walked side by side, not looked up by index.
        for (const auto* x = first->getFirstChildElement(), *y = second->getFirstChildElement(); x != nullptr;
             x = x->getNextElement(), y = y->getNextElement())
        {
            const auto id = x->getStringAttribute ("id");
            if (id != y->getStringAttribute ("id"))
                return ::testing::AssertionFailure() << section << " holds " << y->getStringAttribute ("id") << " where " << id << " was saved";
            // The ids were compared before this point, so an ignored entry must still be present
            // at the same place; only its value may differ.
            if (x->getStringAttribute ("value") != y->getStringAttribute ("value") && ! ignoredIds.contains (id))
                return ::testing::AssertionFailure() << section << " " << id << " is " << y->getStringAttribute ("value")
                                                     << ", saved " << x->getStringAttribute ("value");
        }
    }
    return ::testing::AssertionSuccess();
}

} // namespace state_entries
