#include "PresetLibrary.h"
#include "PackImage.h"
#include "kelo/ProductFiles.h"
#include "kelo/FileBytes.h"
#include "kelo/FileWrites.h"
#include "kelo/Platform.h"
#include "kelo/TextBytes.h"
#include <filesystem>
#include <set>

namespace PresetManager
{
namespace
{
    const juce::String scratchFolderName { "tmp_op" };
    const juce::String subeffectName { "subeffect" };

    // Leading decimal digits; none give 0. Bounded so a damaged counter cannot overflow.
    int leadingNumber (const juce::String& text)
    {
        int n = 0;
        for (auto p = text.getCharPointer(); p.isDigit() && n < 100000000; ++p)
            n = n * 10 + (int) (*p - '0');
        return n;
    }
}

//==============================================================================
int comparePaths (const juce::File& a, const juce::File& b)
{
    auto p = a.getFullPathName().getCharPointer();
    auto q = b.getFullPathName().getCharPointer();
    for (;;)
    {
        const auto c = juce::CharacterFunctions::toUpperCase (p.getAndAdvance());
        const auto d = juce::CharacterFunctions::toUpperCase (q.getAndAdvance());
        if (c != d)
            return c < d ? -1 : 1;
        if (c == 0)
            return 0;
    }
}

void sortByPath (juce::Array<juce::File>& files)
{
    // The order of comparePaths, from keys made once: UTF-8 in upper case orders
    // as its characters do, byte by byte (a pack of 20,000 presets sorts in
    // milliseconds, not in the tenths of a second of converting every character
    // at every comparison).
    std::vector<std::pair<std::string, int>> keys;
    keys.reserve ((size_t) files.size());
    for (int i = 0; i < files.size(); ++i)
        keys.emplace_back (files.getReference (i).getFullPathName().toUpperCase().toStdString(), i);
    std::stable_sort (keys.begin(), keys.end(), [] (const auto& a, const auto& b) { return a.first < b.first; });

    juce::Array<juce::File> sorted;
    sorted.ensureStorageAllocated (files.size());
    for (const auto& k : keys)
        sorted.add (files.getReference (k.second));
    files.swapWith (sorted);
}

bool samePath (const juce::File& a, const juce::File& b)
{
    return a.getFullPathName().equalsIgnoreCase (b.getFullPathName());
}

juce::String getBaseName (const juce::File& file)
{
    return file.getFileNameWithoutExtension();
}

juce::int64 getModificationStamp (const juce::File& entry)
{
    std::error_code error;
    const auto time = std::filesystem::last_write_time (std::filesystem::u8path (entry.getFullPathName().toStdString()), error);
    if (error)
        return 0;
    return (juce::int64) std::chrono::duration_cast<std::chrono::nanoseconds> (time.time_since_epoch()).count();
}

FolderEntries scanFolder (const juce::File& folder, bool includeHidden)
{
    FolderEntries result;
    if (folder == juce::File())
        return result;

    // A linked pack could lead any write outside the library; a FIFO, socket or
    // device is no pack and no file to read.
   #if ! JUCE_WINDOWS
    // The kind of each entry comes with the listing itself: only a link costs a
    // look at what it leads to. A pack of 40 presets is one read of its folder,
    // not 40 looks at each file (a library of 20,000 presets is listed whole
    // whenever the browser fills its list). A missing folder fails the read itself.
    namespace fs = std::filesystem;
    std::error_code error;
    fs::directory_iterator it (fs::u8path (folder.getFullPathName().toStdString()), fs::directory_options::skip_permission_denied, error);
    const auto base = folder.getFullPathName() + juce::File::getSeparatorString();
    for (; ! error && it != fs::directory_iterator(); it.increment (error))
    {
        const auto name = it->path().filename().u8string();
        if (! includeHidden && name.front() == '.')
            continue;
        // The entry's own tests use the kind the listing gave; a link's is looked up.
        std::error_code kindError;
        const auto link = it->is_symlink (kindError);
        if (kindError)
            continue;
        const juce::File entry (base + juce::String (juce::CharPointer_UTF8 (name.c_str())));
        if (! link && it->is_directory (kindError) && ! kindError)
            result.folders.add (entry);
        else if (it->is_regular_file (kindError) && ! kindError)
            result.files.add (entry);
    }
   #else
    if (! folder.isDirectory())
        return result;
    const int what = juce::File::findFilesAndDirectories | (includeHidden ? 0 : juce::File::ignoreHiddenFiles);

    // JUCE's listing counts sockets and block devices as folders and FIFOs and
    // character devices as files; the look at each also refuses device names.
    for (const auto& f : folder.findChildFiles (what, false, "*", juce::File::FollowSymlinks::no))
    {
        const auto kind = kelo::getFileKind (f);
        if (kind == kelo::FileKind::folder && ! f.isSymbolicLink())
            result.folders.add (f);
        else if (kind == kelo::FileKind::regularFile)
            result.files.add (f);
    }
   #endif
    return result;
}

juce::Array<juce::File> listEntries (const juce::File& folder, bool folders, bool includeHidden)
{
    auto entries = scanFolder (folder, includeHidden);
    return folders ? entries.folders : entries.files;
}

juce::Array<juce::File> listFilesWithExtension (const juce::File& folder, const juce::String& extension)
{
    juce::Array<juce::File> result;
    for (const auto& f : listEntries (folder, false, false))
        if (f.getFileExtension().equalsIgnoreCase (extension))
            result.add (f);
    return result;
}

//==============================================================================
PresetLibrary::PresetLibrary (juce::File presetsRoot, juce::File settingsRoot)
    : presets (std::move (presetsRoot)), settings (std::move (settingsRoot))
{
    usable = presets != juce::File() && settings != juce::File()
          && juce::File::isAbsolutePath (presets.getFullPathName())
          && juce::File::isAbsolutePath (settings.getFullPathName());
}

PresetLibrary PresetLibrary::withListedImages (std::shared_ptr<const ListedImages> images) const
{
    auto copy = *this;
    copy.listedImages = std::move (images);
    return copy;
}

PresetLibrary PresetLibrary::forWorker() const
{
    return withListedImages (listedImages != nullptr ? listedImages->forAnyThread() : nullptr);
}

PresetLibrary PresetLibrary::fromPlatform()
{
    if (kelo::platform::getCommonApplicationDataFolder() == juce::File())
        return { {}, {} };
    return { Vandrel2::getPresetsFolder(), Vandrel2::getSettingsFolder() };
}

juce::File PresetLibrary::getInitPreset() const          { return usable ? presets.getChildFile (Vandrel2::initPresetName) : juce::File(); }
juce::File PresetLibrary::getTagsFolder() const          { return usable ? settings.getChildFile (Vandrel2::customTagsFolder) : juce::File(); }
juce::File PresetLibrary::getCustomImagesFolder() const  { return usable ? settings.getChildFile (Vandrel2::customImagesFolder) : juce::File(); }
juce::File PresetLibrary::getThumbnailsFolder() const    { return usable ? settings.getChildFile (Vandrel2::thumbnailsFolder) : juce::File(); }
juce::File PresetLibrary::getStockImagesFolder() const   { return usable ? settings.getChildFile (Vandrel2::genericImagesFolder) : juce::File(); }
juce::File PresetLibrary::getImageCounterFile() const    { return usable ? settings.getChildFile (Vandrel2::imageCounterFile) : juce::File(); }
juce::File PresetLibrary::getMarkersFolder() const       { return usable ? settings.getChildFile (Vandrel2::customMarkersFolder) : juce::File(); }
juce::File PresetLibrary::getScratchFolder() const       { return usable ? settings.getChildFile (scratchFolderName) : juce::File(); }
juce::File PresetLibrary::getDefaultThumbnail() const    { return usable ? getThumbnailsFolder().getChildFile ("_DEFAULT.png") : juce::File(); }

juce::Array<juce::File> PresetLibrary::getFactoryPacks() const
{
    juce::Array<juce::File> packs;
    if (usable)
        for (const auto& f : Vandrel2::getFactoryPackFolders())
            packs.add (presets.getChildFile (f.getFileName()));
    return packs;
}

//==============================================================================
juce::Array<juce::File> PresetLibrary::listPacks() const
{
    return usable ? orderPacks (listEntries (presets, true, false)) : juce::Array<juce::File>();
}

juce::Array<juce::File> PresetLibrary::orderPacks (const juce::Array<juce::File>& folders) const
{
    juce::Array<juce::File> result;
    if (! usable)
        return result;

    const auto factory = getFactoryPacks();
    auto entries = folders;
    entries.removeIf ([&] (const juce::File& f) { return std::any_of (factory.begin(), factory.end(), [&] (const juce::File& p) { return samePath (f, p); }); });
    sortByPath (entries);

    for (int i = 0; i < entries.size(); ++i)
        if (entries.getReference (i).getFileName().toLowerCase() == subeffectName)
        {
            entries.remove (i);
            break;
        }

    // A factory folder whose name differs in case from the list still comes first, once.
    for (const auto& pack : factory)
        for (const auto& f : folders)
            if (samePath (f, pack) && ! result.contains (f))
            {
                result.add (f);
                break;
            }

    // Paths that differ in case only are one pack: the first by the sort.
    std::set<juce::String> listed;
    for (const auto& f : result)
        listed.insert (f.getFullPathName().toUpperCase());
    for (const auto& f : entries)
        if (f.getFileName() != Vandrel2::wavetablesName && listed.insert (f.getFullPathName().toUpperCase()).second)
            result.add (f);

    return result;
}

bool PresetLibrary::isListedPack (const juce::File& folder) const
{
    if (! usable || folder.getParentDirectory() != presets)
        return false;
    return listPacks().contains (folder);
}

juce::Array<juce::File> PresetLibrary::keepListedPacks (const juce::Array<juce::File>& packs) const
{
    // File's ordering compares names as the platform's file system does.
    std::set<juce::File> listed;
    for (const auto& f : listPacks())
        listed.insert (f);
    juce::Array<juce::File> result;
    for (const auto& p : packs)
        if (listed.count (p) != 0)
            result.add (p);
    return result;
}

bool PresetLibrary::isLibraryPresetPath (const juce::File& file) const
{
    if (! usable || file == juce::File() || ! file.getFileExtension().equalsIgnoreCase (Vandrel2::presetExtension))
        return false;

    // The pack may be gone (a current preset outlives its pack); it may not be a
    // reserved folder or a link that leads out of the library.
    const auto parent = file.getParentDirectory();
    if (parent == presets)
        return true;
    const auto name = parent.getFileName();
    return parent.getParentDirectory() == presets && ! parent.isSymbolicLink()
        && name.toLowerCase() != subeffectName && name != Vandrel2::wavetablesName;
}

juce::File PresetLibrary::resolveStoredPreset (const juce::String& stored) const
{
    if (! usable || stored.isEmpty())
        return {};

    if (juce::File::isAbsolutePath (stored))
    {
        const juce::File file (stored);
        return isLibraryPresetPath (file) ? file : juce::File();
    }

    // Relative texts name one or two components; anything else ("..", deeper paths) is refused.
    juce::StringArray parts;
    parts.addTokens (stored, "/", {});
    for (const auto& p : parts)
        if (p.isEmpty() || p == "." || p == ".." || p.containsChar ('\\'))
            return {};

    juce::File file;
    if (parts.size() == 1)
        file = presets.getChildFile (parts[0]);
    else if (parts.size() == 2)
        file = (parts[0] == presets.getFileName() && ! presets.getChildFile (parts[0]).isDirectory())
                 ? presets.getChildFile (parts[1])
                 : presets.getChildFile (parts[0]).getChildFile (parts[1]);
    else
        return {};

    return isLibraryPresetPath (file) ? file : juce::File();
}

//==============================================================================
juce::String PresetLibrary::getTagKey (const juce::File& preset)
{
    return preset.getParentDirectory().getFileName() + " " + preset.getFileName();
}

const juce::StringArray& PresetLibrary::getTagLetters()
{
    static const juce::StringArray letters { "g", "w", "y", "o", "r" };
    return letters;
}

juce::Colour PresetLibrary::getTagColour (const juce::String& letter)
{
    if (letter == "w") return juce::Colour (0xFFFFFFFF);
    if (letter == "y") return juce::Colour (0xFFDFE648);
    if (letter == "o") return juce::Colour (0xFFF2822E);
    if (letter == "r") return juce::Colour (0xFFEB3535);
    return juce::Colour (0xFF404040);
}

juce::String PresetLibrary::readTagText (const juce::File& preset) const
{
    if (! usable || preset == juce::File())
        return {};
    return readSideFile (getTagsFolder().getChildFile (getTagKey (preset)));
}

juce::Colour PresetLibrary::readTagColour (const juce::File& preset) const
{
    if (! preset.existsAsFile())
        return getTagColour ({});
    return getTagColour (readTagText (preset));
}

bool PresetLibrary::writeTag (const juce::File& preset, const juce::String& letter) const
{
    if (! usable || ! preset.existsAsFile() || ! getTagLetters().contains (letter))
        return false;
    return writeSideFile (getTagsFolder().getChildFile (getTagKey (preset)), letter);
}

void PresetLibrary::tagIfUntagged (const juce::File& preset) const
{
    if (! usable)
        return;
    const auto tag = getTagsFolder().getChildFile (getTagKey (preset));
    if (! tag.existsAsFile())
        writeSideFileIfAbsent (tag, "g");
}

void PresetLibrary::updateMpeMarker (const juce::File& preset, bool usesMpe) const
{
    if (! usable)
        return;
    const auto marker = getMarkersFolder().getChildFile (getTagKey (preset));
    if (usesMpe)
    {
        if (! marker.existsAsFile())
            writeSideFile (marker, "mpe");
    }
    else if (marker.existsAsFile())
    {
        marker.deleteFile();
    }
}

bool PresetLibrary::hasMpeMarker (const juce::File& preset) const
{
    return usable && getMarkersFolder().getChildFile (getTagKey (preset)).existsAsFile();
}

//==============================================================================
juce::File PresetLibrary::findPackImage (const juce::String& imageName) const
{
    if (listedImages != nullptr)
        if (auto listed = listedImages->findListedPackImage (imageName))
            return *listed;

    const auto custom = getCustomImagesFolder(), thumbnails = getThumbnailsFolder();
    return findPackImage (imageName, [&] (const juce::String& name) { return custom.getChildFile (name).existsAsFile(); },
                          [&] (const juce::String& name) { return thumbnails.getChildFile (name).existsAsFile(); });
}

juce::File PresetLibrary::findPackImage (const juce::String& imageName, const std::function<bool (const juce::String&)>& inCustom,
                                         const std::function<bool (const juce::String&)>& inThumbnails) const
{
    if (! usable)
        return {};

    // A name with a separator would look outside the two image folders.
    if (imageName.isNotEmpty() && ! imageName.containsAnyOf ("/\\") && imageName != "." && imageName != "..")
    {
        for (const auto* extension : { ".jpg", ".jpeg", ".png", ".bmp" })
        {
            const auto name = imageName + extension;
            if (inCustom (name))
                return getCustomImagesFolder().getChildFile (name);
            if (inThumbnails (name))
                return getThumbnailsFolder().getChildFile (name);
        }
    }
    return getDefaultThumbnail();
}

void PresetLibrary::assignStockImage (const juce::String& packName) const
{
    if (! usable)
        return;

    auto stock = listEntries (getStockImagesFolder(), false, true);
    sortByPath (stock);

    const auto counter = getImageCounterFile();
    if (! counter.existsAsFile())
        writeSideFile (counter, "0");
    if (! counter.hasWriteAccess())
        counter.setReadOnly (false);

    // No stock image: nothing to hand out and no turn to advance.
    if (stock.isEmpty())
        return;

    const auto n = leadingNumber (readSideFile (counter));
    if (n < stock.size())
    {
        const auto& image = stock.getReference (n);
        if (kelo::isRegularFile (image) && image.getFileExtension() == ".png" && getThumbnailsFolder().isDirectory())
            kelo::replaceFileWithCopy (getThumbnailsFolder().getChildFile (packName + ".png"), image, PackImage::maxBytes);
    }

    writeSideFile (counter, juce::String ((n + 1) % stock.size()));
}

void PresetLibrary::runStartupTagging (const std::function<bool()>& stopped) const
{
    if (! usable)
        return;

    for (const auto* name : { Vandrel2::migrationMarkerFile.toRawUTF8(), Vandrel2::mpeMarkerFile.toRawUTF8() })
    {
        const auto marker = settings.getChildFile (name);
        if (! marker.existsAsFile())
            writeSideFileIfAbsent (marker, "0");
        if (! marker.hasWriteAccess())
            marker.setReadOnly (false);
    }

    // The tags there are, in one read of their folder: on a slow disk a look at
    // each preset's tag file would cost as much as the whole walk. A tag that
    // comes after this read is kept all the same: the write takes only an
    // empty place.
    std::set<juce::String> tagged;
    for (const auto& f : scanFolder (getTagsFolder(), true).files)
        tagged.insert (f.getFileName());

    // Walked by hand: linked folders are never entered (a link cycle would never
    // end), and the depth and count are bounded whatever lies on disk.
    constexpr int maxDepth = 8, maxFiles = 100000;
    int seen = 0;
    std::function<void (const juce::File&, int)> walk = [&] (const juce::File& folder, int depth)
    {
        if (stopped())
            return;
        // Hidden entries are never listed presets: a save's temporary among them.
        const auto entries = scanFolder (folder, false);
        for (const auto& f : entries.files)
        {
            if (++seen > maxFiles || stopped())
                return;
            if (f.getFileExtension() == Vandrel2::presetExtension && tagged.count (getTagKey (f)) == 0)
                writeSideFileIfAbsent (getTagsFolder().getChildFile (getTagKey (f)), "g");
        }
        for (const auto& f : entries.folders)
        {
            if (++seen > maxFiles || stopped())
                return;
            if (depth < maxDepth)
                walk (f, depth + 1);
        }
    };
    walk (presets, 0);
}

//==============================================================================
bool PresetLibrary::writeSideFile (const juce::File& file, const juce::String& text) const
{
    if (! usable || ! isInside (file, settings))
        return false;
    if (! kelo::makeFolder (file.getParentDirectory()))
        return false;
    return kelo::replaceFileWithText (file, text).wasOk();
}

bool PresetLibrary::writeSideFileIfAbsent (const juce::File& file, const juce::String& text) const
{
    if (! usable || ! isInside (file, settings) || file.exists())
        return false;
    if (! kelo::makeFolder (file.getParentDirectory()))
        return false;
    // Put in place only where nothing stands by then.
    return kelo::replaceFileWithText (file, text, "\r\n", kelo::Placement::onlyWhereNothingIs).wasOk();
}

juce::String PresetLibrary::readSideFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};
    return kelo::readTextFile (file, maxSideFileBytes);
}

bool PresetLibrary::isInside (const juce::File& file, const juce::File& folder)
{
    return folder != juce::File() && file.isAChildOf (folder);
}

} // namespace PresetManager
