#include "InstallLeftovers.h"
#include "kelo/FileBytes.h"
#include <map>
#include <optional>

namespace PresetManager::InstallLeftovers
{
namespace
{
    const juce::String temporaryMarker { "_temp" };

    bool isHexText (const juce::String& text) { return text.isNotEmpty() && text.containsOnly ("0123456789abcdef"); }
    bool isCountText (const juce::String& text) { return text.isNotEmpty() && text.containsOnly ("0123456789") && text[0] != '0'; }

    /** JUCE's random part: one int in hex, 1 to 8 digits; then, when a file of
        that name was there already, the number File::getNonexistentChildFile
        adds: "_2" after a digit, "2" after a letter. */
    bool isRandomPart (const juce::String& text)
    {
        constexpr int maxHexDigits = 8;
        if (const auto underscore = text.indexOfChar ('_'); underscore >= 0)
        {
            const auto hex = text.substring (0, underscore);
            return isHexText (hex) && hex.length() <= maxHexDigits && juce::CharacterFunctions::isDigit (hex.getLastCharacter())
                   && isCountText (text.substring (underscore + 1));
        }
        if (! isHexText (text))
            return false;
        if (text.length() <= maxHexDigits)
            return true;
        // Longer: the hex ends at its last letter, and only digits may follow it.
        int lastLetter = text.length() - 1;
        while (lastLetter >= 0 && juce::CharacterFunctions::isDigit (text[lastLetter]))
            --lastLetter;
        return lastLetter >= 0 && lastLetter < maxHexDigits && isCountText (text.substring (lastLetter + 1));
    }

    /** The target's name without its extension, when the name is a temporary of a
        file with that extension; nothing otherwise. */
    std::optional<juce::String> stemOf (const juce::String& fileName, const juce::String& extension)
    {
        if (! fileName.startsWithChar ('.') || ! fileName.endsWith (extension))
            return {};
        const auto middle = fileName.substring (1, fileName.length() - extension.length());
        // The random part holds no "_temp": the last one is where it starts.
        const auto at = middle.lastIndexOf (temporaryMarker);
        if (at < 0 || ! isRandomPart (middle.substring (at + temporaryMarker.length())))
            return {};
        return middle.substring (0, at);
    }

    template <typename IsOurs>
    int removeMatching (const juce::File& folder, juce::Time now, IsOurs isOurs)
    {
        if (! folder.isDirectory())
            return 0;
        const auto latest = now - juce::RelativeTime::seconds (minimumAgeSeconds);
        int removed = 0;
        // One listing of the folder, of the hidden "_temp" names alone.
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".*_temp*", juce::File::FollowSymlinks::no))
        {
            if (f.isSymbolicLink() || ! kelo::isRegularFile (f) || f.getLastModificationTime() > latest || ! isOurs (f.getFileName()))
                continue;
            if (f.deleteFile())
                ++removed;
        }
        return removed;
    }
}

bool isTemporaryNameOf (const juce::String& fileName, const juce::File& target)
{
    const auto stem = stemOf (fileName, target.getFileExtension());
    return stem.has_value() && *stem == target.getFileNameWithoutExtension();
}

bool isTemporaryNameFor (const juce::String& fileName, const juce::String& extension)
{
    return stemOf (fileName, extension).has_value();
}

int remove (const juce::Array<juce::File>& targets, juce::Time now)
{
    std::map<juce::String, juce::Array<juce::File>> byFolder;
    for (const auto& t : targets)
        if (t != juce::File())
            byFolder[t.getParentDirectory().getFullPathName()].add (t);

    int removed = 0;
    for (const auto& [path, inFolder] : byFolder)
        removed += removeMatching (juce::File (path), now, [&inFolder = inFolder] (const juce::String& name)
        {
            return std::any_of (inFolder.begin(), inFolder.end(), [&] (const juce::File& t) { return isTemporaryNameOf (name, t); });
        });
    return removed;
}

int removeInFolders (const juce::Array<Folder>& folders, juce::Time now)
{
    int removed = 0;
    for (const auto& f : folders)
        removed += removeMatching (f.folder, now, [&f] (const juce::String& name)
        {
            return std::any_of (f.extensions.begin(), f.extensions.end(), [&] (const juce::String& e) { return isTemporaryNameFor (name, e); });
        });
    return removed;
}

} // namespace PresetManager::InstallLeftovers
