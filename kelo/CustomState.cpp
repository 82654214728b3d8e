#include "CustomState.h"
#include "XmlText.h"
#include <charconv>
#include <optional>

namespace kelo
{
namespace
{
/** The double a JSON number text stands for, read exactly whatever the platform's
    own reader does (JUCE's reader in MinGW builds may miss the last digit);
    nothing for any other text, "inf", "nan" and "+1" included, as JSON has them not. */
std::optional<double> readJsonNumber (const juce::String& text)
{
    const auto utf8 = text.toStdString();
    const auto* begin = utf8.data();
    const auto* end = begin + utf8.size();
    const auto* digits = (begin != end && *begin == '-') ? begin + 1 : begin;
    if (digits == end || *digits < '0' || *digits > '9')
        return {};

    double value = 0.0;
    const auto result = std::from_chars (begin, end, value);
    if (result.ec != std::errc() || result.ptr != end)
        return {};
    return value;
}

bool readsAsDouble (const juce::String& text) { return text.containsAnyOf (".eE"); }

/** A double's text that reads back as exactly that double, and as a double, not an
    integer: JUCE's own text, as every earlier version wrote it, where that does
    (it gives 16 significant digits in places, one too few); else the shortest that does. */
juce::String doubleText (double value)
{
    const auto text = juce::JSON::toString (value);
    if (! std::isfinite (value))
        return text;

    if (const auto back = readJsonNumber (text); back.has_value() && *back == value && readsAsDouble (text))
        return text;

    char buffer[64];
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer), value);
    juce::String shortest (buffer, (size_t) (result.ptr - buffer));
    return readsAsDouble (shortest) ? shortest : shortest + ".0";
}

/** JUCE's single-line JSON, with every double, also inside lists, in doubleText's form. */
juce::String savedText (const juce::var& value)
{
    if (value.isDouble())
        return doubleText ((double) value);

    if (const auto* list = value.getArray())
    {
        juce::StringArray items;
        for (const auto& item : *list)
            items.add (savedText (item));
        return "[" + items.joinIntoString (", ") + "]";
    }

    return juce::JSON::toString (value, true, 15);
}

/** The same type and exactly the same value: juce::var counts doubles within
    2.2e-16 of each other as equal, so a stored 1e-45 would survive setting 0. */
bool isSameValue (const juce::var& a, const juce::var& b)
{
    if (! a.hasSameTypeAs (b))
        return false;
    if (a.isDouble())
        return (double) a == (double) b;
    if (const auto* list = a.getArray())
    {
        const auto* other = b.getArray();
        if (other == nullptr || list->size() != other->size())
            return false;
        for (int i = 0; i < list->size(); ++i)
            if (! isSameValue (list->getReference (i), other->getReference (i)))
                return false;
        return true;
    }
    return a.equalsWithSameType (b);
}

/** ValueTree::setProperty skips a value that juce::var calls equal, so the old one goes first. */
void storeValue (juce::ValueTree& entry, const juce::Identifier& property, const juce::var& value)
{
    entry.removeProperty (property, nullptr);
    entry.setProperty (property, value, nullptr);
}
} // namespace


CustomState::CustomState (const juce::Identifier& treeType) : tree (treeType) {}

CustomState::~CustomState() = default;

void CustomState::addEntry (const juce::String& key, const juce::var& defaultValue)
{
    const juce::ScopedLock sl (lock);
    juce::ValueTree child (paramId);
    child.setProperty (idId, key, nullptr);
    child.setProperty (valueId, defaultValue, nullptr);
    tree.appendChild (child, nullptr);
    entries.emplace (key, child); // a repeated key keeps its first entry, as before
}

juce::ValueTree CustomState::findEntry (const juce::String& key) const
{
    const auto found = entries.find (key);
    return found != entries.end() ? found->second : juce::ValueTree();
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

        if (isSameValue (entry.getProperty (valueId), value))
            return;

        storeValue (entry, valueId, value);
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

    if (const auto found = listeners.find (key); found != listeners.end())
        found->second.remove (listener);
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
    if (const auto found = listeners.find (key); found != listeners.end())
        found->second.call ([this, &key] (Listener& l) { l.customStateChanged (key, getValue (key)); });
}

juce::String CustomState::toSavedText (const juce::var& value)
{
    return savedText (value);
}

juce::var CustomState::fromSavedText (const juce::String& text)
{
    if (readsAsDouble (text))
        if (const auto number = readJsonNumber (text))
            return *number;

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
        if (isSameValue (entry.getProperty (valueId), value))
            continue;

        storeValue (entry, valueId, value);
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
