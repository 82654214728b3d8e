/*
 * Each repaint reads the three values from the base class, turns them into pixel positions with
 * layout and into read-outs with headerTexts, draws the result and hands the handle rectangles
 * back to the base. One index order, that of the enum, runs through the parameter list, the
 * layout's handle array, the header columns and the stored bounds. The geometry and text functions
 * are static and keep no state, so their results depend on their arguments alone.
 */
#include "TruncatedPyramidControllerRevAt.h"
#include "DisplayGrid.h"
#include "../VandrelLookAndFeel.h"

namespace
{
// The outline's top line; at 0 dB the plateau lies on it.
constexpr float topLine = 43.0f;
} // namespace

// The list given to the base follows the enum, not this constructor's parameter order, because
// paint asks for values by enum index; swapping two entries would show one parameter on another's
// handle.
TruncatedPyramidControllerRevAt::TruncatedPyramidControllerRevAt (juce::RangedAudioParameter& attackParameter,
                                                                  juce::RangedAudioParameter& releaseParameter,
                                                                  juce::RangedAudioParameter& thresholdParameter)
    : HandleController ({ &attackParameter, &thresholdParameter, &releaseParameter })
{
}

TruncatedPyramidControllerRevAt::~TruncatedPyramidControllerRevAt() = default;

float TruncatedPyramidControllerRevAt::depthProportion (float thresholdDb) noexcept
{
    // The upper 15 dB, where most thresholds are set, get as much height as the 45 below them.
    const auto t = juce::jlimit (-60.0f, 0.0f, thresholdDb);
    // Both pieces give 0.605 at -15 dB, so the plateau does not jump there. -60 dB gives 0.21, -30
    // dB about 0.473, -7.5 dB 0.8025 and 0 dB 1.
    if (t > -15.0f)
        return 0.605f + 0.395f * (t + 15.0f) / 15.0f;
    return 0.21f + 0.395f * (t + 60.0f) / 45.0f;
}

TruncatedPyramidControllerRevAt::Layout TruncatedPyramidControllerRevAt::layout (int width, int height, float attackNormalised,
                                                                                 float thresholdDb, float releaseNormalised) noexcept
{
    Layout l;
    const auto hp = juce::jmax (0, height - 28);
    const auto f = width / 3;
    // The 15 is topLine less the 28 pixels already taken off. At height 200, hp is 172: 0 dB gives
    // depth 157 and a plateau at y 43, -60 dB gives depth 32 and y 168. Under 43 pixels of height
    // the depth is zero or negative, hence the clamped box size below.
    const auto o = (int) ((float) (hp - 15) * depthProportion (thresholdDb));
    l.plotHeight = hp;
    l.third = f;
    l.depth = o;
    l.plateauY = (float) (hp + 28 - o);
    l.attackX = (float) f * attackNormalised;
    // The release is mirrored inside the last third: at width 300 a normalised 0.25 lands at 200 +
    // 75 = 275, and 1 makes the edge vertical at 200.
    l.releaseX = (float) (2 * f) + (float) f * (1.0f - releaseNormalised);

    l.handles[attack] = { (int) (l.attackX - 4.5f), (int) (l.plateauY - 4.5f), 9, 9 };
    // 38 is topLine less half the handle, 38.5, cut to whole pixels; a change to topLine must be
    // repeated here.
    l.handles[release] = { (int) (l.releaseX - 4.5f), 38, 9, 9 };

    const juce::Rectangle<int> box (f + 3, hp + 31 - o, juce::jmax (0, juce::jmax (0, f - 3) - 3), juce::jmax (0, o - 3));
    // Centred on the middle third and on the plateau line: the box starts 3 pixels under the line,
    // so 7 up puts the 8 pixel high handle 4 above and 4 below it.
    l.handles[threshold] = { box.getX() + (box.getWidth() - 18) / 2, box.getY() - 7, 18, 8 };
    return l;
}

std::array<juce::String, 3> TruncatedPyramidControllerRevAt::headerTexts (int shownHandle, float plainValue, float releaseRangeEnd)
{
    std::array<juce::String, 3> texts { "Atk", "Threshold", "Rls" };
    switch (shownHandle)
    {
        case attack:    texts[0] = juce::String ((int) plainValue); break;
        case threshold: texts[1] = juce::String (plainValue, 1) + " dB"; break;
        // The rising edge moves right as the release falls: the header counts the other way.
        case release:   texts[2] = juce::String ((int) releaseRangeEnd - (int) plainValue); break;
        default: break;
    }
    return texts;
}

int TruncatedPyramidControllerRevAt::dragSteps (int handle, int dx, int dy) const
{
    switch (handle)
    {
        case attack:    return dx - dy;
        case threshold: return -dy;
        // With dy at 0, a dx of 10 gives -10 steps, since the release edge moves right as the
        // value falls.
        case release:   return dy - dx;
        default:        return 0;
    }
}

juce::MouseCursor TruncatedPyramidControllerRevAt::cursorFor (int handle) const
{
    return handle == attack || handle == release ? juce::MouseCursor::UpDownLeftRightResizeCursor
                                                 : juce::MouseCursor::UpDownResizeCursor;
}

void TruncatedPyramidControllerRevAt::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    const auto W = getWidth(), H = getHeight();
    DisplayGrid::clipToWell (g, W, H);

    const auto t = (float) juce::jmin (H, 26);
    const auto w1 = (float) W / 3.0f, w2 = ((float) W - w1) / 2.0f, w3 = (float) W - w1 - w2;
    const auto shownHandle = getShownHandle();
    // noHandle is no parameter index, so no value is read for it; headerTexts then ignores the 0.
    const auto texts = headerTexts (shownHandle, shownHandle < noHandle ? getPlainValue (shownHandle) : 0.0f,
                                    getRange (release).end);
    g.setFont (getRegularFont().withHeight (0.875f * t));
    g.setColour (lf->colour (12));
    g.drawText (texts[0], juce::Rectangle<float> (0.0f, 11.0f, w1, t), juce::Justification::centred);
    g.drawText (texts[1], juce::Rectangle<float> (w1, 11.0f, w2, t), juce::Justification::centred);
    g.drawText (texts[2], juce::Rectangle<float> (w1 + w2, 11.0f, w3, t), juce::Justification::centred);

    const auto l = layout (W, H, getValue (attack), getPlainValue (threshold), getValue (release));

    DisplayGrid::drawLevelGrid (g, juce::Rectangle<int> (0, 48, W, juce::jmax (0, l.plotHeight - 36)).toFloat(),
                                lf->palette.isDark, 1.0f);

    juce::Path outline;
    outline.startNewSubPath (0.0f, topLine);
    outline.lineTo (l.attackX, l.plateauY);
    outline.lineTo ((float) (2 * l.third), l.plateauY);
    outline.lineTo (l.releaseX, topLine);
    outline.lineTo ((float) W, topLine);
    g.setColour (lf->colour (0));
    g.strokePath (outline, juce::PathStrokeType (9.0f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));

    for (int i = 0; i < noHandle; ++i)
        setHandleBounds (i, l.handles[(size_t) i]);

    g.setColour (lf->colour (4));
    // The guides run from y 40 to 8 pixels above the bottom, so a display of 48 pixels or less has
    // no room for them.
    if (H - 8 > 40)
        for (auto corner : { attack, release })
        {
            const auto& r = l.handles[(size_t) corner];
            g.fillRect (r.getX() + r.getWidth() / 2, 40, 1, H - 8 - 40);
        }

    for (auto corner : { attack, release })
    {
        // A 2 pixel stroke on an ellipse reduced by 1 stays inside the 9 x 9 bounds stored for the
        // handle.
        const auto r = l.handles[(size_t) corner].toFloat();
        g.fillEllipse (r);
        g.drawEllipse (r.reduced (1.0f), 2.0f);
    }
    const auto& box = l.handles[threshold];
    g.fillRect (box);
    g.drawRect (box, 2);
}
