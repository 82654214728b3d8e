#include "EffectArt.h"
#include <array>
#include <mutex>

namespace EffectArt
{
namespace
{
    constexpr int numFamilies = 14; // 0 is the empty picture, 1..13 the families

    juce::Image drawBackground (int family, bool dark)
    {
        juce::Image image (juce::Image::ARGB, 330, 372, true, juce::SoftwareImageType());
        juce::Graphics g (image);

        const auto base = dark ? juce::Colour (0xff24231f) : juce::Colour (0xfff2f0e6);
        const auto ink = dark ? juce::Colour (0xffb9b7ac) : juce::Colour (0xff333333);
        g.fillAll (base);

        if (family == 0)
        {
            // Diagonal stripes mark a slot with no effect.
            g.setColour (ink.withAlpha (0.12f));
            for (int x = -372; x < 330; x += 24)
                g.drawLine ((float) x, 372.0f, (float) x + 372.0f, 0.0f, 8.0f);
            return image;
        }

        // Each family gets its own wave pattern so cards of different kinds read apart.
        g.setColour (ink.withAlpha (0.10f));
        for (int row = 0; row < 6; ++row)
        {
            juce::Path wave;
            const auto y0 = 40.0f + (float) row * 56.0f;
            wave.startNewSubPath (0.0f, y0);
            for (int x = 0; x <= 330; x += 6)
                wave.lineTo ((float) x, y0 + 14.0f * std::sin ((float) x * 0.02f * (float) family + (float) row));
            g.strokePath (wave, juce::PathStrokeType (2.0f));
        }
        return image;
    }
}

juce::Image getCardBackground (int family, bool dark)
{
    static std::array<juce::Image, numFamilies> darkSet, lightSet;
    static std::once_flag darkOnce, lightOnce;

    auto& set = dark ? darkSet : lightSet;
    std::call_once (dark ? darkOnce : lightOnce, [&]
    {
        for (int f = 0; f < numFamilies; ++f)
            set[(size_t) f] = drawBackground (f, dark);
    });

    return set[(size_t) (family >= 0 && family < numFamilies ? family : 0)];
}

} // namespace EffectArt
