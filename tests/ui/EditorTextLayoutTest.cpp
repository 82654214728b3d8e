// No text of the editor runs over another text or over an icon, and none is
// cut, as drawn: all 28 effect views in their cards, the header, the footer,
// the macro and the five mode panels, the settings panel and the mode menu,
// in both themes at the smallest, the default and the largest window sizes.
#include "ContactSheet.h"
#include "DrawnLayout.h"
#include "EditorFixture.h"

namespace editor_text_layout_test
{

namespace
{
// The 28 effects in four chains of seven.
const std::array<std::array<int, 7>, 4> chains { { { 0, 1, 2, 3, 4, 5, 6 }, { 7, 8, 9, 10, 11, 12, 13 },
                                                   { 14, 15, 16, 17, 18, 19, 20 }, { 21, 22, 23, 24, 25, 26, 27 } } };

juce::var chainVar (const std::array<int, 7>& ids)
{
    juce::Array<juce::var> order;
    for (auto id : ids)
        order.add (id);
    return order;
}
/** Draws its text at a given place, inside its bounds or not. */
struct Painter : juce::Component
{
    juce::Point<int> at;
    void paint (juce::Graphics& g) override
    {
        g.setColour (juce::Colours::black);
        g.setFont (16.0f);
        g.drawSingleLineText ("Overflow", at.x, at.y);
    }
};

struct Dot : juce::Button
{
    Dot() : juce::Button ({}) {}
    void paintButton (juce::Graphics& g, bool, bool) override { g.fillEllipse (getLocalBounds().toFloat()); }
};
} // namespace

TEST (DrawnLayout, FindsTextsOverTextsTextsAtIconsAndCutTexts)
{
    juce::Component top;
    top.setBounds (0, 0, 400, 200);
    Painter inside, cut;
    juce::Label a ({}, "Alpha"), b ({}, "Beta");
    Dot dot;
    for (auto* c : std::initializer_list<juce::Component*> { &inside, &cut, &a, &b, &dot })
        top.addAndMakeVisible (c);
    inside.setBounds (0, 0, 100, 30);
    inside.at = { 5, 20 };
    cut.setBounds (0, 100, 60, 30);
    cut.at = { 20, 20 }; // runs past its right edge
    a.setBounds (200, 0, 80, 24);
    b.setBounds (210, 4, 80, 24); // over "Alpha"
    dot.setBounds (inside.getX() + 40, 8, 12, 12); // on the first text

    const auto found = drawnlayout::look (top, top, [] (const juce::Component&) { return false; });
    EXPECT_EQ (found.texts.size(), 4u);
    ASSERT_EQ (found.icons.size(), 1u);
    const auto faults = drawnlayout::faults (top, found, 2.0f);
    const auto count = [&faults] (const char* kind)
    {
        return std::count_if (faults.begin(), faults.end(), [kind] (const juce::String& f) { return f.startsWith (kind); });
    };
    EXPECT_EQ (count ("text cut"), 1);
    EXPECT_EQ (count ("text over text"), 1);
    EXPECT_EQ (count ("text at or over icon"), 1);

    // Apart, all is well.
    b.setTopLeftPosition (200, 60);
    dot.setTopLeftPosition (300, 150);
    cut.at = { 2, 20 };
    cut.setSize (100, 30);
    EXPECT_TRUE (drawnlayout::faults (top, drawnlayout::look (top, top, [] (const juce::Component&) { return false; }), 2.0f).empty());
}

TEST_F (EditorFixture, NoTextOverlapsATextOrAnIconAndNoneIsCut)
{
    auto& e = open (true);
    auto& r = root();

    for (bool dark : { false, true })
    {
        state().setValue ("Dark", dark);
        for (const auto size : { juce::Point<int> (793, 510), juce::Point<int> (1062, 683), juce::Point<int> (1586, 1020) })
        {
            e.setSize (size.x, size.y);
            // Four design pixels between a text and an icon, as the window scales them.
            const auto clearance = 4.0f * (float) size.x / 1586.0f;

            // The macro panel and the five mode panels, each beside one chain.
            for (int mode = 0; mode <= 5; ++mode)
            {
                SCOPED_TRACE ((dark ? "dark " : "light ") + size.toString() + " mode " + juce::String (mode));
                state().setValue ("Proc", chainVar (chains[(size_t) mode % chains.size()]));
                state().setValue ("ROn", mode);
                uitest::deliverPostedCalls();

                // The panels that float over the rest get looks of their own below.
                const auto floating = [&r] (const juce::Component& c)
                {
                    return &c == &r.settingsMenu || &c == &r.modeSelector || &c == &r.helpOverlay || &c == &r.tooltip;
                };
                const auto found = drawnlayout::look (e, e, floating);
                if (size.x == 1062)
                    contactsheet::saveRender (e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f),
                                              "editor-mode-" + juce::String (mode) + (dark ? "-dark.png" : "-light.png"));
                EXPECT_GT (found.texts.size(), 30u); // the cards' knob names, titles, header and footer
                for (const auto& fault : drawnlayout::faults (e, found, clearance))
                    ADD_FAILURE() << fault;
            }

            // The settings panel and the mode menu, open, on their own.
            for (auto* panel : std::initializer_list<juce::Component*> { &r.settingsMenu, &r.modeSelector })
            {
                SCOPED_TRACE ((dark ? "dark " : "light ") + size.toString() + " " + drawnlayout::describe (*panel));
                panel->setVisible (true);
                const auto found = drawnlayout::look (e, *panel, [] (const juce::Component&) { return false; });
                EXPECT_FALSE (found.texts.empty());
                for (const auto& fault : drawnlayout::faults (e, found, clearance))
                    ADD_FAILURE() << fault;
                panel->setVisible (false);
            }
        }
    }
    state().setValue ("ROn", 0);
}

/** At the smallest window every text is set as text (no name baked into a
    picture and shrunk with it) and tall enough to read: every panel, the open
    effect menu, the settings panel and the mode menu, in both themes. */
TEST_F (EditorFixture, AtTheSmallestSizeEveryTextIsSetAtTheWindowsScaleAndReadable)
{
    // Font height in screen pixels; 9 gives capitals about 6.5 pixels tall.
    constexpr float readable = 9.0f;
    auto& e = open (true);
    auto& r = root();
    e.setSize (793, 510);

    for (bool dark : { false, true })
    {
        state().setValue ("Dark", dark);
        for (int mode = 0; mode <= 5; ++mode)
        {
            SCOPED_TRACE ((dark ? "dark, mode " : "light, mode ") + juce::String (mode));
            state().setValue ("Proc", chainVar (chains[(size_t) mode % chains.size()]));
            state().setValue ("ROn", mode);
            uitest::deliverPostedCalls();

            // The second card's effect menu open, and the two floating panels.
            auto& menu = r.cards[1]->effectMenu.getMenuPanel();
            menu.setVisible (true);
            r.settingsMenu.setVisible (mode == 1);
            r.modeSelector.setVisible (mode == 2);
            const auto found = drawnlayout::look (e, e, [&r] (const juce::Component& c) { return &c == &r.tooltip || &c == &r.helpOverlay; });
            if (mode == 0)
                contactsheet::saveRender (e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f),
                                          juce::String ("editor-smallest-menu-open-") + (dark ? "dark.png" : "light.png"));

            // Each item of the open menu writes its name as text.
            int menuNames = 0;
            for (const auto& run : found.texts)
            {
                menuNames += menu.isParentOf (run.drawer) ? 1 : 0;
                EXPECT_GE (run.height, readable - 0.01f) << run.description << " at " << run.bounds.toString();
            }
            EXPECT_GE (menuNames, 16); // the rows in view
            menu.setVisible (false);
        }
    }
    r.settingsMenu.setVisible (false);
    r.modeSelector.setVisible (false);
    state().setValue ("ROn", 0);
}

} // namespace editor_text_layout_test
