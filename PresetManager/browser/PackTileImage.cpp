#include "PackTileImage.h"

namespace PresetManager
{
PackTileImage::PackTileImage (juce::Component& o) : owner (o)
{
    pictures->addListener (this);
}

PackTileImage::~PackTileImage()
{
    giveUpPending();
    pictures->removeListener (this);
}

void PackTileImage::giveUpPending()
{
    if (pending)
        pictures->withdraw (key);
    pending = false;
}

PackPictureSize PackTileImage::currentSize() const
{
    return PackPictureSize::forScale (juce::Component::getApproximateScaleFactorForComponent (&owner));
}

void PackTileImage::point (const juce::File& packFolder, PackPictureSize newSize, bool keep)
{
    const auto newKey = PackPictures::packKeyFor (packFolder, newSize);
    size = newSize;
    lookUpDue = true;
    if (newKey == key)
        return;

    giveUpPending();
    pack = packFolder;
    key = newKey;
    if (const auto found = pictures->find (key); found.made)
    {
        imageFile = found.file;
        picture = found.picture;
    }
    else if (! keep)
    {
        imageFile = juce::File();
        picture = {};
    }
}

void PackTileImage::load (const PresetLibrary& lib, const juce::File& packFolder)
{
    if (packFolder == juce::File())
    {
        clear();
        return;
    }
    library.emplace (lib);
    // The same pack shows its picture until the lookup has been made again.
    point (packFolder, currentSize(), packFolder == pack);
}

void PackTileImage::request()
{
    if (pack == juce::File() || ! library.has_value())
        return;

    // A new scale (the window was resized) asks again; the old picture shows until then.
    if (const auto now = currentSize(); now != size)
        point (pack, now, true);

    if (pending || ! lookUpDue)
        return;
    lookUpDue = false;
    pending = true;
    pictures->request (key, *library, pack.getFileName(), size);
}

void PackTileImage::packPictureMade (const juce::String& madeKey, const PackPictures::Found& found)
{
    if (madeKey != key)
        return;
    pending = false;
    // The same picture looked up again (a cell refresh): nothing to draw anew.
    const auto changed = found.file != imageFile || found.picture.tile != picture.tile || found.picture.strip != picture.strip;
    imageFile = found.file;
    picture = found.picture;
    if (changed)
        owner.repaint();
    // Given a file again while this lookup ran: the file may have changed since.
    if (lookUpDue)
        request();
}

void PackTileImage::reload (const PresetLibrary& lib, const juce::File& packFolder)
{
    clear();
    load (lib, packFolder);
}

void PackTileImage::clear()
{
    giveUpPending();
    pack = imageFile = juce::File();
    key = {};
    picture = {};
    lookUpDue = false;
}
} // namespace PresetManager
