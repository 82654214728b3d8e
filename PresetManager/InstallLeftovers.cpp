#include "InstallLeftovers.h"
#include "kelo/FileBytes.h"
#include <map>

namespace PresetManager::InstallLeftovers
{
namespace
{
    bool isHexDigit (juce::juce_wchar c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }

    /** JUCE's random part: 1 to 8 hex digits, then, when a file of that name was
        there already, the number File::getNonexistentChildFile adds ("2", or "_2"
        after a digit). */
    bool isRandomPart (const juce::String& text)
    {
        int hex = 0;
        auto p = text.getCharPointer();
        while (hex < 8 && isHexDigit (*p))
        {
            ++hex;
            ++p;
        }
        if (hex == 0)
            return false;
        const auto underscore = *p == '_';
        if (underscore)
            ++p;
        const juce::String number (p);
        return number.isEmpty() ? ! underscore : number.containsOnly ("0123456789");
    }
}

bool isTemporaryNameOf (const juce::String& fileName, const juce::File& target)
{
    const auto prefix = "." + target.getFileNameWithoutExtension() + "_temp";
    const auto extension = target.getFileExtension();
    if (fileName.length() <= prefix.length() + extension.length() || ! fileName.startsWith (prefix) || ! fileName.endsWith (extension))
        return false;
    return isRandomPart (fileName.substring (prefix.length(), fileName.length() - extension.length()));
}

int remove (const juce::Array<juce::File>& targets, juce::Time now)
{
    // One listing per folder, of the hidden "_temp" names alone.
    std::map<juce::String, juce::Array<juce::File>> byFolder;
    for (const auto& t : targets)
        if (t != juce::File())
            byFolder[t.getParentDirectory().getFullPathName()].add (t);

    const auto latest = now - juce::RelativeTime::seconds (minimumAgeSeconds);
    int removed = 0;
    for (const auto& [path, inFolder] : byFolder)
    {
        const juce::File folder (path);
        if (! folder.isDirectory())
            continue;
        for (const auto& f : folder.findChildFiles (juce::File::findFiles, false, ".*_temp*", juce::File::FollowSymlinks::no))
        {
            const auto name = f.getFileName();
            if (f.isSymbolicLink() || ! kelo::isRegularFile (f) || f.getLastModificationTime() > latest
                || std::none_of (inFolder.begin(), inFolder.end(), [&] (const juce::File& t) { return isTemporaryNameOf (name, t); }))
                continue;
            if (f.deleteFile())
                ++removed;
        }
    }
    return removed;
}

} // namespace PresetManager::InstallLeftovers
