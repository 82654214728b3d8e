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

void PackTileImage::load (const PresetLibrary& library, const juce::File& packFolder)
{
    if (packFolder == juce::File())
    {
        clear();
        return;
    }

    const auto found = library.findPackImage (packFolder.getFileName());
    defaultImage = library.getDefaultThumbnail();
    size = currentSize();

    // The same pack: its picture shows until a changed file or scale is made anew.
    const auto samePack = packFolder == pack && found == lookedUp;
    if (samePack && imageFile == found && PackPictures::keyFor (found, size) == key)
        return;

    const auto keep = samePack ? picture : PackPicture();
    giveUpPending();
    pack = packFolder;
    lookedUp = found;
    picture = {};
    if (! use (found))
        picture = keep;
}

bool PackTileImage::use (const juce::File& file)
{
    imageFile = file;
    key = PackPictures::keyFor (file, size);
    const auto found = pictures->find (key);
    if (! found.made)
        return false;

    // A file that is no picture: the default one, which may be made already.
    if (! found.picture.isValid() && file != defaultImage && defaultImage != juce::File())
        return use (defaultImage);

    picture = found.picture;
    pending = false;
    return true;
}

void PackTileImage::request()
{
    if (pack == juce::File())
        return;

    // A new scale (the window was resized) asks again; the old picture shows until then.
    const auto now = currentSize();
    if (now != size)
    {
        size = now;
        const auto keep = picture;
        giveUpPending();
        if (! use (imageFile))
            picture = keep;
    }

    if (pending || pictures->find (key).made)
        return;
    pending = true;
    pictures->request (key, imageFile, size);
}

void PackTileImage::packPictureMade (const juce::String& madeKey)
{
    if (madeKey != key)
        return;
    pending = false;
    if (! use (imageFile))
        request(); // the default picture, after the pack's own did not decode
    owner.repaint();
}

void PackTileImage::reload (const PresetLibrary& library, const juce::File& packFolder)
{
    clear();
    load (library, packFolder);
}

void PackTileImage::clear()
{
    giveUpPending();
    pack = lookedUp = imageFile = juce::File();
    key = {};
    picture = {};
}
} // namespace PresetManager
