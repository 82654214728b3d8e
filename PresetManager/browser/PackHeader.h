#pragma once

#include "FileItemPreset.h"
#include "../FileTable.h"

namespace PresetManager
{
/** The banner over the preset list that names the pack whose presets fill the
    list's top once that pack's own row has scrolled away, with the pack's
    picture. It follows the list by polling: the preset bar's timer calls poll()
    every 50 ms while the browser is open. While it shows, the list's (invisible)
    column header is one row tall, so the banner covers no row, and a list
    scrolled to its end keeps its last row in view (message thread only). */
class PackHeader
{
public:
    PackHeader (const PresetLibrary& library, juce::TableListBox& list, const FileTable& model);

    /** The banner; its owner adds it over the list's column header and sizes it. */
    FileItemPreset banner;

    /** Shows, hides or updates the banner for the list's first visible row. The
        picture is decoded again only when the pack or its image file changed, so a
        picture given by another instance shows within one poll (message thread). */
    void poll();
    /** Forgets the shown pack, so that the next poll takes it up afresh (message thread). */
    void invalidate();

    /** The pack the banner shows; an empty file while it is hidden (message thread). */
    juce::File getShownPack() const;

private:
    void show (const juce::File& pack);
    void hide();
    int getContentHeight() const;

    const PresetLibrary& library;
    juce::TableListBox& list;
    const FileTable& model;
    juce::File shownPack, shownImage;
    juce::int64 shownImageStamp = 0;
};
} // namespace PresetManager
