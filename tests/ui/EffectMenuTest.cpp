// The effect menu: the grid, the disabled effects of the chain, the choice with
// its switch and smoothing rules, and opening and closing.
#include "CardsFixture.h"
#include "DrawnLayout.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include "Source/ui/cards/EffectMenuIcons.h"
#include <thread>

namespace effect_menu_test
{

namespace
{
// The point is in c's own coordinates. The tests below also hand the result to the mouseDown of
// another component, which is how they tell the menu box of a press that landed somewhere else.
juce::MouseEvent pressOn (juce::Component& c, juce::Point<float> at)
{
    return uitest::mouseEvent (c, juce::ModifierKeys::leftButtonModifier, at);
}
} // namespace

TEST_F (CardsFixture, TheGridPutsClearFirstAndTheEffectsInNameOrder)
{
    openCoded();
    auto& menu = card (0).effectMenu.getMenuPanel().getMenu();
    const juce::StringArray expected { "CLEAR", "Analog Chorus", "Autopan", "Bitcrusher", "Comp", "Delay", "Digital Chorus", "Distortion",
                                       "EQ", "Filter 12", "Filter 24", "Flanger", "Loop", "Mod Filter", "Noise", "OSC",
                                       "OTT", "Phaser", "Pitch", "Pitch+", "Pump", "Retro Reverb", "Reverb", "Reverser",
                                       "Speaker", "Spread", "Tremolo", "Utility", "Warp" };
    EXPECT_EQ (menu.getGridOrder(), expected);
    // The 29 entries fill eight rows of four columns. The last row starts at 5 + 79 * 7 = 558 and
    // its icons end at 633, so a height of 643 leaves 10 below them.
    EXPECT_EQ (menu.getHeight(), 643);

    for (int k = 0; k < expected.size(); ++k)
    {
        EffectIcon* item = nullptr;
        for (int i = 0; i < menu.getNumItems(); ++i)
            if (menu.getItem (i)->name == expected[k])
                item = menu.getItem (i);
        ASSERT_NE (item, nullptr) << expected[k];
        // k is the place in name order, filled row by row. Delay is at k = 5, so column 1 and row
        // 1 put it at (82, 84). The steps of 77 and 79 leave gaps of 4 between icons of 73 by 75.
        EXPECT_EQ (item->getBounds(), juce::Rectangle<int> (5 + 77 * (k % 4), 5 + 79 * (k / 4), 73, 75)) << expected[k];
    }
    // Item id + 1 is the effect of that id.
    EXPECT_EQ (menu.getItem (22)->name, "Pitch+");
    EXPECT_EQ (menu.getItem (29), nullptr);
}

TEST_F (CardsFixture, EffectsInTheChainAreDisabledInEveryMenuAndClearNever)
{
    openCoded();
    // The dimmed names are those of ids 3, 7, 12, 5 and 9; the -1 entries are empty slots and dim
    // nothing. CLEAR isn't among the names, so the loop expects it to stay enabled in each menu.
    state().setValue ("Proc", chain ({ 3, 7, -1, 12, 5, -1, 9 }));
    uitest::deliverPostedCalls();
    const juce::StringArray dimmed { "Delay", "Flanger", "Pitch", "Filter 12", "OSC" };
    for (auto* c : root().cards)
    {
        auto& menu = c->effectMenu.getMenuPanel().getMenu();
        for (int i = 0; i < menu.getNumItems(); ++i)
        {
            auto* item = menu.getItem (i);
            EXPECT_EQ (item->isDimmed(), dimmed.contains (item->name)) << item->name;
            EXPECT_EQ (item->isEnabled(), ! dimmed.contains (item->name)) << item->name;
        }
    }
    EXPECT_EQ (card (0).effectMenu.getShownName(), "Delay");
    EXPECT_EQ (card (2).effectMenu.getShownName(), "");

    // A damaged chain names nothing outside the catalogue and a repeat once.
    state().setValue ("Proc", chain ({ 40, -7, 3, 3, -1, -1, -1 }));
    // Slot 0 holds 40, which is past the last id, so the card shows no name. Slot 3 repeats the
    // Delay of slot 2 and is shown as empty too, while item 4, the Delay, stays dimmed because of
    // the first one. No posted calls are delivered here: a chain set on the message thread has to
    // reach the cards within setValue.
    EXPECT_EQ (card (0).effectMenu.getShownName(), "");
    EXPECT_EQ (card (3).effectMenu.getShownName(), "");
    EXPECT_TRUE (card (0).effectMenu.getMenuPanel().getMenu().getItem (4)->isDimmed());
}

TEST_F (CardsFixture, ChoosingSetsTheSlotSwitchesTheEffectOnAndFollowsThePitchPlusSmoothingRule)
{
    openCoded();
    struct Case { const char* what; juce::var before; bool smoothingBefore; int slot, choice; std::vector<int> after; bool smoothingAfter; };
    // The chain after a choice is compared with both the stored order and the cards' ids, so the
    // two have to change together. Smoothing turns on when 21 is chosen, and off when a choice
    // takes 21 out of the chain. In the other rows it keeps its former value, even if it was on
    // with no Pitch+ present.
    const Case cases[] {
        { "Pitch+ into an empty slot",   chain ({ 3, -1, -1, -1, -1, -1, -1 }), false, 1, 21, { 3, 21, -1, -1, -1, -1, -1 }, true },
        { "clearing Pitch+",             chain ({ 3, 21, -1, -1, -1, -1, -1 }), true,  1, -1, { 3, -1, -1, -1, -1, -1, -1 }, false },
        { "Pitch+ replaced",             chain ({ 3, 21, -1, -1, -1, -1, -1 }), true,  1, 4,  { 3, 4, -1, -1, -1, -1, -1 }, false },
        { "another slot, Pitch+ stays",  chain ({ 3, 21, -1, -1, -1, -1, -1 }), true,  0, 4,  { 4, 21, -1, -1, -1, -1, -1 }, true },
        { "no Pitch+ anywhere",          chain ({ 3, -1, -1, -1, -1, -1, -1 }), true,  2, 8,  { 3, -1, 8, -1, -1, -1, -1 }, true },
        { "an id past the catalogue",    chain ({ 3, -1, -1, -1, -1, -1, -1 }), false, 2, 28, { 3, -1, -1, -1, -1, -1, -1 }, false },
        { "a negative id",               chain ({ 3, -1, -1, -1, -1, -1, -1 }), false, 2, -2, { 3, -1, -1, -1, -1, -1, -1 }, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        state().setValue ("Proc", c.before);
        state().setValue ("isSmoothingOn", c.smoothingBefore);
        // With each enable switch at 0 beforehand, one that reads 1 afterwards can only have been
        // turned on by the choice.
        for (int id = 0; id < NumProcessorIds; ++id)
            processor->getParameterMap().setValue (getEnableParameterId (id), 0.0f);

        card (c.slot).effectMenu.setEffect (c.choice);
        EXPECT_EQ (proc(), c.after);
        EXPECT_EQ (cardIds(), c.after);
        EXPECT_EQ ((bool) state().getValue ("isSmoothingOn"), c.smoothingAfter);
        // For the choices -1, 28 and -2 no id matches, so the loop then demands that no switch at
        // all was turned on.
        for (int id = 0; id < NumProcessorIds; ++id)
            EXPECT_EQ (enable (id), id == c.choice ? 1.0f : 0.0f) << id; // the replaced effect keeps its switch
    }

    // Moving Pitch+ by drag and drop leaves the smoothing alone.
    state().setValue ("Proc", chain ({ 21, -1, -1, -1, -1, -1, -1 }));
    state().setValue ("isSmoothingOn", false);
    // The drop names card 0 as its source and card 5 as its target, so 21 trades places with the
    // empty slot. Smoothing is off although 21 is in the chain, so applying the rule for choices
    // to a move would show up as true below.
    card (5).itemDropped ({ {}, &card (0), {} });
    EXPECT_EQ (proc(), (std::vector<int> { -1, -1, -1, -1, -1, 21, -1 }));
    EXPECT_FALSE ((bool) state().getValue ("isSmoothingOn"));
}

TEST_F (CardsFixture, TheMenuOpensOnTheLabelAndClosesOnAChoiceOrAClickElsewhere)
{
    openCoded();
    state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, -1, -1 }));
    auto& box = card (0).effectMenu;
    auto& panel = box.getMenuPanel();

    // The box's ends belong to the header buttons beside it.
    EXPECT_FALSE (box.hitTest (10, 10));
    EXPECT_FALSE (box.hitTest (box.getWidth() - 10, 10));
    EXPECT_TRUE (box.hitTest (40, 10));

    box.mouseDown (pressOn (box, { 100.0f, 10.0f }));
    ASSERT_TRUE (panel.isVisible());
    uitest::deliverPostedCalls();

    // Inside the panel (an empty part of the grid) and in the box's margins it stays open.
    box.mouseDown (uitest::mouseEvent (panel.getMenu(), juce::ModifierKeys::leftButtonModifier, { 2.0f, 100.0f }));
    EXPECT_TRUE (panel.isVisible());
    box.mouseDown (pressOn (card (0), { 70.0f, 20.0f }));
    EXPECT_TRUE (panel.isVisible());

    // Another card's preset button closes it.
    box.mouseDown (pressOn (card (1).presetButton, { 5.0f, 5.0f }));
    EXPECT_FALSE (panel.isVisible());

    // A choice on an icon's press closes it too.
    box.mouseDown (pressOn (box, { 100.0f, 10.0f }));
    uitest::deliverPostedCalls();
    // Item 15 is effect 14, the Reverb, so slot 0 changes from 3 to 14. The press alone has to
    // make the choice; no release is sent.
    panel.getMenu().getItem (1 + 14)->mouseDown (pressOn (*panel.getMenu().getItem (15), { 5.0f, 5.0f }));
    EXPECT_EQ (proc()[0], 14);
    EXPECT_FALSE (panel.isVisible());

    // A press far away closes it.
    box.mouseDown (pressOn (box, { 100.0f, 10.0f }));
    uitest::deliverPostedCalls();
    box.mouseDown (pressOn (card (6), { 200.0f, 200.0f }));
    EXPECT_FALSE (panel.isVisible());
}

TEST (EffectMenuIcons, EveryItemWritesItsNameAsTextOverItsTileInEachState)
{
    using State = EffectMenuIcons::State;
    VandrelLookAndFeel lf;
    for (int item = 0; item < EffectMenuIcons::numItems; ++item)
    {
        for (auto state : { State::unlitLight, State::lit, State::unlitDark })
        {
            const auto tile = EffectMenuIcons::getImage (item, state);
            ASSERT_EQ (tile.getWidth(), 148);
            ASSERT_EQ (tile.getHeight(), 156);
        }

        // Painted at the design size and at half of it (the smallest window): the
        // name is set as text in the tile's lower band, and never below the
        // readable size on screen.
        const auto name = EffectMenuIcons::getItemName (item);
        EffectIcon icon (name, EffectMenuIcons::createDrawable (item, State::unlitLight), EffectMenuIcons::createDrawable (item, State::lit),
                         EffectMenuIcons::createDrawable (item, State::unlitDark), nullptr);
        icon.setLookAndFeel (&lf);
        icon.setBounds (0, 0, EffectMenu::cellWidth, EffectMenu::cellHeight);
        for (const auto scale : { 1.0f, 0.5f })
        {
            SCOPED_TRACE (name + " at " + juce::String (scale));
            juce::Component top;
            top.setBounds (0, 0, 200, 200);
            top.addAndMakeVisible (icon);
            icon.setTransform (juce::AffineTransform::scale (scale));
            const auto found = drawnlayout::look (top, top, [] (const juce::Component&) { return false; });
            ASSERT_FALSE (found.texts.empty());
            juce::String drawn;
            for (const auto& run : found.texts)
            {
                // The runs are measured in top's coordinates, so the name area goes through the
                // icon's transform first. One pixel of tolerance allows for rounding at the edges.
                EXPECT_TRUE (icon.getNameArea().transformedBy (icon.getTransform()).expanded (1.0f).contains (run.bounds)) << run.bounds.toString();
                EXPECT_FALSE (run.cut);
            }
            // getNameHeight gives a height in the icon's own units, and the scale turns it into
            // screen pixels. At 0.5 the name must therefore be set about twice as high as the
            // minimum, or it would shrink below it.
            EXPECT_GE (icon.getNameHeight (scale) * scale, minimumTextPixels - 0.01f);
            top.removeChildComponent (&icon);
        }
        icon.setLookAndFeel (nullptr);
    }
    // Outside the catalogue: the "CLEAR" picture.
    EXPECT_EQ (EffectMenuIcons::getImage (40, State::lit).getPixelAt (74, 60), EffectMenuIcons::getImage (0, State::lit).getPixelAt (74, 60));
}

TEST_F (CardsFixture, AChainWrittenOnAnotherThreadReachesTheMenusOnTheMessageThread)
{
    openCoded();
    state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, -1, -1 }));
    std::thread host ([this] { state().setValue ("Proc", chain ({ 14, -1, -1, -1, -1, -1, -1 })); });
    // Joining first makes sure the write is finished, so a card that still shows Delay afterwards
    // proves that the update waits for the message thread.
    host.join();

    // Nothing of the editor was touched on the writer's thread.
    EXPECT_EQ (card (0).effectMenu.getShownName(), "Delay");
    uitest::deliverPostedCalls();
    EXPECT_EQ (card (0).effectMenu.getShownName(), "Reverb");
    // Dimming moves with the chain: item 15 is the new id 14 and item 4 the former id 3, seen from
    // the menu of a card whose own slot is empty.
    EXPECT_TRUE (card (1).effectMenu.getMenuPanel().getMenu().getItem (15)->isDimmed());
    EXPECT_FALSE (card (1).effectMenu.getMenuPanel().getMenu().getItem (4)->isDimmed());
    EXPECT_EQ (card (0).getEffectId(), 14);
}

} // namespace effect_menu_test
