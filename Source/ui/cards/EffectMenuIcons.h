#pragma once

#include "Source/EffectCatalogue.h"
#include <JuceHeader.h>
#include <memory>

/** The effect menu's icons: the generator's tile of each item with the item's
    name written into it, once per process, as outlines of the editor's medium
    typeface (the menu itself draws no text). Item 0 is "CLEAR", item id + 1 the
    effect of that id. */
namespace EffectMenuIcons
{
    enum class State { unlitLight = 0, lit = 1, unlitDark = 2 };

    constexpr int numItems = numEffectMenuItems;
    /** The design size every icon is drawn at. */
    constexpr int width = 74, height = 78;

    /** The item's picture at twice the design size, made on first use and kept;
        an index outside 0..28 gives the "CLEAR" picture (message thread). */
    juce::Image getImage (int itemIndex, State state);

    /** A new drawable of that picture whose bounds are the 74 x 78 design size (message thread). */
    std::unique_ptr<juce::Drawable> createDrawable (int itemIndex, State state);

    /** The name written on an item: "CLEAR" or the effect's display name (any thread). */
    juce::String getItemName (int itemIndex);
}
