/*
 * Decides whether a typed name may be used for a preset or pack. The tests run in a fixed order
 * and the first that fails supplies the message; a result holds either the trimmed name or a
 * reason, never both. Pack renames drop some characters first and then pass the same tests.
 */
#include "PresetNames.h"
#include "kelo/ProductFiles.h"

namespace PresetManager
{
namespace
{
    bool isDeviceName (const juce::String& name)
    {
        // Windows refuses these with any extension: "nul.kelo" names the device too.
        const auto stem = name.upToFirstOccurrenceOf (".", false, false).trimEnd().toUpperCase();
        if (stem == "CON" || stem == "PRN" || stem == "AUX" || stem == "NUL"
            || stem == "CONIN$" || stem == "CONOUT$")
            return true;
        // Matches one digit exactly: "com1.kelo" gives the stem "COM1" and is refused, while
        // "COM10" passes.
        return stem.length() == 4 && (stem.startsWith ("COM") || stem.startsWith ("LPT"))
            && juce::String ("0123456789").containsChar (stem.getLastCharacter());
    }

    NameCheck refuse (const juce::String& why) { return { {}, why }; }
}

bool isReservedName (const juce::String& name)
{
    for (const auto& reserved : { juce::String ("subeffect"), Vandrel2::wavetablesName, Vandrel2::initPresetName, juce::String ("tmp_op") })
        if (name.equalsIgnoreCase (reserved))
            return true;
    return false;
}

NameCheck checkName (const juce::String& typed)
{
    // Trimmed first, so outer spaces neither count towards the length nor reach the result.
    const auto name = typed.trim();

    if (name.isEmpty())
        return refuse ("please type a name");
    if (name == "." || name == "..")
        return refuse ("this name is not allowed");
    if (name.length() > maxNameLength)
        return refuse ("the name is too long");
    if (name.containsAnyOf ("/\\:*?\"<>|"))
        return refuse ("a name cannot contain / \\ : * ? \" < > |");
    for (auto p = name.getCharPointer(); ! p.isEmpty(); ++p)
        if (*p < 32 || *p == 127)
            return refuse ("a name cannot contain control characters");
    if (name.endsWithChar ('.') || name.endsWithChar (' '))
        return refuse ("a name cannot end with a dot or a space");
    // Tested with the extension as well, so a reserved file name is also caught when typed without
    // it.
    if (isReservedName (name) || isReservedName (name + Vandrel2::presetExtension))
        return refuse ("this name is reserved");
    if (isDeviceName (name))
        return refuse ("this name is reserved by the system");

    return { name, {} };
}

NameCheck checkPackRename (const juce::String& typed)
{
    // "Vol.2" becomes "Vol2"; ".." becomes empty and is refused as a missing name.
    return checkName (typed.removeCharacters (".'"));
}

} // namespace PresetManager
