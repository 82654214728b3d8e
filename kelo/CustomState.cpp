#include "CustomState.h"
#include "XmlText.h"

namespace kelo
{

CustomState::CustomState (const juce::Identifier& treeType) : tree (treeType) {}

CustomState::~CustomState() = default;

void CustomState::addEntry (const juce::String& key, const juce::var& defaultValue)
{
    const juce::ScopedLock sl (lock);
    juce::ValueTree child (paramId);
    child.setProperty (idId, key, nullptr);
    child.setProperty (valueId, defaultValue, nullptr);
    tree.appendChild (child, nullptr);
}

juce::ValueTree CustomState::findEntry (const juce::String& key) const
{
    for (const auto& child : tree)
        if (child.getProperty (idId).toString() == key)
            return child;

    return {};
}

void CustomState::setValue (const juce::String& key, const juce::var& value, bool notifyIfUnchanged)
{
    {
        const juce::ScopedLock sl (lock);

        if (notifyIfUnchanged && value == getValue (key))
        {
            notifyListeners (key);
            return;
        }

        auto entry = findEntry (key);
        if (! entry.isValid())
            return;

        if (entry.getProperty (valueId).equalsWithSameType (value))
            return;

        entry.setProperty (valueId, value, nullptr);
        notifyListeners (key);
    }
}

juce::var CustomState::getValue (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    return findEntry (key).getProperty (valueId);
}

bool CustomState::hasValue (const juce::String& key) const
{
    const juce::ScopedLock sl (lock);
    return findEntry (key).isValid();
}

void CustomState::addListener (Listener* listener, const juce::String& key)
{
    const juce::ScopedLock sl (lock);
    if (listener != nullptr)
        listeners[key].add (listener);
}

void CustomState::removeListener (Listener* listener, const juce::String& key)
{
    const juce::ScopedLock sl (lock);

    if (key.isEmpty())
    {
        for (auto& entry : listeners)
            entry.second.remove (listener);
        return;
    }

    listeners[key].remove (listener);
}

void CustomState::notify (const juce::String& key, Listener* listener)
{
    const juce::ScopedLock sl (lock);

    if (listener == nullptr)
    {
        notifyListeners (key);
        return;
    }

    listener->customStateChanged (key, getValue (key));
}

void CustomState::notifyListeners (const juce::String& key)
{
    // Each listener gets the value as it is at the moment of its call, since an
    // earlier listener may have written the key again.
    listeners[key].call ([this, &key] (Listener& l) { l.customStateChanged (key, getValue (key)); });
}

juce::String CustomState::toSavedText (const juce::var& value)
{
    return juce::JSON::toString (value, true, 15);
}

juce::var CustomState::fromSavedText (const juce::String& text)
{
    return parseJsonText (text);
}

juce::ValueTree CustomState::createSavedCopy() const
{
    const juce::ScopedLock sl (lock);
    auto copy = tree.createCopy();

    for (auto child : copy)
        child.setProperty (valueId, toSavedText (child.getProperty (valueId)), nullptr);

    return copy;
}

void CustomState::loadFrom (const juce::ValueTree& saved)
{
    for (const auto& child : saved)
    {
        const auto key = child.getProperty (idId).toString();

        const juce::ScopedLock sl (lock);
        auto entry = findEntry (key);
        if (! entry.isValid())
            continue;

        // Nesting too deep to parse safely is refused, and the key keeps its value.
        const auto text = child.getProperty (valueId).toString();
        if (! isAcceptableJson (text))
            continue;

        const auto value = fromSavedText (text);
        if (entry.getProperty (valueId).equalsWithSameType (value))
            continue;

        entry.setProperty (valueId, value, nullptr);
        notifyListeners (key);
    }
}

juce::StringArray CustomState::getKeys() const
{
    const juce::ScopedLock sl (lock);
    juce::StringArray keys;
    for (const auto& child : tree)
        keys.add (child.getProperty (idId).toString());
    return keys;
}

//==============================================================================
CustomStateListener::CustomStateListener (CustomState& s, const juce::String& k, std::function<void (const juce::var&)> f)
    : state (s), function (std::move (f)), key (k)
{
    state.addListener (this, key);
    if (function)
        function (state.getValue (key));
}

CustomStateListener::~CustomStateListener()
{
    state.removeListener (this, {});
}

void CustomStateListener::customStateChanged (const juce::String&, const juce::var& value)
{
    if (function)
        function (value);
}

} // namespace kelo
