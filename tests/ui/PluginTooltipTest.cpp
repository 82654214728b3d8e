/*
 * Checks where the tooltip bubble appears, when it shows or hides, and whose text it carries.
 * Polling is done by hand: hover() swaps the component that the injected source reports and then
 * calls timerCallback() once, so no test needs a real mouse or a running message loop. A client's
 * text is public and can change between two polls, which is how the same target falls silent or
 * starts to speak. Visibility and drawing are checked apart, because a bubble can be visible and
 * still paint nothing.
 */
#include "Source/ui/PluginTooltip.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include "UiTestSupport.h"
#include <gtest/gtest.h>

namespace plugin_tooltip_test
{

namespace
{
struct Client : juce::Component, PluginTooltipClient
{
    explicit Client (juce::String t) : text (std::move (t)) {}
    juce::String getTooltip() override { return text; }
    juce::String text;
};

// An 800 x 600 editor with the bubble and whatever clients a test adds; the
// component under the mouse is whatever the test says.
struct TooltipFixture : ::testing::Test
{
    VandrelLookAndFeel lf;
    juce::Component editor;
    PluginTooltip tooltip;
    juce::Component* underMouse = nullptr;
    // Declared last and so destroyed first, while the editor and the bubble still exist.
    std::vector<std::unique_ptr<Client>> clients;

    void SetUp() override
    {
        editor.setLookAndFeel (&lf);
        editor.setBounds (0, 0, 800, 600);
        // Added hidden, so a bubble found visible later was shown by a poll.
        editor.addChildComponent (tooltip);
        tooltip.setComponentUnderMouseSource ([this] { return underMouse; });
    }

    void TearDown() override { editor.setLookAndFeel (nullptr); }

    // The reference survives later additions, since a growing vector moves its unique_ptrs and not
    // the clients. It ends with clients.clear().
    Client& addClient (const juce::String& text, juce::Rectangle<int> bounds)
    {
        clients.push_back (std::make_unique<Client> (text));
        editor.addAndMakeVisible (*clients.back());
        clients.back()->setBounds (bounds);
        return *clients.back();
    }

    void hover (juce::Component* c)
    {
        underMouse = c;
        tooltip.timerCallback();
    }

    // The bubble's own paint: its black body shows left of the centred text.
    bool bubbleDrawn() { return uitest::pixelAt (tooltip, 4, tooltip.getHeight() / 2) == lf.colour (22); }
};
} // namespace

TEST_F (TooltipFixture, PlacesTheBubbleBelowItsTargetWithinTheEditor)
{
    enum Horizontal { centred, leftEdge, rightEdge };
    struct Row
    {
        const char* text;
        juce::Rectangle<int> target;
        int expectedY;
        Horizontal horizontal;
    };

    // A bubble 24 high, centred on a target at y 100 that is 30 high, would start at 103; 40 lower
    // is 143. For the target at y 590 that is 10 high the same sum gives 623, so the bubble is
    // held at 561, 15 above the bottom edge.
    const Row rows[] {
        { "Settings", { 300, 100, 60, 30 }, 143, centred },              // 40 below centred
        { "Settings", { 300, 590, 60, 10 }, 600 - 15 - 24, centred },    // bottom edge: lifted
        { "Randomize", { 770, 100, 30, 30 }, 143, rightEdge },           // shifted left
        { "Randomize", { 0, 100, 20, 30 }, 143, leftEdge },              // shifted right
        // Lifted by their texts' shifts over their own targets: above them instead.
        { "FX state at 0%: ON", { 300, 100, 60, 30 }, 100 - 6 - 24 - 7, centred },
        { "Dynamic: OFF", { 300, 100, 60, 30 }, 100 - 6 - 24 - 7, centred },
        { "Hold ctrl for semi-tones", { 300, 100, 60, 30 }, 143 + 20, centred },
        { "50%", { 300, 590, 60, 10 }, 600 - 15 - 24 - 64, centred },   // moved after the clamp
    };

    // Clients of earlier rows stay in the editor and overlap. That does not matter, as the target
    // comes from underMouse and not from a hit test.
    for (const auto& r : rows)
    {
        SCOPED_TRACE (r.text);
        auto& client = addClient (r.text, r.target);
        hover (&client);

        ASSERT_TRUE (tooltip.isVisible());
        EXPECT_EQ (tooltip.getText(), r.text);
        EXPECT_EQ (tooltip.getHeight(), 24);
        EXPECT_EQ (tooltip.getY(), r.expectedY);
        if (r.horizontal == rightEdge)
            EXPECT_EQ (tooltip.getRight(), 800 - 15);
        else if (r.horizontal == leftEdge)
            EXPECT_EQ (tooltip.getX(), 15);
        else
            EXPECT_NEAR (tooltip.getBounds().getCentreX(), r.target.getCentreX(), 1);
        EXPECT_TRUE (bubbleDrawn());

        hover (nullptr);
        EXPECT_FALSE (tooltip.isVisible());
    }

    // A target inside a panel is placed in the editor's coordinates.
    juce::Component panel;
    editor.addAndMakeVisible (panel);
    panel.setBounds (200, 200, 300, 300);
    Client nested ("Settings");
    panel.addAndMakeVisible (nested);
    nested.setBounds (100, 100, 60, 30);
    hover (&nested);
    EXPECT_EQ (tooltip.getY(), 200 + 143);
    EXPECT_NEAR (tooltip.getBounds().getCentreX(), 200 + 130, 1);
    // Lets go of nested before it and its panel are destroyed at the end of the test.
    hover (nullptr);
}

TEST_F (TooltipFixture, EmptyTextHidesUntilANewTarget)
{
    auto& silent = addClient ({}, { 100, 100, 60, 30 });
    auto& other = addClient ("Settings", { 300, 100, 60, 30 });

    hover (&silent);
    EXPECT_FALSE (tooltip.isVisible());

    silent.text = "Randomize";
    // Still the same target, so text that arrives late does not bring up a hidden bubble.
    hover (&silent);
    EXPECT_FALSE (tooltip.isVisible());

    hover (&other);
    EXPECT_TRUE (tooltip.isVisible());
    // The detour over the other client makes this one a new target, and its text is now shown.
    hover (&silent);
    EXPECT_TRUE (tooltip.isVisible());
    EXPECT_EQ (tooltip.getText(), "Randomize");

    // A visible bubble whose target falls silent goes.
    silent.text = {};
    hover (&silent);
    EXPECT_FALSE (tooltip.isVisible());
}

TEST_F (TooltipFixture, SilentMarkerKeepsTheBubbleWithoutDrawingIt)
{
    auto& knob = addClient (PluginTooltip::silentText, { 100, 100, 60, 30 });

    hover (&knob);
    EXPECT_TRUE (tooltip.isVisible());
    EXPECT_FALSE (bubbleDrawn());

    knob.text = "42%";
    // Unlike after an empty text, the bubble appears here without the mouse leaving the knob.
    hover (&knob);
    EXPECT_TRUE (tooltip.isVisible());
    EXPECT_TRUE (bubbleDrawn());
}

TEST_F (TooltipFixture, OnlyTheComponentUnderTheMouseIsAsked)
{
    auto& client = addClient ("Settings", { 100, 100, 60, 30 });
    juce::Component label, plain;
    client.addAndMakeVisible (label);
    editor.addAndMakeVisible (plain);

    // The label lies inside the client, but a child does not borrow its parent's tooltip.
    hover (&label);
    EXPECT_FALSE (tooltip.isVisible());

    hover (&client);
    EXPECT_TRUE (tooltip.isVisible());
    hover (&plain);
    EXPECT_FALSE (tooltip.isVisible());
    EXPECT_TRUE (tooltip.getText().isEmpty());
}

TEST_F (TooltipFixture, TargetDeletedUnderTheMouseTakesItsBubbleAlong)
{
    auto& client = addClient ("Settings", { 100, 100, 60, 30 });
    hover (&client);
    ASSERT_TRUE (tooltip.isVisible());

    // From here underMouse points at a destroyed client, so no poll may run until the next line
    // has replaced it.
    clients.clear();
    hover (nullptr);
    EXPECT_FALSE (tooltip.isVisible());
}

TEST_F (TooltipFixture, SwitchedOffHidesAndSwitchedOnShowsAgainOverTheSameClient)
{
    auto& client = addClient ("Settings", { 100, 100, 60, 30 });
    hover (&client);

    // Hides at once, without waiting for a poll.
    tooltip.setActive (false);
    EXPECT_FALSE (tooltip.isVisible());
    EXPECT_FALSE (tooltip.isTimerRunning());

    tooltip.setActive (true);
    EXPECT_EQ (tooltip.getTimerInterval(), 50);
    // The client has not changed, yet it must count as a new target after the switch, or the
    // bubble would stay hidden.
    hover (&client);
    EXPECT_TRUE (tooltip.isVisible());
}

} // namespace plugin_tooltip_test
