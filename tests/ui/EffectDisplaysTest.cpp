// The displays of the Utility, multiband compressor, EQ and compressor views:
// their geometry as pure functions, then the controllers and views on the
// processor's real parameters, driven by hand-built mouse events.
#include "EditorFixture.h"
#include "RangeControlTestSupport.h"
#include "processor/StubEffect.h"
#include <thread>
#include "Source/main/VUtility.h"
#include "Source/ui/views/CompressorPlusView.h"
#include "Source/ui/views/CompressorView.h"
#include "Source/ui/views/UtilityView.h"
#include "kelo/ParameterAttachment.h"

namespace effect_displays_test
{

using namespace rangetest;

namespace
{
using Band = ThreeBandController;
using Pyramid = TruncatedPyramidControllerRevAt;

// The size the views give their displays.
constexpr int displayWidth = 328, displayHeight = 148;

// Halves the sides as integers before converting, so an odd size gives a whole-pixel centre: x 50
// with width 9 gives 54, not 54.5. The tests press at these points.
juce::Point<float> centreOf (juce::Rectangle<int> r)
{
    return { (float) (r.getX() + r.getWidth() / 2), (float) (r.getY() + r.getHeight() / 2) };
}
} // namespace

//==============================================================================
TEST (SpectrogramView, CurvePointsSpreadTheLevelsOverThePlot)
{
    // The levels are unsorted and include both ends, 0 and 1, so a point drawn at the wrong index
    // shows up as a wrong y.
    const std::vector<float> eight { 0.0f, 0.5f, 1.0f, 0.25f, 0.75f, 0.1f, 0.2f, 0.3f };
    const auto points = SpectrogramView::curvePoints (eight, displayWidth, displayHeight);
    ASSERT_EQ (points.size(), 8u);
    // Eight points leave seven gaps over the 322 pixel plot, 322 / 7 = 46 each, starting at the
    // left margin of 3.
    const float xs[] { 3, 49, 95, 141, 187, 233, 279, 325 };
    for (size_t j = 0; j < 8; ++j)
    {
        EXPECT_FLOAT_EQ (points[j].x, xs[j]) << j;
        EXPECT_FLOAT_EQ (points[j].y, 145.0f - 114.0f * eight[j]) << j;
    }

    // Two points are the fewest that make a curve: they land on the plot's left and right ends.
    // The level 2.0 is held to 1, giving 145 - 114 = 31 rather than a point above the plot.
    const auto two = SpectrogramView::curvePoints ({ 0.5f, 2.0f }, displayWidth, displayHeight);
    ASSERT_EQ (two.size(), 2u);
    EXPECT_FLOAT_EQ (two[1].x, 325.0f);
    EXPECT_FLOAT_EQ (two[1].y, 31.0f) << "a level above 1 is drawn at the top";

    // Nothing to join: no curve, and no division by n - 1 = 0.
    EXPECT_TRUE (SpectrogramView::curvePoints ({}, displayWidth, displayHeight).empty());
    // One level would leave zero gaps to divide the width by, so it has to give an empty list just
    // as no levels do.
    EXPECT_TRUE (SpectrogramView::curvePoints ({ 0.7f }, displayWidth, displayHeight).empty());
    // A display too small for a plot keeps its points on the baseline's corner.
    for (const auto& p : SpectrogramView::curvePoints (eight, 4, 10))
        EXPECT_EQ (p, juce::Point<float> (3.0f, 31.0f));
}

TEST (ThreeBandController, BarProportionPieces)
{
    // The proportion is linear between fixed points: 0.9 at 20 dB, 0.612 at 0, 0.26 at -20 and 0.1
    // at -80. The rows between them are midpoints, for example (0.9 + 0.612) / 2 = 0.756 at 10 dB.
    // The last two rows lie outside the range and take the value of the nearer end.
    const std::vector<std::pair<float, float>> cases {
        { 20.0f, 0.9f }, { 10.0f, 0.756f }, { 0.0f, 0.612f }, { -10.0f, 0.436f }, { -20.0f, 0.26f },
        { -50.0f, 0.18f }, { -80.0f, 0.1f }, { -200.0f, 0.1f }, { 40.0f, 0.9f },
    };
    for (const auto& [gain, proportion] : cases)
        EXPECT_NEAR (Band::barProportion (gain), proportion, 1e-6f) << gain;
}

TEST (TruncatedPyramidControllerRevAt, DepthProportionPieces)
{
    // Two straight pieces meet at -15 dB, where the proportion is 0.605, and end at 1 for 0 dB and
    // 0.21 for -60 dB. Halfway down the second piece, (0.605 + 0.21) / 2 = 0.4075. Below -60 dB
    // the proportion stays at 0.21, so the shape keeps some depth.
    const std::vector<std::pair<float, float>> cases {
        { 0.0f, 1.0f }, { -7.5f, 0.8025f }, { -15.0f, 0.605f }, { -37.5f, 0.4075f }, { -60.0f, 0.21f }, { -90.0f, 0.21f },
    };
    for (const auto& [threshold, proportion] : cases)
        EXPECT_NEAR (Pyramid::depthProportion (threshold), proportion, 1e-6f) << threshold;
}

// The layout takes gains in dB but crossovers as normalised positions, in handle order after the
// size. Mixing the two units would still compile, as all five are floats.
TEST (ThreeBandController, LayoutOfTheViewsDisplay)
{
    // 0 dB everywhere, the crossovers at their defaults (83.3 Hz and 2.5 kHz on skewed ranges).
    const auto l = Band::layout (displayWidth, displayHeight, 0.0f, 0.48756f, 0.0f, 0.55362f, 0.0f);
    EXPECT_EQ (l.plotWidth, 322);
    EXPECT_EQ (l.plotHeight, 114);
    EXPECT_EQ (l.baseline, 145);
    // At 0 dB the height is 114 * 0.612 = 69.77, cut to 69, less one pixel: 68, so the top is 145
    // - 68 = 77. The bars end at 94 and 235 and the next ones start at 96 and 237, which leaves
    // two pixel gaps for the crossovers.
    EXPECT_EQ (l.bars[0], juce::Rectangle<int> (3, 77, 91, 68));
    EXPECT_EQ (l.bars[1], juce::Rectangle<int> (96, 77, 139, 68));
    EXPECT_EQ (l.bars[2], juce::Rectangle<int> (237, 77, 88, 68));
    // A gain handle is 20 by 4, centred on its bar and starting three pixels above the bar's top.
    // The low bar's middle is 3 + 91 / 2 = 48, so the handle starts at 38.
    EXPECT_EQ (l.handles[Band::lowGain], juce::Rectangle<int> (38, 74, 20, 4));
    // A crossover handle is upright, 4 by 20, and straddles the gap between two bars: 93 to 97
    // around the gap from 94 to 96. Its middle, y 111, is halfway up these bars.
    EXPECT_EQ (l.handles[Band::lowMidCrossover], juce::Rectangle<int> (93, 101, 4, 20));
    EXPECT_EQ (l.handles[Band::midGain], juce::Rectangle<int> (155, 74, 20, 4));
    EXPECT_EQ (l.handles[Band::midHighCrossover], juce::Rectangle<int> (234, 101, 4, 20));
    EXPECT_EQ (l.handles[Band::highGain], juce::Rectangle<int> (271, 74, 20, 4));

    // The EQ's floor draws trunc (0.1 h) - 1 pixels; the OTT's floor trunc (0.26 h) - 1.
    EXPECT_EQ (Band::layout (displayWidth, displayHeight, -80.0f, 0.0f, 0.0f, 1.0f, 0.0f).bars[0].getHeight(), 10);
    // 114 * 0.26 is 29.64, cut to 29, less one gives 28. Rounding to the nearest pixel instead
    // would give 29 and fail here.
    EXPECT_EQ (Band::layout (displayWidth, displayHeight, -20.0f, 0.0f, 0.0f, 1.0f, 0.0f).bars[0].getHeight(), 28);
    // Crossovers at their ends: the mid bar still has a width and the bars stay in the plot.
    const auto ends = Band::layout (displayWidth, displayHeight, 20.0f, 1.0f, 20.0f, 0.0f, 20.0f);
    // The low-mid crossover is at its right end and the mid-high one at its left end, so they are
    // as far crossed as the ranges permit. The mid bar must not collapse or turn negative.
    EXPECT_GT (ends.bars[1].getWidth(), 0);
    EXPECT_EQ (ends.bars[2].getRight(), 325);
    // The tallest bar: 114 * 0.9 is 102.6, cut to 102, and the one pixel taken off the height
    // moves the top down to 145 - 102 + 1 = 44.
    EXPECT_EQ (ends.bars[0].getY(), 145 - (int) (114 * 0.9f) + 1);

    // A display smaller than its margins lays out without negative sizes.
    const auto tiny = Band::layout (2, 2, 0.0f, 0.5f, 0.0f, 0.5f, 0.0f);
    // A 2 by 2 display is smaller than the left margin alone, so plain subtraction of the margins
    // would go below zero.
    for (const auto& bar : tiny.bars)
        EXPECT_TRUE (bar.getWidth() >= 0 && bar.getHeight() >= 0);
}

TEST (TruncatedPyramidControllerRevAt, LayoutOfTheViewsDisplay)
{
    // Attack and release are passed normalised, the threshold in dB. The same three values come
    // back as the parameter defaults in the controller test, which therefore expects the same
    // handles.
    const auto l = Pyramid::layout (displayWidth, displayHeight, 0.5f, -20.0f, 0.5f);
    EXPECT_EQ (l.plotHeight, 120);
    EXPECT_EQ (l.third, 109);
    // The plateau lies this many pixels above the display's bottom edge: 148 - 58 = 90.
    EXPECT_EQ (l.depth, 58);
    EXPECT_FLOAT_EQ (l.plateauY, 90.0f);
    // Attack moves its corner through the first third, 0.5 * 109 = 54.5. Release runs backwards
    // through the last third, 327 - 0.5 * 109 = 272.5.
    EXPECT_FLOAT_EQ (l.attackX, 54.5f);
    EXPECT_FLOAT_EQ (l.releaseX, 272.5f);
    // The 9 by 9 corner handles are centred by subtracting 4.5 and cutting the fraction: 54.5 -
    // 4.5 = 50 and 90 - 4.5 = 85.5, drawn at 85.
    EXPECT_EQ (l.handles[Pyramid::attack], juce::Rectangle<int> (50, 85, 9, 9));
    EXPECT_EQ (l.handles[Pyramid::threshold], juce::Rectangle<int> (154, 86, 18, 8));
    // The release handle sits on the top line at y 43, not on the plateau, so 43 - 4.5 is cut to
    // 38 and the threshold has no part in its height.
    EXPECT_EQ (l.handles[Pyramid::release], juce::Rectangle<int> (268, 38, 9, 9));

    // At 0 dB the plateau lies on the top line; the release corner runs from 2f to 3f.
    const auto top = Pyramid::layout (displayWidth, displayHeight, 0.0f, 0.0f, 1.0f);
    EXPECT_FLOAT_EQ (top.plateauY, 43.0f);
    EXPECT_FLOAT_EQ (top.releaseX, 218.0f);
    // With attack at 0 the corner is at x 0 and the handle starts at -4.5. Cutting toward zero
    // gives -4, while a floor would give -5. The handle may hang over the display's left edge.
    EXPECT_EQ (top.handles[Pyramid::attack].getX(), -4) << "truncated toward zero";
    EXPECT_FLOAT_EQ (Pyramid::layout (displayWidth, displayHeight, 1.0f, -60.0f, 0.0f).releaseX, 327.0f);
}

TEST (EffectDisplays, HeaderTexts)
{
    using Texts = std::array<juce::String, 3>;
    // With no handle shown the three slots hold their names. A shown handle replaces the text of
    // one slot and leaves the other two alone.
    EXPECT_EQ (Band::headerTexts (Band::noHandle, 0.0f), (Texts { "Lo", "Mid", "Hi" }));
    // -3.25 is an exact tie at one decimal, and the expected text settles it as -3.2.
    EXPECT_EQ (Band::headerTexts (Band::lowGain, -3.25f), (Texts { "-3.2 dB", "Mid", "Hi" }));
    // Both crossovers write into the middle slot, as there are five handles but three texts. From
    // the value's size the unit changes too: 83.3 stays in Hz, 2500 becomes 2.5 kHz.
    EXPECT_EQ (Band::headerTexts (Band::lowMidCrossover, 83.3f), (Texts { "Lo", "83.3 Hz", "Hi" }));
    EXPECT_EQ (Band::headerTexts (Band::midGain, 3.0f), (Texts { "Lo", "3.0 dB", "Hi" }));
    EXPECT_EQ (Band::headerTexts (Band::midHighCrossover, 2500.0f), (Texts { "Lo", "2.5 kHz", "Hi" }));
    EXPECT_EQ (Band::headerTexts (Band::highGain, 20.0f), (Texts { "Lo", "Mid", "20.0 dB" }));

    EXPECT_EQ (Pyramid::headerTexts (Pyramid::noHandle, 0.0f, 100.0f), (Texts { "Atk", "Threshold", "Rls" }));
    // The attack text drops the fraction instead of rounding: 42.7 reads 42.
    EXPECT_EQ (Pyramid::headerTexts (Pyramid::attack, 42.7f, 100.0f), (Texts { "42", "Threshold", "Rls" }));
    EXPECT_EQ (Pyramid::headerTexts (Pyramid::threshold, -20.0f, 100.0f), (Texts { "Atk", "-20.0 dB", "Rls" }));
    // Release is shown as its distance from the maximum passed last. The fraction goes first, then
    // the subtraction: 30.6 becomes 30, and 100 - 30 = 70. Subtracting first would give 69.4 and
    // read 69.
    EXPECT_EQ (Pyramid::headerTexts (Pyramid::release, 30.6f, 100.0f), (Texts { "Atk", "Threshold", "70" }));
}

TEST (HandleController, NearestHandleAndDragValue)
{
    // The third rectangle is empty, as a handle is before the first paint, and the last one has
    // odd sides, so its centre is cut to (104, 104).
    const std::vector<juce::Rectangle<int>> bounds { { 0, 0, 10, 10 }, { 20, 0, 10, 10 }, {}, { 100, 100, 9, 9 } };
    const std::vector<std::pair<juce::Point<int>, int>> cases {
        { { 5, 5 }, 0 },     // on a centre
        { { 15, 5 }, 0 },    // halfway between two centres: the lower index
        { { 16, 5 }, 1 },
        { { 25, 20 }, 1 },   // 15 away
        { { 25, 21 }, 4 },   // 16 away: none
        { { 0, 0 }, 0 },     // an empty (never drawn) handle is not hit at its corner
        { { 104, 115 }, 3 }, // centre (104, 104), 11 away
        { { -50, -50 }, 4 },
    };
    for (const auto& [p, expected] : cases)
        EXPECT_EQ (HandleController::nearestHandle (bounds, p), expected) << p.toString();
    // The number of handles is the answer for no hit. This is why the controllers can use
    // noHandle, the value after their last handle, for the same purpose.
    EXPECT_EQ (HandleController::nearestHandle ({ {}, {} }, { 0, 0 }), 2);

    // The value is the start plus pixels times rate, held to 0..1. At 0.008 a drag of 125 pixels
    // covers the range. The rate of 0.0005 is 16 times finer: 0.5 + 125 * 0.0005 = 0.5625.
    EXPECT_FLOAT_EQ (HandleController::dragValue (0.0f, 125, 0.008f), 1.0f);
    EXPECT_FLOAT_EQ (HandleController::dragValue (0.5f, -30, 0.008f), 0.26f);
    EXPECT_FLOAT_EQ (HandleController::dragValue (0.5f, 125, 0.0005f), 0.5625f);
    EXPECT_FLOAT_EQ (HandleController::dragValue (0.2f, -1000, 0.008f), 0.0f);
}

//==============================================================================
namespace
{
/** A controller on the processor's parameters, painted once at the views' display size. */
struct ControllerFixture : Fixture
{
    // Stands in for the view around a controller. Children without a look and feel of their own
    // take the parent's, so setting it here reaches each controller shown.
    juce::Component parent;

    ControllerFixture()
    {
        parent.setLookAndFeel (&lookAndFeel);
        parent.setSize (330, 370);
    }
    // Lets go of the fixture's look and feel before the parent is destroyed, so that no component
    // is left pointing at it.
    ~ControllerFixture() override { parent.setLookAndFeel (nullptr); }

    // The prefix, "Eq" or "Ott", selects the parameter set. The constructor takes the parameters
    // in handle order, from low gain to high gain with the crossovers between.
    std::unique_ptr<Band> band (const juce::String& prefix)
    {
        auto c = std::make_unique<Band> (param (prefix + "GLo"), param (prefix + "Lmf"), param (prefix + "GMid"),
                                         param (prefix + "Mhf"), param (prefix + "GHi"));
        show (*c);
        return c;
    }

    // This constructor takes attack, release, threshold, while the handles are numbered attack,
    // threshold, release. All three arguments have the same type, so the compiler would not notice
    // a swap.
    std::unique_ptr<Pyramid> pyramid()
    {
        auto c = std::make_unique<Pyramid> (param ("SCompAtk"), param ("SCompRel"), param ("SCompThr"));
        show (*c);
        return c;
    }

    // The bounds must be set before the paint, since the handles are laid out for the size at that
    // moment. The caller keeps ownership; the parent just holds a pointer to the child.
    void show (HandleController& c)
    {
        parent.addAndMakeVisible (c);
        c.setBounds (1, 40, displayWidth, displayHeight);
        paint (c);
    }

    /** Paints, which is when a controller learns where its handles are. */
    static void paint (juce::Component& c) { c.createComponentSnapshot (c.getLocalBounds()); }

    /** Press on a handle's centre, drag by (dx, dy) in steps, release (message thread). */
    static void dragHandle (HandleController& c, int handle, float dx, float dy, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        // The handle's centre is read once and stays the press position of all the events. The
        // controller measures from there, so the four steps must end at the same value as one long
        // drag would and must not add up.
        const auto from = centreOf (c.getHandleBounds (handle));
        for (int step = 1; step <= 4; ++step)
            c.mouseDrag (event (c, from + juce::Point<float> (dx, dy) * ((float) step / 4.0f), from, mods));
        // No mouseDown is sent before the drags: the first mouseDrag opens the gesture and this
        // release closes it. The paint after it moves the handle bounds to the new value.
        c.mouseUp (event (c, from + juce::Point<float> (dx, dy), from, {}));
        paint (c);
    }
};

/** What a drag does to the normalised value of one handle. */
struct DragCase
{
    const char* what;
    juce::String prefix; // "Ott", "Eq", or empty for the compressor
    // An index into the handles of the controller that the prefix selects, so the same number
    // means different things for the bands and for the compressor.
    int handle;
    float start;         // normalised
    // Pixels from the press, with y growing downward, so a negative dy is a drag up.
    float dx, dy;
    bool ctrl;
    // The normalised value after the drag, already held to 0..1.
    float expected;
};
} // namespace

TEST_F (ControllerFixture, ValuesAndDefaultsComeFromTheParameters)
{
    auto eq = band ("Eq");
    EXPECT_NEAR (eq->getPlainValue (Band::lowGain), 0.0f, 1e-4f);
    EXPECT_NEAR (eq->getPlainValue (Band::lowMidCrossover), 83.3f, 0.01f);
    EXPECT_NEAR (eq->getPlainValue (Band::midHighCrossover), 2500.0f, 0.1f);
    // The EQ's gains reach down to -80 dB, the lowest point of the bar proportion's pieces.
    EXPECT_EQ (eq->getRange (Band::lowGain).start, -80.0f);

    // Handles at the defaults, where the layout puts them for the view's display.
    const auto l = Band::layout (displayWidth, displayHeight, 0.0f, eq->getValue (Band::lowMidCrossover), 0.0f,
                                 eq->getValue (Band::midHighCrossover), 0.0f);
    // Compares the bounds stored by the paint with the pure layout function fed the same values. A
    // controller that passed its parameters in the wrong order would differ here.
    for (int i = 0; i < Band::noHandle; ++i)
        EXPECT_EQ (eq->getHandleBounds (i), l.handles[(size_t) i]) << i;

    auto comp = pyramid();
    EXPECT_NEAR (comp->getPlainValue (Pyramid::attack), 50.0f, 1e-3f);
    EXPECT_NEAR (comp->getPlainValue (Pyramid::threshold), -20.0f, 1e-3f);
    EXPECT_NEAR (comp->getPlainValue (Pyramid::release), 50.0f, 1e-3f);
    EXPECT_EQ (comp->getHandleBounds (Pyramid::attack), juce::Rectangle<int> (50, 85, 9, 9));
    EXPECT_EQ (comp->getHandleBounds (Pyramid::threshold), juce::Rectangle<int> (154, 86, 18, 8));
    EXPECT_EQ (comp->getHandleBounds (Pyramid::release), juce::Rectangle<int> (268, 38, 9, 9));

    // A change from elsewhere reaches the value and the drawing.
    param ("SCompThr").setValueNotifyingHost (param ("SCompThr").convertTo0to1 (0.0f));
    // Setting the parameter does not by itself update the drawing: the poll hands the value to the
    // controller, and the paint then recomputes the handle bounds. Without either step the old
    // position would be read.
    kelo::ParameterAttachment::pollAll();
    paint (*comp);
    // The threshold was changed, yet the attack handle is checked, because it rides on the
    // plateau. At 0 dB the plateau is at 43, and 43 - 4.5 is cut to 38.
    EXPECT_EQ (comp->getHandleBounds (Pyramid::attack).getY(), 38);
}

TEST_F (ControllerFixture, DragsMoveTheirHandleInOneGestureEach)
{
    // Ordinary drags count 0.008 per pixel. Gains and threshold read the vertical distance,
    // crossovers and release the horizontal one, with release reversed: 0.5 - 25 * 0.008 = 0.3.
    // Attack adds right and up, so 65 right and 60 down leave 5 pixels, or 0.04. The crossover
    // dragged left would reach 0.5 - 1.6 = -1.1 and stops at 0.
    const std::vector<DragCase> cases {
        { "gain 125 px up covers the range", "Eq", Band::midGain, 0.0f, 0.0f, -125.0f, false, 1.0f },
        { "gain down, sideways ignored", "Ott", Band::highGain, 0.5f, 40.0f, 25.0f, false, 0.3f },
        { "crossover right", "Ott", Band::lowMidCrossover, 0.0f, 125.0f, 0.0f, false, 1.0f },
        { "crossover left, stops at 0", "Eq", Band::midHighCrossover, 0.5f, -200.0f, 0.0f, false, 0.0f },
        { "attack right and down nearly cancel", "", Pyramid::attack, 0.0f, 65.0f, 60.0f, false, 0.04f },
        { "attack right and up", "", Pyramid::attack, 0.0f, 60.0f, -65.0f, false, 1.0f },
        { "threshold up", "", Pyramid::threshold, 0.5f, 0.0f, -25.0f, false, 0.7f },
        { "threshold up with ctrl", "", Pyramid::threshold, 0.0f, 0.0f, -125.0f, true, 0.0625f },
        { "release right lowers it", "", Pyramid::release, 0.5f, 25.0f, 0.0f, false, 0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::unique_ptr<HandleController> controller;
        if (c.prefix.isEmpty())
            controller = pyramid();
        else
            controller = band (c.prefix);

        // These name lists must follow the handle numbering, not the order of the controllers'
        // constructors; for the compressor the two differ.
        auto& parameter = c.prefix.isEmpty() ? param (juce::StringArray { "SCompAtk", "SCompThr", "SCompRel" }[c.handle])
                                             : param (c.prefix + juce::StringArray { "GLo", "Lmf", "GMid", "Mhf", "GHi" }[c.handle]);
        // The start value has to be polled and painted before the drag, or dragHandle would press
        // where the handle stood at its default.
        parameter.setValueNotifyingHost (c.start);
        kelo::ParameterAttachment::pollAll();
        paint (*controller);

        // Attached after the start value is set, so the counts belong to the drag alone.
        GestureCounter gestures (parameter);
        const auto mods = c.ctrl ? juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier)
                                 : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        ControllerFixture::dragHandle (*controller, c.handle, c.dx, c.dy, mods);

        EXPECT_NEAR (parameter.getValue(), c.expected, 1e-4f);
        // No poll comes between the drag and this check: the controller's own value must keep up
        // with the parameter while it is dragged.
        EXPECT_NEAR (controller->getValue (c.handle), c.expected, 1e-4f);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        EXPECT_FALSE (controller->isDragging());
        // Leaves the shared parent empty for the next case, which adds a controller at the same
        // place.
        parent.removeChildComponent (controller.get());
    }
}

TEST_F (ControllerFixture, CtrlRescalesTheWholeDragAndFarPressesDoNothing)
{
    auto comp = pyramid();
    auto& threshold = param ("SCompThr");
    threshold.setValueNotifyingHost (0.5f);
    kelo::ParameterAttachment::pollAll();
    paint (*comp);
    GestureCounter gestures (threshold);

    const auto from = centreOf (comp->getHandleBounds (Pyramid::threshold));
    const auto ctrl = juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier | juce::ModifierKeys::ctrlModifier);
    // 40 pixels up: 0.5 + 40 * 0.008 = 0.82.
    comp->mouseDrag (event (*comp, from + juce::Point<float> (0.0f, -40.0f), from));
    EXPECT_NEAR (threshold.getValue(), 0.82f, 1e-4f);
    // The mouse has not moved, just the modifier has changed. The value is worked out again from
    // the start, 0.5 + 40 * 0.0005 = 0.52, and so falls back from 0.82.
    comp->mouseDrag (event (*comp, from + juce::Point<float> (0.0f, -40.0f), from, ctrl));
    EXPECT_NEAR (threshold.getValue(), 0.52f, 1e-4f) << "ctrl applies to the whole distance since the press";
    EXPECT_EQ (comp->getShownHandle(), Pyramid::threshold);
    // The release is placed at the press position on purpose. The value stays at 0.52, as checked
    // at the end, so mouseUp closes the gesture without applying its position.
    comp->mouseUp (event (*comp, from, from, {}));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // A press 16 pixels or more from every handle starts nothing, and its release ends nothing.
    const juce::Point<float> away (5.0f, 140.0f);
    // What counts is where the press was, not where the mouse is now. The drag, the release and
    // the double click must all leave the threshold and its gesture count alone.
    comp->mouseDrag (event (*comp, away + juce::Point<float> (0.0f, -50.0f), away));
    comp->mouseUp (event (*comp, away, away, {}));
    comp->mouseDoubleClick (event (*comp, away, away));
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_NEAR (threshold.getValue(), 0.52f, 1e-4f);
}

TEST_F (ControllerFixture, DoubleClickRestoresTheDefaultAndAGoingControllerClosesItsGesture)
{
    auto eq = band ("Eq");
    auto& gain = param ("EqGMid");
    gain.setValueNotifyingHost (0.2f);
    kelo::ParameterAttachment::pollAll();
    paint (*eq);

    {
        GestureCounter gestures (gain);
        // Found after the paint above, since the handle has moved with the gain of 0.2.
        const auto on = centreOf (eq->getHandleBounds (Band::midGain));
        eq->mouseDoubleClick (event (*eq, on, on));
        // The reset is wrapped in a gesture of its own, one begin and one end, so a host can
        // record it like a drag.
        EXPECT_NEAR (gain.getValue(), gain.getDefaultValue(), 1e-6f);
        EXPECT_EQ (gestures.begins, 1);
        EXPECT_EQ (gestures.ends, 1);
        // Already at the default: nothing to record.
        paint (*eq);
        // The double click moved the handle, so its centre is looked up again after the repaint.
        eq->mouseDoubleClick (event (*eq, centreOf (eq->getHandleBounds (Band::midGain)), on));
        EXPECT_EQ (gestures.begins, 1);
    }

    // A new counter starts at zero for the second half, apart from the double click's gesture.
    GestureCounter gestures (gain);
    const auto from = centreOf (eq->getHandleBounds (Band::midGain));
    eq->mouseDrag (event (*eq, from + juce::Point<float> (0.0f, -10.0f), from));
    EXPECT_TRUE (eq->isDragging());
    // No mouseUp will follow, so the destructor has to end the open gesture. Otherwise the host
    // would go on believing that the user holds the parameter.
    eq.reset(); // the view goes with the mouse still down
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (ControllerFixture, HoverShowsTheValueAndSetsTheCursor)
{
    auto eq = band ("Eq");
    const auto mid = centreOf (eq->getHandleBounds (Band::midGain));
    // Events with no modifiers mean that no button is down, so this is hovering. The shown handle,
    // which picks the header text, follows the hover when nothing is dragged.
    eq->mouseMove (event (*eq, mid, mid, {}));
    EXPECT_EQ (eq->getHovered(), Band::midGain);
    EXPECT_EQ (eq->getShownHandle(), Band::midGain);
    EXPECT_EQ (eq->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));

    // A crossover moves sideways, hence the other cursor. Going straight from one handle to
    // another must replace the hover without passing through empty space.
    const auto border = centreOf (eq->getHandleBounds (Band::midHighCrossover));
    eq->mouseMove (event (*eq, border, border, {}));
    EXPECT_EQ (eq->getHovered(), Band::midHighCrossover);
    EXPECT_EQ (eq->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::LeftRightResizeCursor));

    eq->mouseMove (event (*eq, { 2.0f, 140.0f }, { 2.0f, 140.0f }, {}));
    EXPECT_EQ (eq->getHovered(), Band::noHandle);
    EXPECT_EQ (eq->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));

    eq->mouseMove (event (*eq, mid, mid, {}));
    // The exit happens at the handle's own position, so clearing the hover cannot depend on the
    // distance to the nearest handle.
    eq->mouseExit (event (*eq, mid, mid, {}));
    EXPECT_EQ (eq->getShownHandle(), Band::noHandle);

    auto comp = pyramid();
    const auto corner = centreOf (comp->getHandleBounds (Pyramid::release));
    comp->mouseMove (event (*comp, corner, corner, {}));
    EXPECT_EQ (comp->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor));
    // Away from its handles the compressor's display keeps the up-down cursor, unlike the band
    // display, which goes back to the normal one.
    comp->mouseMove (event (*comp, { 2.0f, 140.0f }, { 2.0f, 140.0f }, {}));
    EXPECT_EQ (comp->getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
}

//==============================================================================
namespace
{
/** The views as the factory makes them, under the editor's look and feel. */
struct ViewFixture : Fixture
{
    ViewFixture() { prepare(); }

    // Does the set-up that the views share after construction. They have no parent here to inherit
    // from, so the look and feel is set on each view directly, and each test must take it off
    // again before its views go. A JUCE component starts out invisible, and the Utility view reads
    // no levels until it is shown.
    template <typename View>
    void finish (View& view, int id, const juce::StringArray& ids, const juce::StringArray& labels)
    {
        view.initialize (id, ids, labels, { nullptr, nullptr }, {}, { false, false }, EffectView::noTails);
        view.setLookAndFeel (&lookAndFeel);
        view.setVisible (true);
    }

    std::unique_ptr<UtilityView> utility()
    {
        // 17 is also the index under which the tests fetch the effect from the processor, so view
        // and effect belong together.
        auto v = std::make_unique<UtilityView> (processor);
        finish (*v, 17, { "UtPan", "UtGain" }, { "Pan", "Gain" });
        return v;
    }

    std::unique_ptr<CompressorView> ott()
    {
        auto v = std::make_unique<CompressorView> (processor, param ("OttGLo"), param ("OttLmf"), param ("OttGMid"),
                                                   param ("OttMhf"), param ("OttGHi"));
        finish (*v, 10, { "OttGain", "OttAmt" }, { "Gain", "Amount" });
        return v;
    }

    std::unique_ptr<CompressorPlusView> comp()
    {
        // The view takes attack, threshold, release, which is handle order, while the controller
        // inside takes release before threshold. EachHandleFollowsItsOwnParameter guards that
        // crossing.
        auto v = std::make_unique<CompressorPlusView> (processor, param ("SCompAtk"), param ("SCompThr"), param ("SCompRel"));
        finish (*v, 19, { "SCompGain", "SCompAmt" }, { "Gain", "Mix" });
        return v;
    }

    /** A tone through the Utility effect, so that its levels rise. */
    void feedUtility (int blocks)
    {
        // A cast to a reference throws when index 17 holds another class, so a wrong effect fails
        // the test at once.
        auto& utility = dynamic_cast<VUtility&> (*processor.getEffect (17));
        juce::AudioBuffer<float> buffer (2, 512);
        for (int b = 0; b < blocks; ++b)
        {
            // The phase runs on from block to block through b * 512 + i, so the tone has no jumps
            // at the block borders. Both channels get the same signal.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (b * 512 + i)));
            utility.process (buffer);
        }
    }
};
} // namespace

TEST_F (ViewFixture, DisplaysSitAboveTheKnobsInTheBottomRow)
{
    auto u = utility();
    auto o = ott();
    auto c = comp();
    const std::vector<std::pair<EffectView*, juce::Component*>> views {
        { u.get(), &u->getDisplay() }, { o.get(), &o->getController() }, { c.get(), &c->getController() },
    };
    for (const auto& [view, display] : views)
    {
        SCOPED_TRACE (view->getEffectIndex());
        // The same place and size that ControllerFixture gives its controllers, so the positions
        // tested there hold for the real views.
        EXPECT_EQ (display->getBounds(), juce::Rectangle<int> (1, 40, 328, 148));
        EXPECT_TRUE (display->isVisible());
        ASSERT_EQ (view->getNumSlots(), 2);
        EXPECT_EQ (view->getControl (0)->getBounds(), juce::Rectangle<int> (46, 240, 84, 84));
        EXPECT_EQ (view->getControl (1)->getBounds(), juce::Rectangle<int> (198, 240, 84, 84));
        // Child 0 is at the back in JUCE's drawing order, so the knobs are drawn over the display
        // and get the mouse first where they overlap.
        EXPECT_EQ (view->getIndexOfChildComponent (display), 0) << "under the knobs";
        view->setLookAndFeel (nullptr);
    }
}

TEST_F (ViewFixture, CompressorViewsOfferTheirDisplayToTheLockOverlay)
{
    auto o = ott();
    auto c = comp();
    // The list holds one entry for each of the two knobs and the display last. The empty case
    // returns a blank control because back() on an empty list is undefined.
    const auto displayOf = [] (EffectView& v)
    {
        const auto controls = v.getLockControls();
        EXPECT_EQ (controls.size(), 3u);
        return controls.empty() ? LockControl {} : controls.back();
    };

    const auto band = displayOf (*o);
    EXPECT_EQ (band.kind, LockControl::Kind::display);
    EXPECT_EQ (band.component, &o->getController());
    // The order matters: the overlay's badge is found by its first id, and the ids of the badge
    // keep this order.
    EXPECT_EQ (band.displayIds, juce::StringArray ("OttGHi", "OttGMid", "OttGLo", "OttLmf", "OttMhf"));

    const auto pyramid = displayOf (*c);
    EXPECT_EQ (pyramid.component, &c->getController());
    EXPECT_EQ (pyramid.displayIds, juce::StringArray ("SCompAtk", "SCompRel", "SCompThr"));
    o->setLookAndFeel (nullptr);
    c->setLookAndFeel (nullptr);
}

TEST_F (ViewFixture, UtilityPollsTheEffectsLevelsWhileVisible)
{
    auto u = utility();
    // In milliseconds, so 25 polls a second.
    EXPECT_EQ (u->getTimerInterval(), 40);
    feedUtility (4);

    u->setVisible (false);
    // Called by hand, as no message loop runs at this point. The effect has levels by now, so an
    // empty list shows that the callback stopped at the visibility check.
    u->timerCallback();
    EXPECT_TRUE (u->getDisplay().getLevels().empty()) << "a view no card has shown does not poll";

    u->setVisible (true);
    u->timerCallback();
    auto& effect = dynamic_cast<VUtility&> (*processor.getEffect (17));
    ASSERT_EQ (u->getDisplay().getLevels().size(), 8u);
    // An exact comparison is possible because no audio is processed between the poll and these
    // reads.
    for (int band = 0; band < 8; ++band)
        EXPECT_EQ (u->getDisplay().getLevels()[(size_t) band], effect.getBandLevel (band));
    EXPECT_GT (*std::max_element (u->getDisplay().getLevels().begin(), u->getDisplay().getLevels().end()), 0.0f);

    // The timer polls by itself on the message thread.
    u->getDisplay().setLevels ({});
    EXPECT_TRUE (uitest::pumpUntil ([&] { return u->getDisplay().getLevels().size() == 8u; }));
    u->setLookAndFeel (nullptr);
}

TEST (UtilityView, WithoutAUtilityEffectTheListIsEmpty)
{
    // Index 17 holds another class.
    Vandrel processor ([] (int) { return std::make_unique<StubEffect> (juce::StringArray {}, juce::StringArray {}); });
    // The factory ignores the index it is given and makes a stub each time, so the view finds no
    // Utility effect to read.
    UtilityView view (processor);
    view.setVisible (true);
    // Levels are put in first, so the empty list below shows that the poll clears old levels and
    // does not merely leave them alone.
    view.getDisplay().setLevels ({ 0.5f, 0.5f });
    view.timerCallback();
    EXPECT_TRUE (view.getDisplay().getLevels().empty());
}

TEST_F (ViewFixture, SpectrumDrawsTheCurveOnlyWhenALevelIsAboveZero)
{
    SpectrogramView display;
    display.setLookAndFeel (&lookAndFeel);
    display.setBounds (0, 0, displayWidth, displayHeight);

    // (95, 88) is on the curve for a flat 0.5 and clear of the grid's bars; (95, 31) is on the grid's top bar.
    const auto curvePixel = [&] { return uitest::pixelAt (display, 95, 88); };
    for (bool dark : { false, true })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        theme (dark);
        // No levels, a single level and eight silent ones each give no curve: the first two have
        // nothing to join, the third has nothing above zero.
        for (const auto& levels : { std::vector<float> {}, std::vector<float> (1, 0.5f), std::vector<float> (8, 0.0f) })
        {
            display.setLevels (levels);
            // Alpha 0 means that nothing was painted there, so the display lays no background of
            // its own under the grid.
            EXPECT_EQ (curvePixel().getAlpha(), 0) << levels.size() << " levels draw only the grid";
        }
        EXPECT_TRUE (near (uitest::pixelAt (display, 95, 31), juce::Colour (dark ? 0xff808080u : 0xff333333u), 40));

        // One grey is expected in both themes: the curve's colour does not follow the theme, while
        // the grid's does.
        display.setLevels (std::vector<float> (8, 0.5f));
        EXPECT_TRUE (near (curvePixel(), juce::Colour (0xff8f8f8fu), 30)) << curvePixel().toDisplayString (true);
        // The glow's stroke six pixels below the curve.
        EXPECT_GT (uitest::pixelAt (display, 95, 94).getRed(), uitest::pixelAt (display, 95, 94).getBlue() + 40);
    }

    // A stock look and feel lacks what the display draws with, so it must paint nothing and not
    // fail. It is declared after the display and destroyed before it, which is why it has to be
    // taken off again below.
    juce::LookAndFeel_V4 other;
    display.setLookAndFeel (&other);
    EXPECT_TRUE (drawsNothing (display));
    display.setLookAndFeel (nullptr);
}

TEST_F (ViewFixture, EachHandleFollowsItsOwnParameter)
{
    auto o = ott();
    auto c = comp();
    // Plain values, each different from the others, so two handles tied to each other's parameter
    // cannot pass by chance.
    const std::vector<std::tuple<HandleController*, juce::String, int, float>> ties {
        { &o->getController(), "OttGLo", Band::lowGain, -7.0f },
        { &o->getController(), "OttLmf", Band::lowMidCrossover, 200.0f },
        { &o->getController(), "OttGMid", Band::midGain, 5.0f },
        { &o->getController(), "OttMhf", Band::midHighCrossover, 6000.0f },
        { &o->getController(), "OttGHi", Band::highGain, 11.0f },
        { &c->getController(), "SCompAtk", Pyramid::attack, 70.0f },
        { &c->getController(), "SCompThr", Pyramid::threshold, -45.0f },
        { &c->getController(), "SCompRel", Pyramid::release, 10.0f },
    };
    // All eight are set before any is checked, so a later change that spilled into an earlier
    // handle would be seen.
    for (const auto& [controller, id, handle, value] : ties)
        param (id).setValueNotifyingHost (param (id).convertTo0to1 (value));
    kelo::ParameterAttachment::pollAll();
    for (const auto& [controller, id, handle, value] : ties)
        EXPECT_NEAR (controller->getPlainValue (handle), value, 0.05f) << id;
    o->setLookAndFeel (nullptr);
    c->setLookAndFeel (nullptr);
}

TEST_F (ViewFixture, PollsReadLevelsTheAudioThreadIsWriting)
{
    // The audio thread meters while the message thread polls: no lock on either
    // side, every copy eight whole levels in 0..1.
    auto u = utility();
    auto& effect = dynamic_cast<VUtility&> (*processor.getEffect (17));
    // Tells the audio thread to stop. It is atomic because one thread writes it while the other
    // reads it.
    std::atomic<bool> running { true };
    std::thread audio ([&]
    {
        juce::AudioBuffer<float> buffer (2, 256);
        // Each third block is silent and the others are loud, so the levels keep rising and
        // falling while they are being read.
        for (int block = 0; running.load(); ++block)
        {
            for (int i = 0; i < 256; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, (block % 3 == 0 ? 0.0f : 0.7f) * std::sin (0.3f * (float) i));
            effect.process (buffer);
        }
    });

    for (int poll = 0; poll < 200; ++poll)
    {
        // Runs the poll directly on this thread, 200 times without waiting for the timer, to
        // overlap with the writer as often as possible.
        u->timerCallback();
        const auto& levels = u->getDisplay().getLevels();
        ASSERT_EQ (levels.size(), 8u);
        for (auto level : levels)
            ASSERT_TRUE (level >= 0.0f && level <= 1.0f) << level;
    }
    // The flag must be cleared before the join, or the join would wait for a loop that never ends.
    // The thread uses the effect and the flag by reference, so both have to outlive it.
    running = false;
    audio.join();
    u->setLookAndFeel (nullptr);
}

TEST_F (ControllerFixture, ChangesFromAnotherThreadArriveOnTheMessageThread)
{
    auto eq = band ("Eq");
    auto& gain = param ("EqGHi");
    std::thread host ([&gain] { gain.setValueNotifyingHost (0.25f); });
    // Joining first makes sure that the change was made in full on the other thread before the
    // message thread handles anything.
    host.join();
    // pollAll is not called here: the change has to arrive through what was posted to the message
    // thread.
    uitest::deliverPostedCalls();
    EXPECT_NEAR (eq->getValue (Band::highGain), 0.25f, 1e-6f);
}

//==============================================================================
// The views in the editor, over the real effects.
TEST_F (EditorFixture, EffectDisplaysShowInCardsAndTheLockOverlayBadgesThem)
{
    processor = std::make_unique<Vandrel>();
    uitest::asUserWhoSawTheTour();
    editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    auto& root = editor->root;
    auto& state = processor->getCustomState();
    // The first three entries give cards 0, 1 and 2 the effects 26, 19 and 17: the EQ, the
    // compressor and the Utility, as the casts below check.
    state.setValue ("Proc", juce::Array<juce::var> { 26, 19, 17, -1, -1, -1, -1 });
    uitest::deliverPostedCalls();

    auto* eq = dynamic_cast<CompressorView*> (root.cards[0]->getView());
    auto* comp = dynamic_cast<CompressorPlusView*> (root.cards[1]->getView());
    auto* utility = dynamic_cast<UtilityView*> (root.cards[2]->getView());
    // A cast gives null when a card holds another kind of view, so this also proves which view
    // each effect gets.
    ASSERT_TRUE (eq != nullptr && comp != nullptr && utility != nullptr);
    EXPECT_TRUE (utility->isVisible()) << "a shown Utility view polls";

    // Turns off the flag of the EQ display's first id before the lock is switched on; the badge's
    // value is checked against it at the end.
    state.setValue ("EqGHiR", false);
    state.setValue ("RLock", true);
    uitest::deliverPostedCalls();
    const auto& items = root.lockOverlay.getItems();
    // The display's area is converted to the overlay's coordinates, since the two have different
    // parents. The badge is expected 10 pixels below the centre, with one pixel allowed for
    // rounding. A failed ASSERT leaves just this lambda, which is why the EQ badge is looked up
    // and checked again afterwards.
    const auto badgeOf = [&] (juce::Component& display, const juce::String& firstId)
    {
        const auto area = root.lockOverlay.getLocalArea (&display, display.getLocalBounds());
        const auto expected = juce::Rectangle<int> (27, 27).withCentre (area.getCentre()).translated (0, 10);
        const auto found = std::find_if (items.begin(), items.end(), [&] (const auto& i) { return i.ids[0] == firstId; });
        ASSERT_NE (found, items.end()) << firstId;
        EXPECT_NEAR (found->area.getCentreX(), expected.getCentreX(), 1);
        EXPECT_NEAR (found->area.getCentreY(), expected.getCentreY(), 1);
    };
    badgeOf (eq->getController(), "EqGHiR");
    badgeOf (comp->getController(), "SCompAtkR");
    const auto eqBadge = std::find_if (items.begin(), items.end(), [] (const auto& i) { return i.ids[0] == "EqGHiR"; });
    ASSERT_NE (eqBadge, items.end());
    // The ids are those of the view's lock control with an R added, in the same order, so one
    // badge stands for all five parameters of the display.
    EXPECT_EQ (eqBadge->ids, juce::StringArray ("EqGHiR", "EqGMidR", "EqGLoR", "EqLmfR", "EqMhfR"));
    // The first id's flag was set to false above, and the badge shows that state.
    EXPECT_FALSE (eqBadge->value);
    state.setValue ("RLock", false);
}

} // namespace effect_displays_test
