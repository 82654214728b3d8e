// The settings file: read once by every new instance, written on request.
#include "SettingsFile.h"
#include "Parameters.h"
#include "PluginProcessor.h"
#include "kelo/FileWrites.h"
#include "kelo/TextBytes.h"
#include "kelo/XmlText.h"
#include <charconv>

namespace
{
// The file holds eight short lines; anything much larger is not ours.
constexpr juce::int64 maxSettingsFileBytes = 64 * 1024;

juce::File settingsFileLocation()
{
    return Vandrel2::getSettingsFolder().getChildFile (Vandrel2::settingsFile);
}
} // namespace

namespace SettingsFile
{

// Brings any pair of sizes into range in three steps: bad numbers take the fallback, each side is
// clamped, then the height follows the width if the aspect is off. For example, 3000 x 1000 passes
// the clamps unchanged, but the aspect asks for about 1929.4, so the result is 3000 x 1929.
void clampEditorSize (float& width, float& height, float fallbackWidth, float fallbackHeight)
{
    // This has to come before the clamp: a NaN fails both comparisons in jlimit and would come out
    // unchanged. Zero and negative sizes count as absent, not as very small.
    const auto usable = [] (float v) { return std::isfinite (v) && v > 0.0f; };
    if (! usable (width))
        width = fallbackWidth;
    if (! usable (height))
        height = fallbackHeight;

    width = juce::jlimit (designWidth * minScale, designWidth * maxScale, width);
    height = juce::jlimit (designHeight * minScale, designHeight * maxScale, height);

    // The editor only ever has the design's aspect; a size off it by more than
    // rounding takes its height from the width.
    const auto atAspect = width * designHeight / designWidth;
    // The one percent tolerance lets a rounded size keep its own height: at width 1586, heights
    // from about 1010 to 1030 stay as they are.
    if (std::abs (height - atAspect) > 0.01f * atAspect)
        height = std::round (atAspect);
}

// Digits are only scanned, so "-3" and "007" are on, while "0", "0.5" (the scan stops at the
// point), "on" and empty text are off.
bool readSwitch (const juce::String& text)
{
    const auto t = text.trim();
    if (t.equalsIgnoreCase ("true") || t.equalsIgnoreCase ("yes"))
        return true;

    // The integer value is non-zero exactly when a digit other than 0 comes
    // before the first non-digit; no conversion, so no overflow.
    auto p = t.getCharPointer();
    if (*p == '-' || *p == '+')
        ++p;
    for (; p.isDigit(); ++p)
        if (*p != '0')
            return true;
    return false;
}

// An entry that is not in the document leaves its field as the caller set it, unknown ids are
// skipped, and the last of several entries with one id wins. Sizes are not range-checked here;
// loadSettings does that afterwards.
bool parse (const juce::String& text, SavedSettings& settings)
{
    const auto xml = kelo::parseXmlText (text);
    if (xml == nullptr)
        return false;

    for (const auto* child : xml->getChildIterator())
    {
        const auto id = child->getStringAttribute ("id");
        const auto value = child->getStringAttribute ("value");

        // Text that is no number reads as 0, which clampEditorSize later replaces with the
        // built-in size.
        if (id == ParamIds::Width)               settings.width = (float) value.getDoubleValue();
        else if (id == ParamIds::Height)         settings.height = (float) value.getDoubleValue();
        else if (id == ParamIds::Dark)           settings.dark = readSwitch (value);
        else if (id == ParamIds::Safety)         settings.safety = readSwitch (value);
        else if (id == ParamIds::isSmoothingOn)  settings.smoothingOn = readSwitch (value);
        else if (id == ParamIds::AlwOn)          settings.alwaysOn = readSwitch (value);
        else if (id == ParamIds::MidiCCOnOff)    settings.midiCCOn = readSwitch (value);
        else if (id == ParamIds::tooltipsOnOff)  settings.tooltipsOn = readSwitch (value);
    }
    return true;
}

juce::String formatSize (float value)
{
    const auto d = (double) value;
    // Whole numbers take the one-decimal form, so 1062 becomes "1062.0"; 1061.5 goes on to
    // to_chars and becomes "1061.5".
    if (std::floor (d) == d && std::abs (d) < 1.0e15)
        return juce::String (d, 1);

    char buffer[64] = {};
    // to_chars writes no terminator, so the length must come from result.ptr. If the digits do not
    // fit, the error code selects JUCE's own conversion instead.
    const auto result = std::to_chars (buffer, buffer + sizeof (buffer) - 1, d, std::chars_format::fixed);
    return result.ec == std::errc() ? juce::String (buffer, (size_t) (result.ptr - buffer)) : juce::String (d);
}

std::unique_ptr<juce::XmlElement> createDocument (const SavedSettings& settings)
{
    auto root = std::make_unique<juce::XmlElement> (Vandrel2::stateType);
    auto add = [&root] (const juce::String& id, const juce::String& value)
    {
        // The root owns the child; the raw pointer only serves to fill it in.
        auto* child = root->createNewChildElement (Vandrel2::StateIds::param);
        child->setAttribute ("id", id);
        child->setAttribute ("value", value);
    };
    auto flag = [] (bool b) { return juce::String (b ? "1" : "0"); };

    add (ParamIds::Dark, flag (settings.dark));
    add (ParamIds::Width, formatSize (settings.width));
    add (ParamIds::Height, formatSize (settings.height));
    add (ParamIds::Safety, flag (settings.safety));
    add (ParamIds::isSmoothingOn, flag (settings.smoothingOn));
    add (ParamIds::AlwOn, flag (settings.alwaysOn));
    add (ParamIds::MidiCCOnOff, flag (settings.midiCCOn));
    add (ParamIds::tooltipsOnOff, flag (settings.tooltipsOn));
    return root;
}

} // namespace SettingsFile

//==============================================================================
void Vandrel::loadSettings()
{
    const auto file = settingsFileLocation();
    const auto text = kelo::readTextFile (file, maxSettingsFileBytes);
    if (text.isEmpty())
        return;

    const SavedSettings builtIn;
    // Parsing works on a copy, so a document that fails to parse, or a size not yet clamped, never
    // reaches the live settings. Starting from the current values also keeps those the file does
    // not mention.
    auto read = settings;
    if (! SettingsFile::parse (text, read))
        return;

    SettingsFile::clampEditorSize (read.width, read.height, builtIn.width, builtIn.height);
    settings = read;
}

bool Vandrel::saveSettings()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    auto& state = getCustomState();

    // The values come from the running instance, not from the settings member, which stays as it
    // was loaded.
    SavedSettings current;
    current.dark = (bool) state.getValue (ParamIds::Dark);
    current.width = (float) state.getValue (ParamIds::Width);
    current.height = (float) state.getValue (ParamIds::Height);
    current.safety = (bool) state.getValue (ParamIds::Safety);
    current.smoothingOn = (bool) state.getValue (ParamIds::isSmoothingOn);
    // Unlike the other seven values, this one is read from the parameter map, where any non-zero
    // value means on.
    current.alwaysOn = getParameterMap().getValue (ParamIds::AlwOn) != 0.0f;
    current.midiCCOn = (bool) state.getValue (ParamIds::MidiCCOnOff);
    current.tooltipsOn = (bool) state.getValue (ParamIds::tooltipsOnOff);

    // A restored state may hold any size; the file only ever gets a sane one.
    const SavedSettings builtIn;
    SettingsFile::clampEditorSize (current.width, current.height, builtIn.width, builtIn.height);

    // The settings folder does not exist on a fresh machine.
    const auto file = settingsFileLocation();
    if (! kelo::makeFolder (file.getParentDirectory()))
        return false;

    return kelo::replaceFileWithXml (file, *SettingsFile::createDocument (current)).wasOk();
}
