/*
 * Paints one square picture per factory pack. draw() lays a diagonal gradient in the colour chosen
 * by the index, then passes the same Graphics to one motif function, which adds white shapes of
 * varying opacity on top. The index is the pack's position in the generator's list of pack names,
 * so the colour table and the switch must both follow that order. Nothing carries over between
 * calls and the random strips use a fixed seed, so an index gives the same picture each time.
 */
#include "PackImages.h"
#include "PresetManager/FirstRunContent.h"

namespace PackImages
{
namespace
{
    constexpr float side = (float) PresetManager::FirstRunContent::imageSide;

    void wave (juce::Graphics& g, float cycles, float height, float y0, float thickness, juce::Colour colour, float shape)
    {
        juce::Path p;
        for (int x = 0; x <= (int) side; x += 2)
        {
            const auto phase = juce::MathConstants<float>::twoPi * cycles * (float) x / side;
            // With shape 0.35, a crest where sine is 1 becomes 0.65 + 0.35 * sin(3), about 0.70 of
            // height, while sine 0.5 already gives about 0.67: hence the flat top.
            const auto sine = std::sin (phase);
            // shape 0 is a sine, 1 a fold that flattens its tops.
            const auto y = y0 + height * (sine * (1.0f - shape) + shape * std::sin (3.0f * sine));
            // The first point must open the sub-path, or the line would begin at the image's
            // corner.
            x == 0 ? p.startNewSubPath (0.0f, y) : p.lineTo ((float) x, y);
        }
        g.setColour (colour);
        g.strokePath (p, juce::PathStrokeType (thickness, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    }

    void essentials (juce::Graphics& g)
    {
        // One clean line that folds once: the plain starting point.
        wave (g, 1.0f, side * 0.2f, side * 0.5f, 10.0f, juce::Colours::white.withAlpha (0.9f), 0.35f);
    }

    void motion (juce::Graphics& g)
    {
        // Echoing sweeps, each later one fainter.
        for (int i = 0; i < 5; ++i)
            wave (g, 1.5f, side * (0.08f + 0.04f * (float) i), side * (0.3f + 0.1f * (float) i), 5.0f,
                  juce::Colours::white.withAlpha (0.9f - 0.15f * (float) i), 0.0f);
    }

    void multiFx (juce::Graphics& g)
    {
        // A chain of linked blocks.
        const auto w = side * 0.16f;
        for (int i = 0; i < 5; ++i)
        {
            // The blocks just fit: the fifth starts at 0.07 + 4 * 0.192 = 0.838 of side and ends
            // at 0.998.
            const auto x = side * 0.07f + (float) i * w * 1.2f;
            const auto y = side * (0.5f + 0.12f * std::sin ((float) i * 1.3f)) - w * 0.5f;
            g.setColour (juce::Colours::white.withAlpha (0.35f + 0.12f * (float) i));
            g.fillRoundedRectangle (x, y, w, w, 8.0f);
        }
    }

    void glitch (juce::Graphics& g)
    {
        // Torn, shifted strips.
        juce::Random random (4242);
        for (int row = 0; row < 16; ++row)
        {
            const auto y = (float) row * side / 16.0f;
            const auto x = random.nextFloat() * side * 0.5f;
            g.setColour (juce::Colours::white.withAlpha (0.15f + 0.7f * random.nextFloat()));
            // A strip can start at up to 0.5 and be up to 0.7 of side wide, so some run past the
            // right edge and are clipped there.
            g.fillRect (x, y, side * (0.2f + 0.5f * random.nextFloat()), side / 16.0f - 3.0f);
        }
    }

    void anniversary (juce::Graphics& g)
    {
        // Rings around a centre, like a cake seen from above.
        for (int i = 4; i >= 1; --i)
        {
            // The largest ring is the faintest: i = 4 gives radius 0.4 of side at alpha 0.2, i = 1
            // gives 0.1 at 0.8.
            const auto r = side * 0.1f * (float) i;
            g.setColour (juce::Colours::white.withAlpha (0.2f * (float) (5 - i)));
            g.drawEllipse (side * 0.5f - r, side * 0.5f - r, 2.0f * r, 2.0f * r, 7.0f);
        }
        g.setColour (juce::Colours::white);
        g.fillEllipse (side * 0.5f - 12.0f, side * 0.5f - 12.0f, 24.0f, 24.0f);
    }

    void firstVersion (juce::Graphics& g)
    {
        // A large "1" of strokes: the first version's presets.
        juce::Path one;
        one.startNewSubPath (side * 0.38f, side * 0.32f);
        one.lineTo (side * 0.54f, side * 0.2f);
        one.lineTo (side * 0.54f, side * 0.8f);
        // A new sub-path keeps the foot from being joined to the stem by a diagonal.
        one.startNewSubPath (side * 0.4f, side * 0.8f);
        one.lineTo (side * 0.68f, side * 0.8f);
        g.setColour (juce::Colours::white.withAlpha (0.9f));
        g.strokePath (one, juce::PathStrokeType (16.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::square));
    }
}

juce::Image draw (int index)
{
    juce::Image image (juce::Image::ARGB, (int) side, (int) side, true, juce::SoftwareImageType());
    juce::Graphics g (image);

    static const juce::uint32 colours[] = { 0xFF2F6F8F, 0xFF6A3F8F, 0xFF2F8F5A, 0xFF8F2F3F, 0xFF8F6A2F, 0xFF4A4F5A };
    // Indices above 5 share the last colour, as they share the default motif; a further pack needs
    // a colour, a higher limit and a case.
    const auto base = juce::Colour (colours[juce::jlimit (0, 5, index)]);
    g.setGradientFill (juce::ColourGradient (base.brighter (0.5f), 0.0f, 0.0f, base.darker (0.9f), side, side, false));
    g.fillAll();

    switch (index)
    {
        case 0: essentials (g); break;
        case 1: motion (g); break;
        case 2: multiFx (g); break;
        case 3: glitch (g); break;
        case 4: anniversary (g); break;
        default: firstVersion (g); break;
    }
    return image;
}

} // namespace PackImages
