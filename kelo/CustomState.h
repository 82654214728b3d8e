#pragma once

#include "OrderedListenerList.h"
#include "StringHash.h"
#include <JuceHeader.h>
#include <unordered_map>

namespace kelo
{

/** Id-keyed store of the processor's non-automatable values, kept in a value
    tree of "PARAM" children with per-key listener lists called in
    registration order.

    Host threads (state restore, parameter setters) and the message thread both
    write it, so every access is serialised by one re-entrant lock; listeners are
    called synchronously on the writing thread. The audio thread never touches it. */
class CustomState
{
public:
    class Listener
    {
    public:
        /** A key changed; called on the writer's thread (any thread but the audio thread). */
        virtual void customStateChanged (const juce::String& id, const juce::var& value) = 0;
        virtual ~Listener() = default;
    };

    /** An empty store whose tree has the given type (message thread, construction only). */
    explicit CustomState (const juce::Identifier& treeType);
    /** Destroyed with its owner (message thread). */
    ~CustomState();

    /** Appends a key with its default; notifies nobody (message thread, construction only). */
    void addEntry (const juce::String& key, const juce::var& defaultValue);

    /** Stores a value and tells the key's listeners (any thread but the audio thread). */
    void setValue (const juce::String& key, const juce::var& value, bool notifyIfUnchanged = false);

    /** A copy of the key's value; void when the key has no entry (any thread but the audio thread). */
    juce::var getValue (const juce::String& key) const;

    /** The key has an entry (any thread but the audio thread). */
    bool hasValue (const juce::String& key) const;

    /** Appends a listener to the key's list (any thread but the audio thread). */
    void addListener (Listener* listener, const juce::String& key);
    /** Removes the listener from the key's list, or from every list for an empty key (any thread but the audio thread). */
    void removeListener (Listener* listener, const juce::String& key);

    /** Calls one listener, or every listener of the key when it is null, with the current value (any thread but the audio thread). */
    void notify (const juce::String& key, Listener* listener = nullptr);

    /** The saved form: a copy of the tree with every value as single-line JSON text (any thread but the audio thread). */
    juce::ValueTree createSavedCopy() const;

    /** Applies a saved section; unknown keys are skipped, unparsable values become void (any thread but the audio thread). */
    void loadFrom (const juce::ValueTree& saved);

    /** Keys in registration order (any thread but the audio thread). */
    juce::StringArray getKeys() const;

    /** JSON text of a value as the saved form holds it (any thread). */
    static juce::String toSavedText (const juce::var& value);
    /** Parses any JSON value; text that is not JSON gives void (any thread). */
    static juce::var fromSavedText (const juce::String& text);

private:
    juce::ValueTree findEntry (const juce::String& key) const;
    void notifyListeners (const juce::String& key);

    const juce::Identifier idId { "id" }, valueId { "value" }, paramId { "PARAM" };
    juce::ValueTree tree;
    // The tree's children by key: a restore looks up every saved key, and a
    // scan of the children for each one made that quadratic.
    std::unordered_map<juce::String, juce::ValueTree, StringHash> entries;
    std::unordered_map<juce::String, OrderedListenerList<Listener>, StringHash> listeners;
    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomState)
};

/** Binds one key to a function, and calls it once with the current value on creation. */
class CustomStateListener : public CustomState::Listener
{
public:
    /** Listens to key and calls function with its current value (any thread but the audio thread). */
    CustomStateListener (CustomState& state, const juce::String& key, std::function<void (const juce::var&)> function);
    /** Leaves the key's list (any thread but the audio thread). */
    ~CustomStateListener() override;

    /** Passes the value to the function, on the writer's thread (any thread but the audio thread). */
    void customStateChanged (const juce::String&, const juce::var& value) override;

private:
    CustomState& state;
    std::function<void (const juce::var&)> function;
    juce::String key;
};

} // namespace kelo
