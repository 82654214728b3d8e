#pragma once

#include "FileItemPreset.h"
#include "../FileTable.h"

namespace PresetManager
{
/** The pack banner over the preset list: a pack row that takes the pointer for
    its bubble (the pack's whole name when cut) and hands the wheel to the list
    below it; a press on it does nothing, as on any pack row (message thread only). */
class PackBanner : public FileItemPreset
{
public:
    PackBanner (const PresetLibrary& library, juce::Component& list);

    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

private:
    juce::Component& list;
};

/** The banner over the preset list that names the pack whose presets fill the
    list's top once that pack's own row has scrolled away, with the pack's
    picture. It follows the list at once: the list calls update() as it scrolls
    and the menu after each refill, so no frame shows it over another pack's
    rows; the preset bar's timer calls poll() every 50 ms while the browser is
    open, for a picture that changed on disk. While it shows, the list's
    (invisible) column header is one row tall, so the banner covers no row, and
    a list scrolled to its end keeps its last row in view (message thread only). */
class PackHeader
{
public:
    PackHeader (const PresetLibrary& library, juce::TableListBox& list, const FileTable& model);

    /** The banner; its owner adds it over the list's column header and sizes it. */
    PackBanner banner;

    /** Shows, hides or names again the banner for the rows under it. Cheap: the
        pack's picture is looked up only when the pack changes (message thread). */
    void update();
    /** update(), and the picture is looked up again once the listing's picture
        folders changed: decoded again only when the image file changed, so a
        picture given by another instance shows within one poll of the listing
        that has it (message thread). */
    void poll();
    /** Forgets the shown pack, so that the next poll takes it up afresh (message thread). */
    void invalidate();

    /** The pack the banner shows; an empty file while it is hidden (message thread). */
    juce::File getShownPack() const;

private:
    void follow (bool lookUpPicture);
    int findPackRow() const;
    void show (const juce::File& pack, bool lookUpPicture);
    void hide();
    int getContentHeight() const;

    juce::TableListBox& list;
    const FileTable& model;
    juce::File shownPack;
    int shownImagesGeneration = -1;
    bool following = false, followAgain = false;
};
} // namespace PresetManager
