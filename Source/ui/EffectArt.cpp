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

    juce::String hex (juce::Colour c) { return "#" + c.toDisplayString (false); }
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

std::unique_ptr<juce::Drawable> createCardIcon (const juce::String& iconName, IconKind kind)
{
    const auto tile = iconName == "Clear" ? juce::Colour (0xffff7f91) : juce::Colour (0xffead03d);
    const auto fill = kind == IconKind::lit ? tile : tile.withAlpha (0.3f);
    const auto marks = kind == IconKind::lit ? juce::Colour (0xff222222)
                     : kind == IconKind::unlitLight ? juce::Colour (0xff333333) : juce::Colour (0xffb9b7ac);

    // A few bars whose heights follow the name, so every effect's icon differs.
    juce::String bars;
    for (int i = 0; i < 5; ++i)
    {
        const auto h = 10 + (int) ((juce::uint32) iconName.hashCode() >> (i * 5)) % 30;
        bars << "<rect x=\"" << (14 + i * 10) << "\" y=\"" << (58 - h) << "\" width=\"6\" height=\"" << h
             << "\" fill=\"" << hex (marks) << "\"/>";
    }

    const auto svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"74\" height=\"78\" viewBox=\"0 0 74 78\">"
                     "<rect x=\"2\" y=\"2\" width=\"70\" height=\"74\" rx=\"10\" fill=\"" + hex (fill) + "\" fill-opacity=\""
                     + juce::String (fill.getFloatAlpha(), 2) + "\"/>" + bars + "</svg>";

    return juce::Drawable::createFromImageData (svg.toRawUTF8(), svg.getNumBytesAsUTF8());
}

} // namespace EffectArt
