// The chain edits of the effect cards: the drop cases as pure functions, then
// through the cards themselves, with the switch and veil and balanced gestures.
#include "CardsFixture.h"
#include "Source/ui/cards/ChainEdits.h"
#include "kelo/ParameterAttachment.h"

namespace effect_card_test
{

namespace
{
using Order = ChainEdits::Order;

/** Counts the change gestures every parameter of a processor reports. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessor& p) : processor (p)
    {
        for (auto* parameter : processor.getParameters())
            parameter->addListener (this);
    }
    ~GestureCounter() override
    {
        for (auto* parameter : processor.getParameters())
            parameter->removeListener (this);
    }
    void parameterValueChanged (int, float) override {}
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessor& processor;
    int begins = 0, ends = 0;
};

juce::DragAndDropTarget::SourceDetails from (juce::Component* source)
{
    return { {}, source, {} };
}
} // namespace

TEST (ChainEdits, DropsMoveOrInsertAndTheNearestEmptySlotAbsorbsTheShift)
{
    struct Case { Order before; int source, target; Order after; };
    const Case cases[] {
        { { 3, 7, 12, 5, 9, 14, 20 }, 5, 1, { 3, 14, 7, 12, 5, 9, 20 } },   // insert, the cards between shift right
        { { 3, 7, 12, 5, 9, 14, 20 }, 1, 0, { 7, 3, 12, 5, 9, 14, 20 } },   // neighbours swap
        { { 3, 7, 12, 5, 9, 14, 20 }, 0, 3, { 7, 12, 5, 3, 9, 14, 20 } },   // insert, the cards between shift left
        { { 3, 7, -1, 12, 5, -1, 9 }, 4, 0, { 5, 3, 7, 12, -1, -1, 9 } },   // slot 2 absorbs, slot 4 empties
        { { 3, 7, -1, 12, 5, -1, 9 }, 1, 6, { 3, -1, -1, 12, 5, 9, 7 } },   // towards the end, slot 5 absorbs
        { { 3, 7, -1, 12, 5, -1, 9 }, 6, 2, { 3, 7, 9, 12, 5, -1, -1 } },   // onto an empty card: a move
        { { 3, 7, -1, 12, 5, -1, 9 }, 0, 4, { -1, 7, 12, 5, 3, -1, 9 } },   // slot 2 absorbs, slot 0 empties
        { { 3, -1, 12, 5, 9, 14, 20 }, 2, 1, { 3, 12, -1, 5, 9, 14, 20 } }, // onto the empty neighbour
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.source) + " on " + juce::String (c.target));
        EXPECT_EQ (ChainEdits::dropCard (c.before, c.source, c.target), c.after);
    }

    const Order full { 3, 7, 12, 5, 9, 14, 20 };
    for (const auto& [source, target] : { std::pair { 2, 2 }, { -1, 3 }, { 3, 7 }, { 7, 0 }, { 0, -5 } })
        EXPECT_EQ (ChainEdits::dropCard (full, source, target), full) << source << " on " << target;
}

TEST_F (CardsFixture, DroppingACardRewritesTheChainAndOnlyCardsAreDropSources)
{
    openCoded();
    state().setValue ("Proc", chain ({ 3, 7, -1, 12, 5, -1, 9 }));
    GestureCounter gestures (*processor);

    card (0).itemDropped (from (&card (4)));
    EXPECT_EQ (proc(), (std::vector<int> { 5, 3, 7, 12, -1, -1, 9 }));
    EXPECT_EQ (cardIds(), proc());

    // No-op drops: a card on itself, and a source that is no card.
    juce::Component stranger;
    card (1).itemDropped (from (&card (1)));
    card (1).itemDropped (from (&stranger));
    card (1).itemDropped (from (nullptr));
    EXPECT_EQ (proc(), (std::vector<int> { 5, 3, 7, 12, -1, -1, 9 }));

    // A damaged chain is read as the processor plays it: the repeat is an empty slot.
    state().setValue ("Proc", chain ({ 4, 4, 30, 2, -1, -1, -1 }));
    card (4).itemDropped (from (&card (0)));
    EXPECT_EQ (proc(), (std::vector<int> { -1, -1, -1, 2, 4, -1, -1 }));
    EXPECT_EQ (cardIds(), proc());
    EXPECT_EQ (gestures.begins, 0);
    EXPECT_EQ (gestures.ends, 0);
}

TEST_F (CardsFixture, TheDropHighlightFollowsTheDragAndTheDragButtonTakesTheSwitchPlaceForPitchPlus)
{
    openCoded();
    state().setValue ("Proc", chain ({ 21, 3, -1, -1, -1, -1, -1 }));
    EXPECT_EQ (card (0).dragButton.getBounds(), juce::Rectangle<int> (36, 12, 18, 18));
    EXPECT_EQ (card (1).dragButton.getBounds(), juce::Rectangle<int> (69, 12, 19, 19));

    const auto rim = [this] { return uitest::pixelAt (card (1), 28, 200); };
    const auto before = rim();
    card (1).itemDragEnter (from (&card (0)));
    EXPECT_EQ (rim(), juce::Colour (0xfffee952));
    card (1).itemDragExit (from (&card (0)));
    EXPECT_EQ (rim(), before);

    // An empty card hides its header buttons and shows only the menu label.
    for (auto* b : std::initializer_list<juce::Component*> { &card (2).switchButton, &card (2).dragButton, &card (2).presetButton, &card (2).randomButton })
        EXPECT_FALSE (b->isVisible());
    EXPECT_TRUE (card (2).effectMenu.isVisible());
}

TEST_F (CardsFixture, ASwitchedOffEffectIsVeiledAndAClickOnTheVeilSwitchesItOnInOneGesture)
{
    openCoded();
    state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, -1, -1 }));
    processor->getParameterMap().setValue (getEnableParameterId (3), 0.0f);
    kelo::ParameterAttachment::pollAll();
    auto& c = card (0);
    EXPECT_FALSE (c.switchButton.getToggleState());

    (void) uitest::pixelAt (c, 100, 200); // painting decides the veil
    ASSERT_TRUE (c.switchOnButton.isVisible());

    // The open menu lifts the veil.
    c.effectMenu.getMenuPanel().setVisible (true);
    (void) uitest::pixelAt (c, 100, 200);
    EXPECT_FALSE (c.switchOnButton.isVisible());
    c.effectMenu.getMenuPanel().setVisible (false);
    (void) uitest::pixelAt (c, 100, 200);
    ASSERT_TRUE (c.switchOnButton.isVisible());

    GestureCounter gestures (*processor);
    c.switchOnButton.triggerClick();
    uitest::deliverPostedCalls();
    EXPECT_EQ (enable (3), 1.0f);
    EXPECT_TRUE (c.switchButton.getToggleState());
    EXPECT_FALSE (c.switchOnButton.isVisible());
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);
}

TEST_F (CardsFixture, TheEmptyPictureFollowsTheTheme)
{
    openCoded();
    const auto probe = [this] { return uitest::pixelAt (card (3), 200, 200); };
    state().setValue ("Dark", true);
    const auto dark = probe();
    state().setValue ("Dark", false);
    EXPECT_GT (probe().getPerceivedBrightness(), dark.getPerceivedBrightness() + 0.3f);
}

TEST_F (CardsFixture, ACardRefusesIdsOutsideTheCatalogueAndAViewAnotherCardShows)
{
    openCoded();
    state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, -1, -1 }));
    auto& r = root();

    card (1).setView (&r.view (3), 3);
    EXPECT_EQ (card (1).getView(), nullptr);
    EXPECT_EQ (r.view (3).getParentComponent(), &card (0));

    juce::Component stray;
    for (int id : { -1, 28, 1000 })
    {
        card (2).setView (&stray, id);
        EXPECT_EQ (card (2).getEffectId(), -1) << id;
        EXPECT_EQ (stray.getParentComponent(), nullptr) << id;
    }
}

} // namespace effect_card_test
