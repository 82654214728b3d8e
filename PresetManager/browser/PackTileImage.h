#pragma once

#include "../PackPictures.h"
#include "../PresetLibrary.h"
#include <optional>

namespace PresetManager
{
/** The picture of a pack tile, a pack chooser tile or a pack row: the picture
    of the library's image file for the pack, made at the size the owner is
    drawn (PackPictures). The owner asks for it when it paints, so a pack's
    image is looked up and decoded when it first comes into view, away from the
    message thread, and the owner repaints once it is there; an owner that shows
    another pack, or goes, before then gives its request up. Each new file given
    looks the image up again at the next paint, so a changed image shows; the
    picture shown meanwhile stays. A picture that does not decode reads as none,
    and the pack then shows the default one. Nothing here touches the disk
    (message thread only). */
class PackTileImage : private PackPictures::Listener
{
public:
    /** The component that draws the picture: repainted when it arrives. */
    explicit PackTileImage (juce::Component& owner);
    ~PackTileImage() override;

    /** Points at the pack, taking the picture it showed last when there is one,
        and has its image looked up again at the next paint (an empty folder
        clears everything) (message thread). */
    void load (const PresetLibrary& library, const juce::File& packFolder);
    /** The owner is painted: asks for the picture at the owner's present scale
        when it is due (message thread). */
    void request();
    /** After the pack's picture changed: looked up and asked for again (message thread). */
    void reload (const PresetLibrary& library, const juce::File& packFolder);
    /** Drops the picture and the pack (message thread). */
    void clear();

    /** The file the picture was made from: the lookup's, or the default picture
        once that one did not decode; none until a picture came (message thread). */
    const juce::File& getImageFile() const noexcept   { return imageFile; }
    /** What the owner draws: null until made, and for a pack without any picture. */
    const PackPicture& getPicture() const noexcept    { return picture; }
    /** True while the picture is asked for and not there yet (message thread). */
    bool isPending() const noexcept                   { return pending; }

private:
    void packPictureMade (const juce::String& packKey, const PackPictures::Found& found) override;
    /** Points at the pack at the size, taking what is known of it; keeps the
        picture shown when nothing is and keep is set. */
    void point (const juce::File& packFolder, PackPictureSize newSize, bool keep);
    /** Withdraws the request of a picture still to come. */
    void giveUpPending();
    PackPictureSize currentSize() const;

    juce::Component& owner;
    juce::SharedResourcePointer<PackPictures> pictures;
    std::optional<PresetLibrary> library;
    juce::File pack, imageFile;
    juce::String key;
    PackPictureSize size;
    PackPicture picture;
    bool pending = false, lookUpDue = false;
};
} // namespace PresetManager
