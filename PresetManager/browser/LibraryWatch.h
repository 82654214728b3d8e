#pragma once

#include "../PresetLibrary.h"

namespace PresetManager
{
/** Notices what changed on disk under the browser's lists while it is open:
    another instance (or the user's file manager) adding, renaming or removing a
    pack, filling a shown pack or giving a pack a picture. It compares the
    modification stamps of the presets root, the shown packs and the two picture
    folders with those of the last look (message thread only). */
class LibraryWatch
{
public:
    /** True when a folder seen at the last look changed since; folders seen for the
        first time (a pack just shown) are only recorded (message thread). */
    bool changed (const PresetLibrary& library, const juce::Array<juce::File>& shownPacks);

private:
    std::map<juce::String, juce::int64> stamps;
};
} // namespace PresetManager
