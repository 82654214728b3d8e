#include "Contrast.h"

namespace Contrast
{
namespace
{
double linearChannel (juce::uint8 channel) noexcept
{
    const auto c = (double) channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow ((c + 0.055) / 1.055, 2.4);
}

// A tenth above the minimum: the renderer's 8-bit blending, and the editor's
// scaling that spreads a thin stroke over two pixels, land a shade fainter than the sum.
constexpr double wantedRatio = minimumRatio * 1.1;
} // namespace

double relativeLuminance (juce::Colour c)
{
    return 0.2126 * linearChannel (c.getRed()) + 0.7152 * linearChannel (c.getGreen()) + 0.0722 * linearChannel (c.getBlue());
}

double ratio (juce::Colour ink, juce::Colour background)
{
    const auto shown = background.withAlpha (1.0f).overlaidWith (ink);
    const auto a = relativeLuminance (shown), b = relativeLuminance (background);
    return (juce::jmax (a, b) + 0.05) / (juce::jmin (a, b) + 0.05);
}

float legibleOpacity (juce::Colour ink, juce::Colour background, float wantedOpacity)
{
    const auto opaque = ink.withAlpha (1.0f);
    for (auto percent = juce::jlimit (0, 100, (int) std::ceil (wantedOpacity * 100.0f - 0.001f)); percent < 100; ++percent)
        if (ratio (opaque.withAlpha ((float) percent / 100.0f), background) >= wantedRatio)
            return (float) percent / 100.0f;
    return 1.0f;
}

juce::Colour legibleColour (juce::Colour ink, juce::Colour background)
{
    const auto towardsBlack = relativeLuminance (background) > 0.5;
    auto c = ink;
    for (int step = 0; step < 100 && ratio (c, background) < wantedRatio; ++step)
        c = towardsBlack ? c.darker (0.05f) : c.brighter (0.05f);
    return c;
}
} // namespace Contrast
