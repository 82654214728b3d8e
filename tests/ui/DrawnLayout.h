#pragma once

// Where the editor's texts and icons really land: every showing component is
// painted on its own, as the window would paint it, into a renderer that notes
// each glyph's bounds on the image and whether the clip cut it; each icon
// button's drawn pixels are found the same way. The layout checks compare
// those rectangles, so they see what a user sees, whoever drew the text (a
// label, a button, a view painting its own read-out).
#include <JuceHeader.h>
#include <functional>
#include <vector>

namespace drawnlayout
{

/** One line of text as drawn: its glyphs' union on the image, the component
    that drew it, and whether the clip cut any of its glyphs. */
struct TextRun
{
    juce::Rectangle<float> bounds;
    juce::Component* drawer = nullptr;
    juce::String description;
    bool cut = false;
    int order = 0; // the drawer's place in the painting order
    float height = 0.0f; // the tallest glyph's font height on the image, in pixels
};

/** An icon button's drawn pixels on the image. */
struct Icon
{
    juce::Rectangle<float> bounds;
    juce::Component* drawer = nullptr;
    juce::String description;
    int order = 0;
};

/** A software renderer that notes the image bounds of every glyph it draws. */
class RecordingRenderer : public juce::LowLevelGraphicsSoftwareRenderer
{
public:
    struct Glyph
    {
        juce::Rectangle<float> bounds;
        juce::Point<float> origin;
        float height = 0.0f;
        bool cut = false;
    };

    using juce::LowLevelGraphicsSoftwareRenderer::LowLevelGraphicsSoftwareRenderer;

    void drawGlyph (int glyphNumber, const juce::AffineTransform& t) override
    {
        const auto& font = getFont();
        juce::Path outline;
        if (auto typeface = font.getTypefacePtr())
            typeface->getOutlineForGlyph (glyphNumber, outline);

        if (! outline.isEmpty())
        {
            const auto toImage = t.followedBy (stack->transform.getTransform());
            const auto glyphToImage = juce::AffineTransform::scale (font.getHeight() * font.getHorizontalScale(), font.getHeight())
                                          .followedBy (toImage);
            Glyph g;
            g.bounds = outline.getBoundsTransformed (glyphToImage);
            g.origin = juce::Point<float>().transformedBy (toImage);
            g.height = font.getHeight() * std::sqrt (std::abs (toImage.getDeterminant()));
            const auto clip = stack->clip != nullptr ? stack->clip->getClipBounds().toFloat() : juce::Rectangle<float>();
            // Anti-aliasing spills half a pixel over the glyph's outline.
            g.cut = ! clip.expanded (1.0f).contains (g.bounds);
            glyphs.push_back (g);
        }
        juce::LowLevelGraphicsSoftwareRenderer::drawGlyph (glyphNumber, t);
    }

    std::vector<Glyph> glyphs;
};

/** What one look at the editor found. */
struct Findings
{
    std::vector<TextRun> texts;
    std::vector<Icon> icons;
};

/** The transform from a component's coordinates to the top component's. */
inline juce::AffineTransform transformTo (const juce::Component& top, const juce::Component& c)
{
    const auto o = top.getLocalPoint (&c, juce::Point<float>());
    const auto x = top.getLocalPoint (&c, juce::Point<float> (1.0f, 0.0f)) - o;
    const auto y = top.getLocalPoint (&c, juce::Point<float> (0.0f, 1.0f)) - o;
    return { x.x, y.x, o.x, x.y, y.y, o.y };
}

/** Whether a component and all its parents up to the top are visible and not fully transparent. */
inline bool isShownIn (const juce::Component& top, const juce::Component& c)
{
    for (auto* p = &c; p != nullptr && p != &top; p = p->getParentComponent())
        if (! p->isVisible() || p->getAlpha() <= 0.0f)
            return false;
    return true;
}

/** The area a component's paint is clipped to, in the top component's coordinates. */
inline juce::Rectangle<int> clipIn (const juce::Component& top, const juce::Component& c)
{
    auto clip = top.getLocalBounds();
    for (auto* p = &c; p != nullptr && p != &top; p = p->getParentComponent())
        clip = clip.getIntersection (top.getLocalArea (p, p->getLocalBounds()));
    return clip;
}

/** A short name of a component and what it says, for messages. */
inline juce::String describe (const juce::Component& c)
{
    juce::String text;
    if (auto* label = dynamic_cast<const juce::Label*> (&c))
        text = label->getText();
    else if (auto* button = dynamic_cast<const juce::Button*> (&c))
        text = button->getButtonText();
    const auto name = c.getName().isNotEmpty() ? c.getName() : c.getComponentID();
    return juce::String (typeid (c).name()) + (name.isNotEmpty() ? " '" + name + "'" : juce::String())
           + (text.isNotEmpty() ? " \"" + text + "\"" : juce::String());
}

/** Splits one component's glyphs into lines: a new line where the baseline
    moves, the pen goes back, or a gap wider than a glyph height opens. */
inline void addRuns (const std::vector<RecordingRenderer::Glyph>& glyphs, juce::Component& drawer, int order, Findings& f)
{
    const RecordingRenderer::Glyph* previous = nullptr;
    for (const auto& g : glyphs)
    {
        const auto newRun = previous == nullptr || std::abs (g.origin.y - previous->origin.y) > 0.5f
                            || g.bounds.getX() < previous->bounds.getX()
                            || g.bounds.getX() - previous->bounds.getRight() > g.height;
        if (newRun)
            f.texts.push_back ({ g.bounds, &drawer, describe (drawer), g.cut, order, g.height });
        else
        {
            auto& run = f.texts.back();
            run.bounds = run.bounds.getUnion (g.bounds);
            run.cut = run.cut || g.cut;
            run.height = juce::jmax (run.height, g.height);
        }
        previous = &g;
    }
}

/** A component painted with its children, but nothing around it, over a part of the top's image. */
inline juce::Image paintAlone (const juce::Component& top, juce::Component& c, juce::Rectangle<int> area)
{
    juce::Image image (juce::Image::ARGB, juce::jmax (1, area.getWidth()), juce::jmax (1, area.getHeight()), true);
    juce::Graphics g (image);
    g.reduceClipRegion (clipIn (top, c).translated (-area.getX(), -area.getY()));
    g.addTransform (transformTo (top, c).translated ((float) -area.getX(), (float) -area.getY()));
    c.paintEntireComponent (g, false);
    return image;
}

/** The pixels a component and its children draw, as a rectangle of the top's image. */
inline juce::Rectangle<float> drawnPixels (const juce::Component& top, juce::Component& c)
{
    const auto area = top.getLocalArea (&c, c.getLocalBounds()).expanded (2).getIntersection (top.getLocalBounds());
    if (area.isEmpty())
        return {};
    const auto image = paintAlone (top, c, area);
    juce::Rectangle<int> drawn;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() > 64)
                drawn = drawn.isEmpty() ? juce::Rectangle<int> (x, y, 1, 1) : drawn.getUnion ({ x, y, 1, 1 });
    return drawn.translated (area.getX(), area.getY()).toFloat();
}

/** Paints every shown component below (and including) the root of the look,
    each on its own, and collects its texts, and the icons of the buttons
    that draw no text. The top component gives the coordinates (the editor
    window); a component for which skip says true is passed over with all its
    children. */
inline Findings look (juce::Component& top, juce::Component& root, const std::function<bool (const juce::Component&)>& skip)
{
    Findings f;
    int painted = 0;
    juce::Image canvas (juce::Image::ARGB, juce::jmax (1, top.getWidth()), juce::jmax (1, top.getHeight()), true);

    std::function<void (juce::Component&)> visit = [&] (juce::Component& c)
    {
        if (! isShownIn (top, c) || skip (c))
            return;

        RecordingRenderer renderer (canvas);
        {
            juce::Graphics g (renderer);
            g.reduceClipRegion (clipIn (top, c));
            g.addTransform (transformTo (top, c));
            c.paint (g);
            c.paintOverChildren (g);
        }
        const auto order = ++painted;
        addRuns (renderer.glyphs, c, order, f);

        if (dynamic_cast<juce::Button*> (&c) != nullptr && renderer.glyphs.empty())
            if (const auto pixels = drawnPixels (top, c); ! pixels.isEmpty())
                f.icons.push_back ({ pixels, &c, describe (c), order });

        for (auto* child : c.getChildren())
            visit (*child);
    };
    visit (root);
    return f;
}

/** Whether what the earlier-painted of two drawers drew in an area is hidden
    under the later one: the later drawer, or one of its parents below the
    two's common parent, paints every pixel of the area opaque. */
inline bool hiddenUnder (const juce::Component& top, const juce::Component& earlier, juce::Component& later,
                         juce::Rectangle<float> area)
{
    const auto pixels = area.getSmallestIntegerContainer().getIntersection (top.getLocalBounds());
    if (pixels.isEmpty())
        return true;
    for (auto* c = &later; c != nullptr && c != &top && ! c->isParentOf (&earlier); c = c->getParentComponent())
    {
        const auto image = paintAlone (top, *c, pixels);
        bool opaque = true;
        for (int y = 0; y < image.getHeight() && opaque; ++y)
            for (int x = 0; x < image.getWidth() && opaque; ++x)
                opaque = image.getPixelAt (x, y).getAlpha() >= 250; // a scaled picture's 8-bit resampling may miss 255
        if (opaque)
            return true;
    }
    return false;
}

/** Everything wrong with what a look found: texts over texts, texts closer
    than the clearance to icons other than their own (touching reads as one
    blot), texts cut by their clip; what a later panel covers with its own
    opaque paint is not seen, and so not wrong. */
inline std::vector<juce::String> faults (const juce::Component& top, const Findings& f, float clearance)
{
    std::vector<juce::String> result;
    // Anti-aliased edges may touch; a fault is a real overlap.
    const auto overlap = [] (juce::Rectangle<float> a, juce::Rectangle<float> b)
    {
        return a.reduced (0.75f).intersects (b.reduced (0.75f));
    };
    const auto seenTogether = [&top] (juce::Component* a, int orderA, juce::Component* b, int orderB, juce::Rectangle<float> area)
    {
        return orderA < orderB ? ! hiddenUnder (top, *a, *b, area) : ! hiddenUnder (top, *b, *a, area);
    };

    for (size_t i = 0; i < f.texts.size(); ++i)
    {
        const auto& t = f.texts[i];
        if (t.cut)
            result.push_back ("text cut: " + t.description + " at " + t.bounds.toString());
        for (size_t j = i + 1; j < f.texts.size(); ++j)
        {
            const auto& u = f.texts[j];
            if (overlap (t.bounds, u.bounds) && seenTogether (t.drawer, t.order, u.drawer, u.order, t.bounds.getIntersection (u.bounds)))
                result.push_back ("text over text: " + t.description + " at " + t.bounds.toString() + " and "
                                  + u.description + " at " + u.bounds.toString());
        }
        for (const auto& icon : f.icons)
            if (icon.drawer != t.drawer && t.bounds.intersects (icon.bounds.expanded (clearance))
                && seenTogether (t.drawer, t.order, icon.drawer, icon.order, t.bounds.getIntersection (icon.bounds.expanded (clearance))))
                result.push_back ("text at or over icon: " + t.description + " at " + t.bounds.toString() + " and "
                                  + icon.description + " at " + icon.bounds.toString());
    }
    return result;
}

} // namespace drawnlayout
