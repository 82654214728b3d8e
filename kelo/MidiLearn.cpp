#include "MidiLearn.h"
#include <algorithm>
#include <limits>
#include <string>

namespace kelo
{
namespace
{
    constexpr const char* entrySeparator = " ; ";
    constexpr const char* idSeparator = " : ";
    constexpr size_t separatorLength = 3;
    constexpr int maxPieceLength = 150;

    /** Blanks, an optional sign, then decimal digits up to the first other character;
        no digits give 0. Saturates instead of overflowing on absurdly long numbers. */
    int readController (const std::string& text)
    {
        size_t i = 0;
        while (i < text.size() && juce::CharacterFunctions::isWhitespace (text[i]))
            ++i;

        bool negative = false;
        if (i < text.size() && (text[i] == '-' || text[i] == '+'))
            negative = text[i++] == '-';

        constexpr juce::int64 limit = std::numeric_limits<int>::max();
        juce::int64 value = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
            value = std::min (limit, value * 10 + (text[i] - '0'));

        return (int) (negative ? -value : value);
    }

    /** Every non-overlapping occurrence of pattern removed, left to right. */
    std::string removeAll (const std::string& text, const std::string& pattern)
    {
        std::string result;
        size_t from = 0;
        for (size_t at; (at = text.find (pattern, from)) != std::string::npos; from = at + pattern.size())
            result.append (text, from, at - from);
        result.append (text, from, std::string::npos);
        return result;
    }
} // namespace

MidiLearn::MidiLearn() : tables (std::make_unique<BindingTable[]> (3)) {}

MidiLearn::~MidiLearn() = default;

void MidiLearn::setLearnTargets (const std::vector<juce::String>& ids)
{
    const juce::ScopedLock sl (listLock);
    targetIds = ids;
    targetIndex.clear();
    for (size_t i = 0; i < targetIds.size(); ++i)
        targetIndex.emplace (targetIds[i], (int) i);
}

//==============================================================================
void MidiLearn::takeFreshTable() noexcept
{
    if ((middleTable.load (std::memory_order_acquire) & freshBit) == 0)
        return;

    frontTable = middleTable.exchange (frontTable, std::memory_order_acq_rel) & 3;
    // A new list may lack a pair queued before, so the same pair must be able to go out again.
    lastQueued = {};
}

bool MidiLearn::pushLearned (LearnedPair pair) noexcept
{
    const auto scope = learnedFifo.write (1);
    if (scope.blockSize1 < 1)
        return false;

    learnedQueue[(size_t) scope.startIndex1] = pair;
    return true;
}

void MidiLearn::queueLearned (LearnedPair pair) noexcept
{
    // A controller sweep repeats one pair many times; one copy is enough.
    if (pair == lastQueued)
        return;

    lastQueued = pair;

    if (hasOverflow)
    {
        if (! pushLearned (overflow))
        {
            overflow = pair; // the queue is still full: only the newest pair matters
            return;
        }
        hasOverflow = false;
    }

    if (! pushLearned (pair))
    {
        overflow = pair;
        hasOverflow = true;
    }
}

void MidiLearn::processMidi (const juce::MidiBuffer& midi) noexcept
{
    takeFreshTable();

    if (hasOverflow && pushLearned (overflow))
        hasOverflow = false;

    const auto& table = tables[(size_t) frontTable];

    for (const auto event : midi)
    {
        // A control change is a status byte and two data bytes; a data byte with
        // its top bit set is no data byte, so such a message is malformed.
        if (event.data == nullptr || event.numBytes < 3)
            continue;

        const auto status = event.data[0], controller = event.data[1], data2 = event.data[2];
        if ((status & 0xf0) != 0xb0 || controller >= 0x80 || data2 >= 0x80)
            continue;

        const float value = (float) data2 * 0.0078125f;

        if (learnMode.load (std::memory_order_relaxed))
        {
            const int armed = armedTarget.load (std::memory_order_relaxed);
            queueLearned ({ armed, (int) controller });
            applyLearnedValue (armed, value);
            continue;
        }

        if (! ccEnabled.load (std::memory_order_relaxed))
            break;

        for (int i = table.ccStart[controller]; i < table.ccStart[(size_t) controller + 1]; ++i)
            applyLearnedValue (table.targets[(size_t) i], value);
    }
}

//==============================================================================
int MidiLearn::targetOf (const juce::String& id) const
{
    const auto it = targetIndex.find (id);
    return it != targetIndex.end() ? it->second : -1;
}

void MidiLearn::publish (const MappingList& list)
{
    // Only bindings the audio thread can use go into the table: an id that names
    // no target, or a number no controller has, moves nothing.
    std::vector<std::pair<int, int>> usable; // (controller, target)
    for (const auto& m : list)
    {
        if ((int) usable.size() >= maxBindings)
            break;

        const int target = targetOf (m.parameterId);
        if (target >= 0 && juce::isPositiveAndBelow (m.ccNumber, numControllers))
            usable.emplace_back (m.ccNumber, target);
    }

    auto& table = tables[(size_t) backTable];
    std::array<int, numControllers> counts {};
    for (const auto& [cc, target] : usable)
        ++counts[(size_t) cc];

    table.ccStart[0] = 0;
    for (int c = 0; c < numControllers; ++c)
        table.ccStart[(size_t) c + 1] = table.ccStart[(size_t) c] + counts[(size_t) c];

    auto next = table.ccStart;
    for (const auto& [cc, target] : usable)
        table.targets[(size_t) next[(size_t) cc]++] = target;

    backTable = middleTable.exchange (backTable | freshBit, std::memory_order_acq_rel) & 3;
}

void MidiLearn::setMappings (MappingList newMappings)
{
    const juce::ScopedLock sl (listLock);
    mappings = std::move (newMappings);
    publish (mappings);
}

MidiLearn::MappingList MidiLearn::getMappings() const
{
    const juce::ScopedLock sl (listLock);
    return mappings;
}

void MidiLearn::handOverLearnedBindings()
{
    const juce::ScopedLock sl (listLock);
    bool changed = false;

    const auto scope = learnedFifo.read (learnedFifo.getNumReady());
    scope.forEach ([this, &changed] (int index)
    {
        const auto& pair = learnedQueue[(size_t) index];
        const Mapping learned { juce::isPositiveAndBelow (pair.target, (int) targetIds.size()) ? targetIds[(size_t) pair.target]
                                                                                               : juce::String(),
                                pair.ccNumber };

        if (std::find (mappings.begin(), mappings.end(), learned) != mappings.end())
            return;

        // One entry per id: learning again moves its controller, in its old place.
        const auto sameId = std::find_if (mappings.begin(), mappings.end(),
                                          [&learned] (const Mapping& m) { return m.parameterId == learned.parameterId; });
        if (sameId != mappings.end())
            sameId->ccNumber = learned.ccNumber;
        else
            mappings.push_back (learned);

        changed = true;
    });

    if (! changed)
        return;

    publish (mappings);
    storeMappings (mappings);
}

void MidiLearn::dropLearnedBindings()
{
    const juce::ScopedLock sl (listLock);
    learnedFifo.finishedRead (learnedFifo.getNumReady());
}

//==============================================================================
juce::String MidiLearn::mappingsToText (const MappingList& list)
{
    juce::String text;
    for (const auto& m : list)
        text << (m.parameterId + idSeparator + juce::String (m.ccNumber)).substring (0, maxPieceLength) << entrySeparator;
    return text;
}

MidiLearn::MappingList MidiLearn::mappingsFromText (const juce::String& text)
{
    // The separators are ASCII, so searching the UTF-8 bytes never splits a character.
    const auto bytes = text.toStdString();
    MappingList list;

    size_t from = 0;
    for (size_t end; (end = bytes.find (entrySeparator, from)) != std::string::npos; from = end + separatorLength)
    {
        const auto entry = bytes.substr (from, end - from);
        const auto colon = entry.find (idSeparator);
        const auto id = colon != std::string::npos ? entry.substr (0, colon) : entry;
        const auto number = readController (removeAll (entry, id + idSeparator));
        list.push_back ({ juce::String::fromUTF8 (id.data(), (int) id.size()), number });
    }

    return list;
}

} // namespace kelo
