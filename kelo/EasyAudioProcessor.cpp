/*
 * Registers parameters and custom values and carries their changes to setters and callbacks, at
 * once or later on another thread. parameterChanged and customStateChanged take changes in; they
 * call the function directly or post a packed number to a slot, which applyAudioChanges and
 * applyMessageChanges drain. Both sides rely on the numbering made by assignSlots, so registration
 * has to end before processing starts. Trigger parameters also count presses in an atomic word, so
 * a press released again before the drain still reaches its setter.
 */
#include "EasyAudioProcessor.h"
#include "HostParameter.h"

namespace kelo
{

// Its result is an argument for the base class, needed before any member is constructed, so it may
// use only what it is passed.
juce::AudioProcessor::BusesProperties EasyAudioProcessor::makeBuses (const BusList& buses)
{
    BusesProperties properties;
    for (const auto& bus : buses)
        properties.addBus (bus.isInput, bus.name, bus.layout, true);
    return properties;
}

EasyAudioProcessor::EasyAudioProcessor (const BusList& buses, const StateFormat& f)
    : juce::AudioProcessor (makeBuses (buses)),
      format (f),
      visibleTree (*this, nullptr),
      hiddenTree (dummyProcessor, nullptr),
      customState (f.customParams)
{
    // The trees are read only through copyState, which flushes the parameters itself:
    // their timers would wake the message thread of an idle instance for nothing.
    visibleTree.stopFlushTimer();
    hiddenTree.stopFlushTimer();
}

EasyAudioProcessor::~EasyAudioProcessor()
{
    // The visible parameters belong to the base class and outlive the forwarders, so each must
    // drop its pointer here.
    for (auto& forwarder : forwarders)
        if (forwarder->entry.parameter != nullptr)
            forwarder->entry.parameter->removeListener (forwarder.get());

    for (const auto& entry : customCallbacks)
        customState.removeListener (this, entry.first);
}

bool EasyAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    // Only stereo in with stereo out passes; a layout without a main input is refused, because its
    // empty channel set differs from stereo.
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() && layouts.getMainInputChannelSet() == out;
}

int EasyAudioProcessor::indexForId (const juce::String& id)
{
    // Ids are numbered in order of first use, and a known id gets its old number back: "a", "b",
    // "a" give 0, 1, 0. A parameter and a custom value with the same id therefore share one index.
    const auto [found, added] = idIndexes.emplace (id, (int) idTable.size());
    if (added)
        idTable.push_back (id);
    return found->second;
}

void EasyAudioProcessor::addParameter (const ParameterInfo& info, ParameterSetter&& setter, bool hostVisible)
{
    auto& tree = hostVisible ? visibleTree : hiddenTree;
    auto* parameter = tree.createAndAddParameter (std::make_unique<HostParameter> (info));

    // A repeated id is refused by the tree and yields null: the first
    // registration keeps its parameter, setter and listener.
    if (parameter == nullptr || setters.find (info.id) != setters.end())
        return;

    // It starts at its default itself, which no normalised value may give back;
    // from here on it holds only values that come from normalised ones, so that
    // every value a state saves reloads exactly (ParameterMap::setPlainValue).
    parameter->setValue (parameter->getValue());

    // The forwarder and the slot tables keep the address of this entry, so setters must be a
    // container that does not move its elements when it grows.
    auto& entry = setters[info.id];
    entry.setter = std::move (setter);
    entry.idIndex = indexForId (info.id);
    entry.thread = info.setterThread;
    entry.parameter = parameter;
    entry.isTrigger = info.isTrigger;
    // The low 32 bits hold the normalised value, the high 32 bits the press count, which starts at
    // 0.
    entry.triggerWord.store (PendingChanges::pack (parameter->getValue(), false) & 0xffffffffu);

    forwarders.push_back (std::make_unique<Forwarder> (*this, entry));
    parameter->addListener (forwarders.back().get());

    parameterMap.add (info.id, parameter);
}

void EasyAudioProcessor::addParameters (ParameterList& list, bool hostVisible, bool createStateTrees)
{
    for (auto& [info, setter] : list)
        addParameter (info, std::move (setter), hostVisible);

    if (createStateTrees)
    {
        visibleTree.state = juce::ValueTree (format.params);
        hiddenTree.state = juce::ValueTree (format.hiddenParams);
    }

    // Renumbered after the whole list, since one more audio setter shifts the slot of every audio
    // callback behind it.
    assignSlots();
}

void EasyAudioProcessor::addCustomParameter (const juce::String& id, const juce::var& defaultValue,
                                             std::function<void (const juce::var&)> callback, ApplyThread thread)
{
    customState.addEntry (id, defaultValue);

    if (! callback)
        return;

    customState.addListener (this, id);

    if (callbacksById.find (id) == callbacksById.end())
    {
        // As with a parameter, the first callback registered for an id stays. callbacksById points
        // into this map, so the entry has to keep its address.
        auto& entry = customCallbacks.emplace (id, CallbackEntry { std::move (callback), indexForId (id), thread }).first->second;
        callbacksById.emplace (id, &entry);
        slotsStale = true;
    }
}

// Audio setters come first in audioChanges and audio callbacks follow: 3 setters and 2 callbacks
// take slots 0 to 2 and 3 to 4, in a queue of 5. Message setters count from 0 in a queue of their
// own. Slot -1 marks an entry that is called directly and must not be posted.
void EasyAudioProcessor::assignSlots()
{
    slotsStale = false;

    // Registration happens during construction only, so rebuilding the tables
    // after each addition costs nothing while processing.
    audioSetters.clear();
    messageSetters.clear();
    audioCallbacks.clear();

    for (auto& [id, entry] : setters)
    {
        auto* table = entry.thread == ApplyThread::audio ? &audioSetters
                    : entry.thread == ApplyThread::message ? &messageSetters : nullptr;
        entry.slot = table != nullptr ? (int) table->size() : -1;
        if (table != nullptr)
            table->push_back (&entry);
    }

    for (auto& [id, entry] : customCallbacks)
    {
        entry.slot = entry.thread == ApplyThread::audio ? (int) (audioSetters.size() + audioCallbacks.size()) : -1;
        if (entry.thread == ApplyThread::audio)
            audioCallbacks.push_back (&entry);
    }

    audioChanges.setSize ((int) (audioSetters.size() + audioCallbacks.size()));
    messageChanges.setSize ((int) messageSetters.size());
}

// Setters and callbacks meant for the audio thread are called on the calling thread here, so the
// audio thread must not be applying changes meanwhile. Only message setters are posted, and only
// when this thread may not run them.
void EasyAudioProcessor::resendAllValues()
{
    ensureSlots();
    // The values sent here are the newest ones, so what waits is superseded.
    audioChanges.clear();

    const bool messageSettersHere = runsMessageSettersHere();

    for (auto& [id, entry] : setters)
    {
        if (entry.setter == nullptr || entry.parameter == nullptr)
            continue;

        const auto plain = plainFromNormalised (*entry.parameter, entry.parameter->getValue());
        if (entry.thread == ApplyThread::message && ! messageSettersHere)
        {
            messageChanges.post (entry.slot, PendingChanges::pack (plain, changesAreQuiet()));
            messageChangesWaiting();
        }
        else
        {
            entry.setter (plain);
        }
    }

    for (auto& [id, entry] : customCallbacks)
        if (entry.callback)
            entry.callback (customState.getValue (id));
}

void EasyAudioProcessor::applyAudioChanges() noexcept
{
    ensureSlots();
    // Slots from this number on belong to callbacks: with 3 setters, slot 4 is audioCallbacks[1].
    const auto numSetters = (int) audioSetters.size();

    audioChanges.drain ([this, numSetters] (int slot, std::uint64_t payload)
    {
        if (slot < numSetters)
        {
            auto& entry = *audioSetters[(size_t) slot];
            // Set before the setter runs, so that isApplyingQuietChange answers for this very
            // change while it is applied.
            audioQuiet.store (PendingChanges::unpackFlag (payload), std::memory_order_relaxed);
            applyPosted (entry, PendingChanges::unpackValue (payload));
        }
        else if (auto* entry = audioCallbacks[(size_t) (slot - numSetters)])
        {
            audioQuiet.store (false, std::memory_order_relaxed);
            // A number held in a var needs no allocation.
            if (entry->callback)
                entry->callback (juce::var (PendingChanges::unpackDouble (payload)));
        }
    });

    // Without this reset, the last change's flag would still be reported after the drain.
    audioQuiet.store (false, std::memory_order_relaxed);
}

void EasyAudioProcessor::applyMessageChanges()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // Remembered for runsMessageSettersHere, which otherwise turns away a message thread that is
    // neither the constructing nor the creator thread.
    lastMessageThread.store (juce::Thread::getCurrentThreadId(), std::memory_order_relaxed);
    ensureSlots();

    messageChanges.drain ([this] (int slot, std::uint64_t payload)
    {
        auto& entry = *messageSetters[(size_t) slot];
        messageQuiet.store (PendingChanges::unpackFlag (payload), std::memory_order_relaxed);
        applyPosted (entry, PendingChanges::unpackValue (payload));
    });

    messageQuiet.store (false, std::memory_order_relaxed);
}

// The order matters: the constructing thread may run them whatever it is, then the audio callback
// thread is refused, and a thread not seen before is refused without asking the MessageManager. A
// refusal only delays the change until the next applyMessageChanges.
bool EasyAudioProcessor::runsMessageSettersHere() const noexcept
{
    const auto thread = juce::Thread::getCurrentThreadId();
    if (thread == constructingThread.load (std::memory_order_relaxed))
        return true;
    if (thread == audioCallbackThread.load (std::memory_order_relaxed))
        return false;
    if (thread != creatorThread && thread != lastMessageThread.load (std::memory_order_relaxed))
        return false;
    return juce::MessageManager::existsAndIsCurrentThread();
}

bool EasyAudioProcessor::isApplyingQuietChange() const noexcept
{
    return audioQuiet.load (std::memory_order_relaxed) || messageQuiet.load (std::memory_order_relaxed);
}

juce::String EasyAudioProcessor::getLastChangedId() const
{
    const auto index = lastChangedIndex.load (std::memory_order_acquire);
    // Read without a lock, so idTable must not grow while another thread may call this.
    return index >= 0 ? idTable[(size_t) index] : juce::String();
}

void EasyAudioProcessor::applyPosted (SetterEntry& entry, float plain)
{
    if (! entry.setter)
        return;

    if (entry.isTrigger)
    {
        // The count of presses and the newest value are read in one load, so each
        // press is handed over once: as a release and a press, then the value.
        const auto word = entry.triggerWord.load (std::memory_order_acquire);
        const auto presses = (std::uint32_t) (word >> 32);
        plain = plainFromNormalised (*entry.parameter, PendingChanges::unpackValue (word & 0xffffffffu));
        // All presses since the last hand-over become one release and press. With a range of 0 to
        // 1, a count going from 5 to 7 and the value back at 0, the setter gets 0, 1, 0; with the
        // value still at 1 it gets 0, 1 and no repeat. Testing for a difference also survives the
        // count wrapping round.
        if (presses != entry.pressesHandedOver)
        {
            entry.pressesHandedOver = presses;
            const auto& range = entry.parameter->getNormalisableRange();
            entry.setter (range.start);
            entry.setter (range.end);
            if (plain == range.end)
                return;
        }
    }

    entry.setter (plain);
}

void EasyAudioProcessor::countPress (SetterEntry& entry, float previous, float normalised) noexcept
{
    if (! entry.isTrigger)
        return;

    // A press is a rise from zero to above zero; going from 0.5 to 1 adds none. Writing the test
    // as a negation makes a NaN previous value count as released.
    const bool rose = ! (previous > 0.0f) && normalised > 0.0f;
    auto word = entry.triggerWord.load (std::memory_order_relaxed);
    for (;;)
    {
        const auto presses = (std::uint32_t) (word >> 32) + (rose ? 1u : 0u);
        const auto next = ((std::uint64_t) presses << 32) | (PendingChanges::pack (normalised, false) & 0xffffffffu);
        // A failed exchange reloads word, so the next round adds the press to the newest count and
        // loses none made by another thread.
        if (entry.triggerWord.compare_exchange_weak (word, next, std::memory_order_release, std::memory_order_relaxed))
            return;
    }
}

void EasyAudioProcessor::parameterChanged (SetterEntry& entry, float normalised)
{
    // Hosts and JUCE send unchanged values too; like the value tree, only a change counts.
    const auto previous = entry.lastNormalised.exchange (normalised, std::memory_order_relaxed);
    if (previous == normalised)
        return;

    // Marked before the setter is looked at, so a parameter without one still counts as the last
    // changed.
    markChanged (entry.idIndex);
    if (! entry.setter)
        return;

    const auto plain = plainFromNormalised (*entry.parameter, normalised);
    ensureSlots();

    switch (entry.thread)
    {
        case ApplyThread::caller:
            entry.setter (plain);
            break;

        case ApplyThread::audio:
            // Counted before the post, so the drain that finds the slot also finds the press. The
            // quiet flag travels with the value because the setter runs later, when
            // changesAreQuiet may answer differently.
            countPress (entry, previous, normalised);
            audioChanges.post (entry.slot, PendingChanges::pack (plain, changesAreQuiet()));
            break;

        case ApplyThread::message:
            // On the message thread it acts at once, as a click does; from any
            // other thread it waits for the next hand-over there.
            if (runsMessageSettersHere())
            {
                // No press is counted here, as the setter sees every rise and fall itself.
                entry.setter (plain);
            }
            else
            {
                countPress (entry, previous, normalised);
                messageChanges.post (entry.slot, PendingChanges::pack (plain, changesAreQuiet()));
                messageChangesWaiting();
            }
            break;
    }
}

void EasyAudioProcessor::customStateChanged (const juce::String& id, const juce::var& value)
{
    const auto it = callbacksById.find (id);
    if (it == callbacksById.end())
        return;

    auto& entry = *it->second;
    ensureSlots();
    markChanged (entry.idIndex);
    if (! entry.callback)
        return;

    // The slot carries a number only, so a bool true reaches an audio callback as 1.0. Other
    // callbacks get the value unchanged on the writing thread, with the store's re-entrant lock
    // held, so they may write to the store but should not wait for another thread that uses it.
    if (entry.thread == ApplyThread::audio)
        audioChanges.post (entry.slot, PendingChanges::packDouble ((double) value));
    else
        entry.callback (value);
}

} // namespace kelo
