/*
 * Gives the effect menu its pictures, names and ink colours. Each state has one strip with the
 * tiles side by side in item order; a tile is cut out on first request and cached, and drawables
 * are made from the cached image.
 */
#include "EffectMenuIcons.h"
#include "Source/ProcessorId.h"
#include "Source/ui/EditorResources.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include <array>

namespace EffectMenuIcons
{
namespace
{
    constexpr int scale = 2;

    int clampedItem (int itemIndex) noexcept { return juce::isPositiveAndBelow (itemIndex, numItems) ? itemIndex : 0; }

    juce::Image tileOf (int itemIndex, State state)
    {
        const auto strip = EditorResources::getEffectMenuIconStrip ((int) state);
        if (! strip.isValid())
            return {};
        // Item 3 at scale 2 is cut from x = 3 * 74 * 2 = 444, 148 x 156 pixels.
        return strip.getClippedImage ({ itemIndex * width * scale, 0, width * scale, height * scale });
    }
}

juce::Colour inkOf (State state)
{
    switch (state)
    {
        case State::lit:       return juce::Colour (0xff222222);
        case State::unlitDark: return juce::Colour (0xffb9b7ac);
        case State::unlitLight: break;
    }
    return juce::Colour (0xff333333);
}

juce::String getItemName (int itemIndex)
{
    return itemIndex == 0 ? juce::String ("CLEAR") : getDisplayName (itemIndex - 1);
}

juce::Image getImage (int itemIndex, State state)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    static std::array<std::array<juce::Image, numItems>, 3> cache;
    auto& slot = cache[(size_t) state][(size_t) clampedItem (itemIndex)];
    // An invalid tile is not taken as cached, so the strip is asked for again on the next call.
    if (! slot.isValid())
        slot = tileOf (clampedItem (itemIndex), state);
    return slot;
}

std::unique_ptr<juce::Drawable> createDrawable (int itemIndex, State state)
{
    // Drawn within the menu's cells by its bounds, which keep the design's aspect ratio.
    return std::make_unique<juce::DrawableImage> (getImage (itemIndex, state));
}
} // namespace EffectMenuIcons
