/*
 * Builds each glyph set from embedded SVG text and keeps it in function-local statics, so callers
 * get references to shared drawings and never own them. Light and dark sets differ only by a text
 * replacement made before parsing.
 */
#include "ViewIcons.h"
#include "Source/ui/EditorResources.h"
#include <initializer_list>

namespace
{
// The replacement matches this exact, case-sensitive text, so a glyph whose SVG spells its colour
// differently keeps that colour in the dark set.
constexpr const char* lightIconInk = "#333333";
constexpr const char* darkIconInk = "#ffffff";

const std::initializer_list<const char*> filterFiles { "filter-lowpass.svg", "filter-highpass.svg",
                                                       "filter-bandpass.svg", "filter-notch.svg" };
const std::initializer_list<const char*> waveFiles { "lfo-wave-sine.svg", "lfo-wave-triangle.svg",
                                                     "lfo-wave-saw.svg", "wave-square.svg" };
const std::initializer_list<const char*> distortionFiles { "distortion-tanh.svg", "distortion-atan.svg", "distortion-hard.svg",
                                                           "distortion-rectify.svg", "distortion-fold.svg" };

ViewIcons::IconSet makeSet (std::initializer_list<const char*> files, bool dark, size_t count)
{
    ViewIcons::IconSet set;
    for (const auto* file : files)
    {
        // The default count of 8 exceeds every list here; only speedMarker's 3 cuts one short,
        // dropping the notch.
        if ((size_t) set.size() >= count)
            break;
        auto svg = EditorResources::getSvgText (file);
        if (dark)
            svg = svg.replace (lightIconInk, darkIconInk);
        auto xml = juce::parseXML (svg);
        auto icon = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;
        // The choice knob draws one glyph per choice: an empty one stands in for a missing file.
        set.add (icon != nullptr ? icon.release() : new juce::DrawableComposite());
    }
    return set;
}

/** A set built once, on first use; function-local statics make that thread-safe. */
template <int Which>
const ViewIcons::IconSet& cached (std::initializer_list<const char*> files, bool dark, size_t count = 8)
{
    // Which gives each caller its own pair of statics. With a shared number the first call's files
    // and count would win for both callers. The first call builds both themes, whichever is asked
    // for.
    static const auto light = makeSet (files, false, count);
    static const auto darkSet = makeSet (files, true, count);
    return dark ? darkSet : light;
}
} // namespace

namespace ViewIcons
{
const IconSet& filterTypes (bool dark)      { return cached<0> (filterFiles, dark); }
const IconSet& waveShapes (bool dark)       { return cached<1> (waveFiles, dark); }
const IconSet& oscillatorShapes (bool dark) { return cached<2> (waveFiles, dark); }
const IconSet& distortionTypes (bool dark)  { return cached<3> (distortionFiles, dark); }
const IconSet& speedMarker()                { return cached<4> (filterFiles, false, 3); }
}
