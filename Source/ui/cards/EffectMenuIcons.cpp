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

    juce::Image compose (int itemIndex, State state)
    {
        juce::Image icon (juce::Image::ARGB, width * scale, height * scale, true, juce::SoftwareImageType());
        juce::Graphics g (icon);

        const auto strip = EditorResources::getEffectMenuIconStrip ((int) state);
        if (strip.isValid())
            g.drawImageAt (strip.getClippedImage ({ itemIndex * width * scale, 0, width * scale, height * scale }), 0, 0);

        // The name as glyph outlines in the lower band, shrunk to fit on one line
        // (two for the long names), so it reads the same at every window size.
        juce::GlyphArrangement glyphs;
        const auto font = getMediumFont().withHeight (14.0f * scale);
        const juce::Rectangle<float> band (6.0f * scale, 39.0f * scale, 62.0f * scale, 34.0f * scale);
        glyphs.addFittedText (font, getItemName (itemIndex), band.getX(), band.getY(), band.getWidth(), band.getHeight(),
                              juce::Justification::centred, 2, 0.8f);
        juce::Path outline;
        glyphs.createPath (outline);
        g.setColour (inkOf (state));
        g.fillPath (outline);
        return icon;
    }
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
    if (! slot.isValid())
        slot = compose (clampedItem (itemIndex), state);
    return slot;
}

std::unique_ptr<juce::Drawable> createDrawable (int itemIndex, State state)
{
    // Drawn within the menu's cells by its bounds, which keep the design's aspect ratio.
    return std::make_unique<juce::DrawableImage> (getImage (itemIndex, state));
}
} // namespace EffectMenuIcons
