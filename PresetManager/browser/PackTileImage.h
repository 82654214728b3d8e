#pragma once

#include "../PackPictures.h"
#include "../PresetLibrary.h"

namespace PresetManager
{
/** The picture of a pack tile, a pack chooser tile or a pack row: the library's
    image file for the pack and the picture made from it at the size the owner
    is drawn (PackPictures). The owner asks for it when it paints, so a pack
    decodes when it first comes into view, away from the message thread, and
    the owner repaints once it is there; an owner that shows another pack, or
    goes, before then gives its request up. A picture that does not decode reads
    as none, and the pack then shows the default one (message thread only). */
class PackTileImage : private PackPictures::Listener
{
public:
    /** The component that draws the picture: repainted when it arrives. */
    explicit PackTileImage (juce::Component& owner);
    ~PackTileImage() override;

    /** Finds the pack's image file, and takes its picture when it is made already
        (an empty folder clears everything) (message thread). */
    void load (const PresetLibrary& library, const juce::File& packFolder);
    /** The owner is painted: asks for the picture at the owner's present scale
        when it is not there yet (message thread). */
    void request();
    /** After the pack's picture changed: found and asked for again (message thread). */
    void reload (const PresetLibrary& library, const juce::File& packFolder);
    /** Drops the picture and the pack (message thread). */
    void clear();

    /** The file the lookup found, or the default picture once that one did not decode. */
    const juce::File& getImageFile() const noexcept   { return imageFile; }
    /** What the owner draws: null until made, and for a pack without any picture. */
    const PackPicture& getPicture() const noexcept    { return picture; }
    /** True while the picture is asked for and not there yet (message thread). */
    bool isPending() const noexcept                   { return pending; }

private:
    void packPictureMade (const juce::String& key) override;
    /** Points at a file, taking its picture when it is made; true when it is. */
    bool use (const juce::File& file);
    /** Withdraws the request of a picture still to come. */
    void giveUpPending();
    PackPictureSize currentSize() const;

    juce::Component& owner;
    juce::SharedResourcePointer<PackPictures> pictures;
    juce::File pack, lookedUp, imageFile, defaultImage;
    juce::String key;
    PackPictureSize size;
    PackPicture picture;
    bool pending = false;
};
} // namespace PresetManager
