/*
 * Checks the pictures, SVG art and fonts built into the plugin, without opening an editor. The
 * pictures are tested for size, for sharing one cached copy and, at a few probed pixels, for the
 * right content in each theme. The SVG art must parse onto a canvas of the full design size. The
 * fonts must carry the embedded typeface and their own spacing, and stay a single shared object
 * when two threads ask at once.
 */
#include "Source/ui/EditorResources.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include <gtest/gtest.h>
#include <thread>

namespace editor_resources_test
{

namespace
{
/** A pixel of one film-strip frame, at an angle clockwise from 12 o'clock and a radius from the knob centre. */
juce::Colour frameProbe (const juce::Image& strip, int frame, double angleDegrees, double radius)
{
    // Sine gives x and cosine gives y because the angle starts at 12 o'clock, and y is subtracted
    // because image rows count downwards. For 140 degrees and radius 122 the point is (222, 237)
    // within the frame; in frame 127 that is row 127 * 288 + 237 = 36813.
    const auto a = juce::degreesToRadians (angleDegrees);
    const int x = 144 + (int) std::lround (radius * std::sin (a));
    const int y = 144 - (int) std::lround (radius * std::cos (a));
    return strip.getPixelAt (x, frame * 288 + y);
}
} // namespace

TEST (EditorResources, PicturesHaveTheirSizesAndComeFromTheCache)
{
    for (auto dark : { false, true })
    {
        const auto strip = EditorResources::getMacroFilmStrip (dark);
        EXPECT_EQ (strip.getWidth(), 288);
        EXPECT_EQ (strip.getHeight(), 128 * 288);

        const auto background = EditorResources::getBackground (dark);
        EXPECT_EQ (background.getWidth(), 1586);
        EXPECT_EQ (background.getHeight(), 1020);

        // A second load is the same picture, not a second decode.
        EXPECT_EQ (EditorResources::getBackground (dark), background);
        // Images compare equal only if they share the same pixel data, so a second decode with
        // identical pixels would fail here.
        EXPECT_EQ (EditorResources::getMacroFilmStrip (dark), strip);

        // The value arc runs from 7 o'clock (-150 degrees) to 5 o'clock (+150): frame 0
        // shows none of it, frame 127 all of it, frame 63 about half.
        const juce::Colour accent (0xffead03d);
        EXPECT_NE (frameProbe (strip, 0, 140.0, 122.0), accent);
        EXPECT_EQ (frameProbe (strip, 127, 140.0, 122.0), accent);
        // Frame 63 ends its arc at -150 + 300 * 63 / 127, about -1 degree, so -10 is covered and
        // 10 is not yet.
        EXPECT_EQ (frameProbe (strip, 63, -10.0, 122.0), accent);
        EXPECT_NE (frameProbe (strip, 63, 10.0, 122.0), accent);
        EXPECT_EQ (frameProbe (strip, 63, 180.0, 122.0).getAlpha(), 0); // the gap at 6 o'clock
    }
    EXPECT_NE (EditorResources::getBackground (true).getPixelAt (700, 700), EditorResources::getBackground (false).getPixelAt (700, 700));
}

TEST (EditorResources, CanvasArtParsesAtTheDesignSize)
{
    for (const auto& svg : { EditorResources::getFooterLogoSvg (true), EditorResources::getFooterLogoSvg (false), EditorResources::getBypassArtSvg() })
    {
        auto xml = juce::parseXML (svg);
        ASSERT_NE (xml, nullptr);
        auto drawable = juce::Drawable::createFromSVG (*xml);
        ASSERT_NE (drawable, nullptr);
        // Only a composite has a content area, the canvas of the SVG. If it matches the design,
        // the art can be drawn in design coordinates without scaling or shifting.
        auto* composite = dynamic_cast<juce::DrawableComposite*> (drawable.get());
        ASSERT_NE (composite, nullptr);
        EXPECT_EQ (composite->getContentArea(), juce::Rectangle<float> (0, 0, 1586, 1020));
    }

    // The footer art lies in the footer's logo place.
    auto footer = juce::Drawable::createFromSVG (*juce::parseXML (EditorResources::getFooterLogoSvg (true)));
    // Unlike the content area, the drawable bounds enclose just the drawn shapes.
    EXPECT_TRUE (juce::Rectangle<float> (720, 940, 168, 46).contains (footer->getDrawableBounds()));
    EXPECT_TRUE (EditorResources::getSvgText ("no-such-icon.svg").isEmpty());
}

TEST (EditorFonts, FontsUseTheEmbeddedTypefacesWithTheirSpacing)
{
    struct Case { const juce::Font& font; const char* style; float kerning; };
    // Kerning is a share of the font height: 0.07 adds 1.4 pixels per character at height 20. The
    // two Regular fonts differ in this value alone.
    for (const auto& c : { Case { getMediumFont(), "Medium", 0.07f }, Case { getRegularFont(), "Regular", 0.025f },
                           Case { getRegularFontWide(), "Regular", 0.07f } })
    {
        ASSERT_NE (c.font.getTypefacePtr(), nullptr);
        EXPECT_EQ (c.font.getTypefacePtr()->getName(), "Inter");
        EXPECT_EQ (c.font.getTypefacePtr()->getStyle(), c.style);
        EXPECT_FLOAT_EQ (c.font.getExtraKerningFactor(), c.kerning);
        EXPECT_GT (c.font.getStringWidthFloat ("Macro"), 0.0f);
    }
}

TEST (EditorFonts, CallsFromTwoThreadsAtOnceShareOneFont)
{
    std::atomic<int> ready { 0 };
    const juce::Font* seen[2] = {};
    const juce::Typeface* typefaces[2] = {};
    std::vector<std::thread> threads;
    for (int i = 0; i < 2; ++i)
        threads.emplace_back ([&, i] {
            ++ready;
            // Each thread waits until both have started, so that their calls overlap as closely as
            // possible.
            while (ready.load() < 2) {}
            seen[i] = &getMediumFont();
            typefaces[i] = seen[i]->getTypefacePtr().get();
        });
    for (auto& t : threads)
        t.join();

    // Each thread wrote only its own slot and both have been joined, so these reads need no lock.
    EXPECT_EQ (seen[0], seen[1]);
    EXPECT_EQ (typefaces[0], typefaces[1]);
    EXPECT_EQ (seen[0], &getMediumFont());
}

} // namespace editor_resources_test
