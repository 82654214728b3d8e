#pragma once

#include "Source/EffectCatalogue.h"
#include <JuceHeader.h>
#include <memory>

/** The effect menu's icons: the generator's tile of each item, taken once per
    process from its strip; the menu writes each item's name over the tile's
    lower band itself, at the window's scale. Item 0 is "CLEAR", item id + 1 the
    effect of that id. */
namespace EffectMenuIcons
{
    enum class State { unlitLight = 0, lit = 1, unlitDark = 2 };

    constexpr int numItems = numEffectMenuItems;
    /** The design size every icon is drawn at. */
    constexpr int width = 74, height = 78;

    /** The item's tile at twice the design size, without its name, made on first use and kept;
        an index outside 0..28 gives the "CLEAR" picture (message thread). */
    juce::Image getImage (int itemIndex, State state);

    /** A new drawable of that picture whose bounds are the 74 x 78 design size (message thread). */
    std::unique_ptr<juce::Drawable> createDrawable (int itemIndex, State state);

    /** The name written on an item: "CLEAR" or the effect's display name (any thread). */
    juce::String getItemName (int itemIndex);
    /** The colour of an item's name over the tile of a state (any thread). */
    juce::Colour inkOf (State state);
}
