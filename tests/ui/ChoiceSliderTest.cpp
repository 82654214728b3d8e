#include "RangeControlTestSupport.h"
#include "Source/ui/ChoiceSlider.h"
#include "Source/ui/VTooltip.h"
#include "kelo/ParameterAttachment.h"

namespace choice_slider_test
{

using namespace rangetest;

namespace
{
/** Pictures of one flat colour each, 20 x 20 at the origin. */
std::unique_ptr<juce::OwnedArray<juce::Drawable>> flatIcons (int count, juce::uint32 baseColour)
{
    auto icons = std::make_unique<juce::OwnedArray<juce::Drawable>>();
    for (int i = 0; i < count; ++i)
    {
        auto icon = std::make_unique<juce::DrawablePath>();
        juce::Path square;
        square.addRectangle (0.0f, 0.0f, 20.0f, 20.0f);
        icon->setPath (square);
        icon->setFill (juce::Colour (baseColour + (juce::uint32) i * 0x30));
        icons->add (icon.release());
    }
    return icons;
}

/** A choice knob of 90 x 90 on a parameter, in a panel with the editor's look and feel. */
struct ChoiceFixture : Fixture
{
    juce::Component panel;
    std::unique_ptr<juce::OwnedArray<juce::Drawable>> light = flatIcons (5, 0xff102030), dark = flatIcons (5, 0xff801020);

    ChoiceFixture()
    {
        panel.setLookAndFeel (&lookAndFeel);
        panel.setSize (200, 200);
    }
    ~ChoiceFixture() override { panel.setLookAndFeel (nullptr); }

    std::unique_ptr<ChoiceSlider> make (const juce::String& id, const juce::String& label)
    {
        auto knob = std::make_unique<ChoiceSlider> (param (id), label, light.get(), dark.get());
        panel.addAndMakeVisible (*knob);
        panel.addAndMakeVisible (knob->nameLabel);
        knob->setBounds (0, 0, 90, 90);
        knob->nameLabel.setBounds (0, 95, 90, 20);
        return knob;
    }

    void hover (ChoiceSlider& k, juce::Point<float> p) { k.mouseMove (event (k, p, p, {})); }

    void click (ChoiceSlider& k, juce::Point<float> p)
    {
        hover (k, p);
        k.mouseDown (event (k, p, p));
        k.mouseUp (event (k, p, p, {}));
    }

    /** The point at an angle clockwise from 12 o'clock on the sectors' ring. */
    static juce::Point<int> onRing (float degrees)
    {
        const auto a = juce::degreesToRadians (degrees);
        return { (int) std::lround (45 + 36 * std::sin (a)), (int) std::lround (45 - 36 * std::cos (a)) };
    }
};

bool nearRect (juce::Rectangle<float> a, juce::Rectangle<float> b)
{
    return std::abs (a.getX() - b.getX()) < 0.01f && std::abs (a.getY() - b.getY()) < 0.01f
        && std::abs (a.getWidth() - b.getWidth()) < 0.01f && std::abs (a.getHeight() - b.getHeight()) < 0.01f;
}
} // namespace

TEST_F (ChoiceFixture, HitAreasAndPreviewsForThreeFourAndFiveChoices)
{
    auto three = make ("VerPitch", "Speed");
    auto four = make ("PanShap", "Shape");
    auto five = make ("DstType", "Type");
    ASSERT_EQ (three->getNumChoices(), 3);
    ASSERT_EQ (four->getNumChoices(), 4);
    ASSERT_EQ (five->getNumChoices(), 5);

    EXPECT_TRUE (nearRect (three->getHitAreas()[0], { 45.0f, -23.4243f, 39.4857f, 68.4243f })) << three->getHitAreas()[0].toString();
    EXPECT_TRUE (nearRect (three->getCentreArea(), { 24.75f, 27.0f, 40.5f, 36.0f }));
    EXPECT_TRUE (nearRect (four->getHitAreas()[0], { 45.0f, 0.0f, 45.0f, 45.0f }));
    EXPECT_TRUE (nearRect (five->getHitAreas()[0], { 0.0f, 0.0f, 40.0f, 30.0f }));

    // The upper right quarter previews choice 2 of four; the top left box choice 2 of five.
    const struct { ChoiceSlider* knob; juce::Point<float> at; int choice; } cases[] = {
        { four.get(), { 70, 20 }, 2 },
        { four.get(), { 20, 70 }, 0 },
        { five.get(), { 20, 15 }, 2 },
        { three.get(), { 75, 20 }, 0 },
        { three.get(), { 45, 45 }, -1 }, // the middle previews nothing
    };
    for (const auto& c : cases)
    {
        hover (*c.knob, c.at);
        EXPECT_EQ (c.knob->getHoveredChoice(), c.choice) << c.at.toString();
    }
    four->mouseExit (event (*four, { 70, 20 }, { 70, 20 }, {}));
    EXPECT_EQ (four->getHoveredChoice(), -1);
}

TEST_F (ChoiceFixture, ClickSelectsTheHoveredChoiceInsideOneGesture)
{
    auto four = make ("PanShap", "Shape");
    auto& p = param ("PanShap");
    map.setValue ("PanShap", 0.0f);
    kelo::ParameterAttachment::pollAll();

    {
        GestureCounter counter (p);
        click (*four, { 70, 20 });
        EXPECT_FLOAT_EQ (map.getValue ("PanShap"), 2.0f);
        EXPECT_EQ (counter.begins, counter.ends);
        EXPECT_FALSE (counter.open);
    }
    {
        // The current choice's sector and the middle change nothing.
        GestureCounter counter (p);
        click (*four, { 70, 20 });
        click (*four, { 45, 45 });
        EXPECT_FLOAT_EQ (map.getValue ("PanShap"), 2.0f);
        EXPECT_EQ (counter.changes, 0);
    }
}

TEST_F (ChoiceFixture, DragAndWheelStepThroughTheChoicesAndWrapRound)
{
    auto three = make ("VerPitch", "Speed");
    map.setValue ("VerPitch", 2.0f);
    kelo::ParameterAttachment::pollAll();

    // 40 pixels up from the last choice: 0.16 of the scale past its end, back at the first.
    const juce::Point<float> from { 45, 45 };
    GestureCounter counter (param ("VerPitch"));
    three->mouseDown (event (*three, from, from));
    three->mouseDrag (event (*three, from.translated (0, -40), from));
    three->mouseUp (event (*three, from.translated (0, -40), from, {}));
    EXPECT_FLOAT_EQ (map.getValue ("VerPitch"), 0.0f);
    EXPECT_EQ (counter.begins, 1);
    EXPECT_EQ (counter.ends, 1);

    // One wheel event in four steps, and stepping down from the first wraps to the last.
    const juce::MouseWheelDetails down { 0.0f, -0.1f, false, false, false };
    auto t = juce::Time::getCurrentTime();
    std::vector<float> seen;
    for (int i = 0; i < 5; ++i)
    {
        t += juce::RelativeTime::milliseconds (10);
        three->mouseWheelMove (event (*three, from, from, {}, t), down);
        seen.push_back (map.getValue ("VerPitch"));
    }
    EXPECT_EQ (seen, (std::vector<float> { 2, 2, 2, 2, 1 }));
}

TEST_F (ChoiceFixture, PaintsTheLitSectorThePictureAndThePreviewOutline)
{
    for (bool isDark : { false, true })
    {
        theme (isDark);
        SCOPED_TRACE (isDark ? "dark" : "light");
        auto four = make ("PanShap", "Shape");
        map.setValue ("PanShap", 0.0f);
        kelo::ParameterAttachment::pollAll();

        // Choice 0 of four lights 6 to 9 o'clock; its picture sits at (19, 19).
        auto lit = onRing (225);
        EXPECT_TRUE (near (uitest::pixelAt (*four, lit.x, lit.y), juce::Colour (0xFFE9C957)));
        const auto picture = (isDark ? *dark : *light)[0];
        EXPECT_TRUE (near (uitest::pixelAt (*four, 29, 29), dynamic_cast<juce::DrawablePath*> (picture)->getFill().colour));

        // Pointing at the upper right quarter previews choice 2 and outlines its sector.
        hover (*four, { 70, 20 });
        const auto outlined = onRing (45);
        EXPECT_TRUE (near (uitest::pixelAt (*four, outlined.x, outlined.y), lookAndFeel.colour (0), 40));
        EXPECT_TRUE (near (uitest::pixelAt (*four, 29, 29), dynamic_cast<juce::DrawablePath*> ((isDark ? *dark : *light)[2])->getFill().colour));

        // A host change while the mouse rests there lights the new sector and keeps the preview.
        map.setValue ("PanShap", 1.0f);
        kelo::ParameterAttachment::pollAll();
        lit = onRing (290);
        EXPECT_TRUE (near (uitest::pixelAt (*four, lit.x, lit.y), juce::Colour (0xFFE9C957))) << four->getCurrentChoice() << " " << uitest::pixelAt (*four, lit.x, lit.y).toString();
        EXPECT_EQ (four->getHoveredChoice(), 2);
    }
}

TEST_F (ChoiceFixture, ReadOutShowsThePreviewedOrTheCurrentChoice)
{
    auto four = make ("PanShap", "Shape");
    auto& p = param ("PanShap");
    map.setValue ("PanShap", 1.0f);
    kelo::ParameterAttachment::pollAll();

    hover (*four, { 45, 45 });
    four->showValue (true);
    EXPECT_EQ (four->nameLabel.getText(), p.getCurrentValueAsText() + " " + p.getLabel());

    hover (*four, { 70, 20 });
    four->showValue (true);
    EXPECT_EQ (four->nameLabel.getText(), p.getText (p.convertTo0to1 (2.0f), 0));

    // The poller switches the read-out off when the mouse leaves.
    VTooltip poller;
    juce::Component* under = four.get();
    poller.setComponentUnderMouseSource ([&] { return under; });
    poller.timerCallback();
    EXPECT_NE (four->nameLabel.getText(), "Shape");
    under = &panel;
    poller.timerCallback();
    EXPECT_EQ (four->nameLabel.getText(), "Shape");
}

} // namespace choice_slider_test
