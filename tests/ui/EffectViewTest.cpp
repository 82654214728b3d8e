// The effect views: the slot grid, what the factory builds for each effect,
// free/sync pairs following their switch, the tails switch and "AlwOn", the
// theme pictures, lock targets and change gestures through a view.
#include "EffectViewFixture.h"
#include "RangeControlTestSupport.h"
#include "Source/ui/ChoiceSlider.h"
#include "Source/ui/EffectAssets.h"
#include "Source/ui/VSliderStatic.h"
#include "Source/ui/VSliderWarpPitchCompensation.h"
#include "Source/ui/VSliderWithCustomState.h"
#include "Source/ui/VSliderWithTooltips.h"
#include "Source/ui/views/CompressorPlusView.h"
#include "Source/ui/views/CompressorView.h"
#include "Source/ui/views/DelayView.h"
#include "Source/ui/views/UtilityView.h"
#include "Source/ui/views/EffectViewFactory.h"
#include <set>
#include <thread>

namespace effect_view_test
{

namespace
{
using Rect = juce::Rectangle<int>;

/** One letter per slot: c choice, s static, k plain knob, y free/sync pair,
    t pitch knob with hover text, w warp stretch, p warp pitch compensation. */
char kindOf (EffectView& v, int slot)
{
    // The order of the tests matters. A pair is recognised by its second knob, since its first one
    // is a VSlider too. The special knobs are VSliders themselves, so the plain cast has to come
    // last or it would report k for t, w and p as well. A slot with no control fails each cast and
    // gives '?', which no row of the table contains.
    auto* c = v.getControl (slot);
    if (v.getSyncKnob (slot) != nullptr)                            return 'y';
    if (dynamic_cast<ChoiceSlider*> (c) != nullptr)                 return 'c';
    if (dynamic_cast<VSliderStatic*> (c) != nullptr)                return 's';
    if (dynamic_cast<VSliderWithTooltips*> (c) != nullptr)          return 't';
    if (dynamic_cast<VSliderWithCustomState*> (c) != nullptr)       return 'w';
    if (dynamic_cast<VSliderWarpPitchCompensation*> (c) != nullptr) return 'p';
    if (dynamic_cast<VSlider*> (c) != nullptr)                      return 'k';
    return '?';
}

/** The label the view gave the slot's control. */
juce::String labelOf (EffectView& v, int slot)
{
    // An empty result means that no known control sits in the slot. The table has no empty label,
    // so such a slot fails the comparison instead of passing unnoticed.
    auto* c = v.getControl (slot);
    if (auto* choice = dynamic_cast<ChoiceSlider*> (c))  return choice->getLabel();
    if (auto* fixed = dynamic_cast<VSliderStatic*> (c))  return fixed->getLabel();
    if (auto* knob = dynamic_cast<VSlider*> (c))         return knob->getLabel();
    return {};
}

/** The text a user reads at the slot. */
juce::String captionOf (EffectView& v, int slot)
{
    auto* c = v.getControl (slot);
    if (auto* choice = dynamic_cast<ChoiceSlider*> (c))  return choice->nameLabel.getText();
    if (auto* fixed = dynamic_cast<VSliderStatic*> (c))  return fixed->getNameLabel().getText();
    if (auto* knob = dynamic_cast<VSlider*> (c))         return knob->captionLabel.getText();
    return {};
}

/** Every host parameter the slot's control works on is registered. */
bool isBound (EffectView& v, int slot)
{
    auto* c = v.getControl (slot);
    const auto knobBound = [] (VSlider* k)
    {
        return k != nullptr && k->getParameter (0) != nullptr && k->getParameter (1) != nullptr && k->getParameter (2) != nullptr;
    };
    if (dynamic_cast<ChoiceSlider*> (c) != nullptr)     return true; // bound by reference
    if (auto* fixed = dynamic_cast<VSliderStatic*> (c)) return fixed->getParameter() != nullptr;
    if (! knobBound (dynamic_cast<VSlider*> (c)))      return false;
    // In a pair the hidden knob must be bound as well, since it takes over as soon as the switch
    // flips.
    return v.getSyncKnob (slot) == nullptr || knobBound (v.getSyncKnob (slot));
}

// One row of expectations per effect. The position of a letter in kinds is the slot, and labels is
// read with the same index, so the two need the same length. In row 12, tykk puts the pair at slot
// 1, whose label is LFO Rate and whose switch is ShLfoSy. The switch stays empty in rows without a
// y, and the pair test skips those.
struct ViewCase
{
    int id;
    const char* kinds;
    juce::StringArray labels;
    juce::String syncSwitch; // the switch of the view's free/sync slot
};

const std::vector<ViewCase> viewCases {
    { 0,  "cyk",  { "Shape", "Rate", "Amount" }, "PanRatm" },
    { 1,  "kkk",  { "Bitcrush", "Rate", "Mix" }, {} },
    { 2,  "kkkk", { "Rate", "Depth", "Feedback", "Mix" }, {} },
    { 3,  "ykkk", { "Length", "Tone", "Feedback", "Mix" }, "DelTm" },
    { 4,  "ckkk", { "Type", "Tone", "Drive", "Mix" }, {} },
    { 5,  "ckkk", { "Type", "Cutoff", "Resonance", "Mix" }, {} },
    { 6,  "ckkk", { "Type", "Cutoff", "Resonance", "Mix" }, {} },
    { 7,  "ykkk", { "Rate", "Depth", "Feedback", "Mix" }, "FlRatm" },
    { 8,  "ckkk", { "Filter Type", "Cutoff", "Resonance", "Gain" }, {} },
    { 9,  "ckkk", { "Waveform", "Spread", "Pitch", "Gain" }, {} },
    { 10, "kk",   { "Gain", "Amount" }, {} },
    { 11, "ykkk", { "Rate", "Depth", "Feedback", "Mix" }, "PhaRatm" },
    { 12, "tykk", { "Pitch", "LFO Rate", "LFO Depth", "Mix" }, "ShLfoSy" },
    { 13, "skkk", { "Length", "Smooth", "Shape", "Amount" }, {} },
    { 14, "kksk", { "Length", "Tone", "Size", "Mix" }, {} },
    { 15, "kk",   { "Lo Preserve", "Amount" }, {} },
    { 16, "cyk",  { "Shape", "Rate", "Amount" }, "TreRatm" },
    { 17, "kk",   { "Pan", "Gain" }, {} },
    { 18, "kkkk", { "Decay", "Tone", "Modulation", "Mix" }, {} },
    { 19, "kk",   { "Gain", "Mix" }, {} },
    { 20, "wpk",  { "Speed", "Stretch", "Mix" }, {} },
    { 21, "tykk", { "Pitch", "LFO Rate", "LFO Depth", "Mix" }, "ShLfoSyPlus" },
    { 22, "cykk", { "Speed", "Memory", "Smoothing", "Mix" }, "RevTm" },
    { 23, "ykk",  { "Length", "Smooth", "Mix" }, "ReptLoopLengthIsSynced" },
    { 24, "kkkk", { "Low", "High", "Drive", "Mix" }, {} },
    { 25, "kkkk", { "Rate", "Depth", "Stereo +", "Mix" }, {} },
    { 26, "kk",   { "Gain", "Mix" }, {} },
    { 27, "kkyk", { "Spread", "Resonance", "Rate", "Mix" }, "ModFiltBnkFreqIsSync" },
};

const std::set<int> tailsIds { 3, 14, 18, 22 };

/** The views with a display above their knobs place their two slots on the bottom row. */
bool hasDisplay (EffectView& v)
{
    // Works from the finished layout: the first knob sits at y 88 in the top row and at 240 in the
    // bottom row, so 200 separates the two. The view must have its bounds before this is asked.
    return v.getNumSlots() == 2 && v.getControl (0)->getY() > 200;
}
} // namespace

//==============================================================================
TEST (EffectViewGrid, CellsFollowTheTableAndAnyOtherCombinationIsEmpty)
{
    // The part picks one rectangle of a cell: 0 is the knob of 84 by 84, 1 a square of 18 by 18
    // and 2 the label of 114 by 22. Top-row labels lie above their knob at y 54, bottom-row labels
    // below it at y 339. The third of three slots stands alone, between the columns at x 124.
    struct Cell { int slots, slot, part; Rect expected; };
    const Cell cells[] {
        { 2, 0, 0, { 46, 88, 84, 84 } },   { 2, 0, 1, { 143, 185, 18, 18 } }, { 2, 0, 2, { 31, 54, 114, 22 } },
        { 2, 1, 0, { 198, 240, 84, 84 } }, { 2, 1, 1, { 169, 211, 18, 18 } }, { 2, 1, 2, { 185, 339, 114, 22 } },
        { 3, 0, 0, { 46, 88, 84, 84 } },   { 3, 0, 1, { 140, 177, 18, 18 } }, { 3, 0, 2, { 31, 54, 114, 22 } },
        { 3, 1, 0, { 198, 88, 84, 84 } },  { 3, 1, 1, { 174, 177, 18, 18 } }, { 3, 1, 2, { 185, 54, 114, 22 } },
        { 3, 2, 0, { 124, 240, 84, 84 } }, { 3, 2, 1, { 157, 196, 18, 18 } }, { 3, 2, 2, { 109, 339, 114, 22 } },
        { 4, 0, 0, { 46, 88, 84, 84 } },   { 4, 0, 1, { 143, 185, 18, 18 } }, { 4, 0, 2, { 31, 54, 114, 22 } },
        { 4, 1, 0, { 198, 88, 84, 84 } },  { 4, 1, 1, { 168, 185, 18, 18 } }, { 4, 1, 2, { 185, 54, 114, 22 } },
        { 4, 2, 0, { 46, 240, 84, 84 } },  { 4, 2, 1, { 142, 211, 18, 18 } }, { 4, 2, 2, { 31, 339, 114, 22 } },
        { 4, 3, 0, { 198, 240, 84, 84 } }, { 4, 3, 1, { 169, 211, 18, 18 } }, { 4, 3, 2, { 185, 339, 114, 22 } },
        // Outside the table.
        { 1, 0, 0, {} }, { 5, 0, 0, {} }, { 0, 0, 0, {} }, { 2, 2, 0, {} }, { 3, 3, 2, {} },
        { 4, 4, 0, {} }, { 4, -1, 0, {} }, { 4, 0, 3, {} }, { 4, 0, -1, {} },
    };
    for (const auto& c : cells)
        EXPECT_EQ (EffectView::getCellBounds (c.slots, c.slot, c.part), c.expected)
            << c.slots << " slots, slot " << c.slot << ", part " << c.part;
}

//==============================================================================
TEST_F (EffectViewFixture, EachEffectGetsItsControlsLabelsAndTailsSwitchOnTheGrid)
{
    openReal();
    ASSERT_EQ (root().views.size(), (int) NumProcessorIds);
    // Stops the test before the loop if a row is missing, so a new effect needs a row in the table
    // before anything here can pass.
    ASSERT_EQ (viewCases.size(), (size_t) NumProcessorIds);

    for (const auto& c : viewCases)
    {
        auto& v = view (c.id);
        const juce::String kinds (c.kinds);
        SCOPED_TRACE (getDisplayName (c.id));
        EXPECT_EQ (v.getEffectIndex(), c.id);
        EXPECT_EQ (v.getBounds(), Rect (0, 0, 330, 370));
        ASSERT_EQ (v.getNumSlots(), kinds.length());

        const bool display = hasDisplay (v);
        for (int slot = 0; slot < kinds.length(); ++slot)
        {
            SCOPED_TRACE (slot);
            EXPECT_EQ (kindOf (v, slot), kinds[slot]);
            EXPECT_EQ (labelOf (v, slot), c.labels[slot]);
            EXPECT_TRUE (captionOf (v, slot).isNotEmpty());
            EXPECT_TRUE (isBound (v, slot));

            // The views with a display use the bottom row of the four-slot grid.
            const auto slots = display ? 4 : v.getNumSlots();
            // Slot 0 goes to cell 2 at (46, 240) and slot 1 to cell 3 at (198, 240), which leaves
            // the area above free for the display.
            const auto cell = display ? slot + 2 : slot;
            const auto knob = EffectView::getCellBounds (slots, cell, 0);
            // A choice control is 3 larger on each side than the knob's cell: in the first cell
            // (46, 88, 84, 84) becomes (43, 85, 90, 90).
            EXPECT_EQ (v.getControl (slot)->getBounds(), kinds[slot] == 'c' ? knob.expanded (3) : knob);
            // Both knobs of a pair lie in the same cell, so flipping the switch needs only a
            // change of visibility and no new layout.
            if (auto* sync = v.getSyncKnob (slot))
            {
                EXPECT_EQ (sync->getBounds(), knob);
            }
        }

        auto* tails = v.getTailsButton();
        EXPECT_EQ (tails != nullptr, tailsIds.count (c.id) == 1);
        if (tails != nullptr)
        {
            EXPECT_EQ (tails->getBounds(), Rect (129, 56, 18, 18)) << "right of the first label";
        }
        EXPECT_EQ (dynamic_cast<DelayView*> (&v) != nullptr, c.id == Delay);
        EXPECT_EQ (dynamic_cast<UtilityView*> (&v) != nullptr, c.id == Utility);
        // The casts are checked in both directions, so a view of the wrong class fails just as a
        // missing one does. Compressor and Eq share one class, and SimpleCompressor has one that
        // doesn't derive from it.
        EXPECT_EQ (dynamic_cast<CompressorView*> (&v) != nullptr, c.id == Compressor || c.id == Eq);
        EXPECT_EQ (dynamic_cast<CompressorPlusView*> (&v) != nullptr, c.id == SimpleCompressor);
        EXPECT_EQ (display, c.id == Compressor || c.id == Eq || c.id == SimpleCompressor || c.id == Utility);
    }

    // Companions of the Delay's first slot: sync switch left of the label, ping-pong switch.
    auto& delay = dynamic_cast<DelayView&> (view (Delay));
    // The switch ends 6 before where its knob's centred name starts, on the name's row.
    const auto nameWidth = getRegularFont().withHeight (22.0f).getStringWidthFloat (captionOf (delay, 0));
    const auto sync = delay.getSyncButton (0)->getBounds();
    // 88 is the centre of the label cell, which runs from 31 to 145. A name 60 wide would start at
    // 58 and put the switch's right edge at 52.
    EXPECT_EQ (sync.getRight(), (int) std::floor (88.0f - 0.5f * nameWidth) - 6);
    // The left edge depends on the font's measured width, so x is blanked out and only the row and
    // the size are compared.
    EXPECT_EQ (sync.withX (0), Rect (0, 54, 22, 22));
    EXPECT_EQ (delay.getPingPongButton().getBounds(), Rect (74, 183, 28, 28));
    EXPECT_EQ (delay.getSyncButton (1), nullptr);

    // Knob captions show the label, but for the few the knob names itself.
    EXPECT_EQ (captionOf (view (Pump), 1), "Response");
    // The label text alone doesn't decide the caption: slot 3 of the Pump has the label Amount and
    // reads Mix, while the same label on Wide stays Amount.
    EXPECT_EQ (captionOf (view (Pump), 3), "Mix");
    EXPECT_EQ (captionOf (view (Wide), 1), "Amount");
    EXPECT_EQ (captionOf (view (Delay), 0), "Length");
    EXPECT_EQ (captionOf (view (Filter12), 0), "Type");

    // Two slots without a display stand on a diagonal.
    EXPECT_EQ (view (Wide).getControl (0)->getPosition(), juce::Point<int> (46, 88));
    EXPECT_EQ (view (Wide).getControl (1)->getPosition(), juce::Point<int> (198, 240));
}

TEST_F (EffectViewFixture, IdsOutsideTheCatalogueGiveEmptyViewsAndNoPanelIndexesPastTheViews)
{
    openReal();
    for (const int id : { -1, 28, 29, 1000 })
    {
        // The cast produces ids the enum doesn't name. The factory still returns an object,
        // without controls and with index -1, so the result can be laid out like any other view.
        std::unique_ptr<EffectView> v (createEffectView ((ProcessorId) id, *processor));
        ASSERT_NE (v, nullptr);
        EXPECT_EQ (v->getNumSlots(), 0) << id;
        EXPECT_EQ (v->getNumChildComponents(), 0) << id;
        EXPECT_TRUE (v->getLockControls().empty()) << id;
        EXPECT_EQ (v->getEffectIndex(), -1) << id;
        v->setBounds (0, 0, 330, 370); // lays out nothing
    }

    // A damaged chain with ids out of range leaves those cards empty.
    state().setValue ("Proc", chain ({ 28, -5, 3, 99, -1, -1, 27 }));
    uitest::deliverPostedCalls();
    // 28, -5 and 99 turn into empty cards in place, so the valid 3 and 27 stay in slots 2 and 6
    // instead of moving up.
    EXPECT_EQ (cardIds(), (std::vector<int> { -1, -1, 3, -1, -1, -1, 27 }));
    EXPECT_EQ (root().cards[2]->getView(), &view (Delay));
}

//==============================================================================
TEST_F (EffectViewFixture, EverySyncPairShowsTheKnobItsSwitchSays)
{
    openReal();
    for (const auto& c : viewCases)
    {
        if (c.syncSwitch.isEmpty())
            continue;
        auto& v = view (c.id);
        const auto slot = juce::String (c.kinds).indexOfChar ('y');
        // Three values make at least two real changes whatever the switch was before, one in each
        // direction.
        for (const float on : { 1.0f, 0.0f, 1.0f })
        {
            map().setValue (c.syncSwitch, on);
            uitest::deliverPostedCalls();
            const bool synced = on > 0.5f;
            EXPECT_EQ (v.getSyncButton (slot)->getToggleState(), synced) << c.syncSwitch;
            // isVisible reports the component's own flag and ignores its parents, so a pair can be
            // checked even in a view that no card shows. For the same reason the caption and the
            // motion button need checks of their own.
            EXPECT_EQ (v.getControl (slot)->isVisible(), ! synced) << c.syncSwitch;
            EXPECT_EQ (v.getSyncKnob (slot)->isVisible(), synced) << c.syncSwitch;
            // The hidden knob's caption and motion switch go with it.
            EXPECT_EQ (v.getSyncKnob (slot)->captionLabel.isVisible(), synced) << c.syncSwitch;
            EXPECT_EQ (v.getSyncKnob (slot)->getMotionButton().isVisible(), synced) << c.syncSwitch;
        }
        map().setValue (c.syncSwitch, 0.0f);
    }

    // A click on the switch flips the parameter and the pair.
    auto& delay = view (Delay);
    map().setValue ("DelTm", 0.0f);
    // The click is posted, so the delivery below has to run it and also carry the new value back
    // to the pair.
    delay.getSyncButton (0)->triggerClick();
    uitest::deliverPostedCalls();
    EXPECT_EQ (map().getValue ("DelTm"), 1.0f);
    EXPECT_TRUE (delay.getSyncKnob (0)->isVisible());
    EXPECT_FALSE (delay.getControl (0)->isVisible());
}

TEST_F (EffectViewFixture, APresetLoadOrAStateRestoreMovesTheSyncPairWithoutAClick)
{
    openReal();
    showChain ({ Delay, Reverser });
    auto& delay = view (Delay);
    const auto file = Vandrel2::getPresetsFolder().getChildFile ("Test/synced delay.kelo");
    file.getParentDirectory().createDirectory();

    // The file is saved with the Delay synced and the Reverser free, and both are then turned the
    // other way, so the load has to move one pair in each direction.
    map().setValue ("DelTm", 1.0f);
    map().setValue ("RevTm", 0.0f);
    ASSERT_TRUE (processor->savePreset (file.getFullPathName()));
    map().setValue ("DelTm", 0.0f);
    map().setValue ("RevTm", 1.0f);
    uitest::deliverPostedCalls();
    ASSERT_TRUE (delay.getControl (0)->isVisible());

    processor->loadPresetWithFade (file);
    uitest::deliverPostedCalls();
    EXPECT_EQ (map().getValue ("DelTm"), 1.0f);
    EXPECT_TRUE (delay.getSyncKnob (0)->isVisible());
    EXPECT_FALSE (delay.getControl (0)->isVisible());
    EXPECT_TRUE (view (Reverser).getControl (1)->isVisible());
    EXPECT_FALSE (view (Reverser).getSyncKnob (1)->isVisible());

    // A host restoring its saved state on its own thread: the switch follows once delivered.
    juce::MemoryBlock saved;
    processor->getStateInformation (saved);
    map().setValue ("DelTm", 0.0f);
    uitest::deliverPostedCalls();
    ASSERT_FALSE (delay.getSyncKnob (0)->isVisible());
    std::thread host ([&] { processor->setStateInformation (saved.getData(), (int) saved.getSize()); });
    host.join();
    uitest::deliverPostedCalls();
    EXPECT_TRUE (delay.getSyncKnob (0)->isVisible());
    EXPECT_FALSE (delay.getControl (0)->isVisible());
}

//==============================================================================
TEST_F (EffectViewFixture, TheTailsSwitchShowsOnlyWhileAlwaysOnIsOff)
{
    const auto tailsShown = [this]
    {
        std::vector<int> shown;
        for (int id = 0; id < NumProcessorIds; ++id)
            if (auto* t = view (id).getTailsButton(); t != nullptr && t->isVisible())
                shown.push_back (id);
        return shown;
    };
    const std::vector<int> all { 3, 14, 18, 22 }, none;

    openReal();
    map().setValue ("AlwOn", 0.0f);
    uitest::deliverPostedCalls();
    EXPECT_EQ (tailsShown(), all);

    map().setValue ("AlwOn", 1.0f);
    uitest::deliverPostedCalls();
    EXPECT_EQ (tailsShown(), none);

    // From another thread (a host): delivered on the message thread.
    std::thread host ([this] { map().setValue ("AlwOn", 0.0f); });
    host.join();
    uitest::deliverPostedCalls();
    EXPECT_EQ (tailsShown(), all);

    // An editor opened while "AlwOn" is 1 starts with the switches hidden.
    map().setValue ("AlwOn", 1.0f);
    uitest::asUserWhoSawTheTour();
    // The new editor is created before reset deletes the old one, so for a moment both exist over
    // the same processor. No posted calls are delivered before the check: the switches have to be
    // hidden by the time createEditor returns, not by a later notice.
    editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
    EXPECT_EQ (tailsShown(), none);

    // The switch writes "Tails".
    map().setValue ("AlwOn", 0.0f);
    map().setValue ("Tails", 0.0f);
    uitest::deliverPostedCalls();
    // The click goes to the Reverb's switch and the toggle state is read from the Delay's, because
    // both follow the one parameter.
    view (Reverb).getTailsButton()->triggerClick();
    uitest::deliverPostedCalls();
    EXPECT_EQ (map().getValue ("Tails"), 1.0f);
    EXPECT_TRUE (view (Delay).getTailsButton()->getToggleState());
}

namespace
{
/** The view shows the effect's picture of that theme: the pictures are mostly
    transparent, so the whole picture is compared, not one pixel. */
bool showsThemePicture (const juce::Image& shown, int id, bool dark)
{
    const auto picture = getEffectImage (id, dark);
    // A shown image without pixels would run through the loops zero times and count as a match, so
    // invalid images are turned away first.
    if (! shown.isValid() || ! picture.isValid())
        return false;
    // Looks at every third pixel in both directions, 110 by 124 points for a picture of 330 by
    // 370, and stops at the first difference.
    for (int y = 0; y < shown.getHeight(); y += 3)
        for (int x = 0; x < shown.getWidth(); x += 3)
            if (shown.getPixelAt (x, y) != picture.getPixelAt (x, y))
                return false;
    return true;
}
} // namespace

TEST_F (EffectViewFixture, DarkSwapsThePictureOfEveryViewInACardOrNot)
{
    openReal();
    showChain ({ Delay });
    state().setValue ("Dark", true);
    uitest::deliverPostedCalls();
    for (int id = 0; id < NumProcessorIds; ++id)
    {
        ASSERT_EQ (view (id).getBackground().getBounds(), Rect (0, 0, 330, 370));
        EXPECT_TRUE (showsThemePicture (view (id).getBackground(), id, true)) << getDisplayName (id);
        // Checked against the other theme too: if the two pictures looked the same, or the swap
        // did nothing, one of the two checks would fail.
        EXPECT_FALSE (showsThemePicture (view (id).getBackground(), id, false)) << getDisplayName (id);
    }

    state().setValue ("Dark", false);
    uitest::deliverPostedCalls();
    for (int id = 0; id < NumProcessorIds; ++id)
        EXPECT_TRUE (showsThemePicture (view (id).getBackground(), id, false)) << getDisplayName (id);

    // A host restoring state may write "Dark" on its own thread: the swap waits for the message thread.
    std::thread host ([this] { state().setValue ("Dark", true); });
    host.join();
    EXPECT_TRUE (showsThemePicture (view (Reverb).getBackground(), Reverb, false));
    uitest::deliverPostedCalls();
    EXPECT_TRUE (showsThemePicture (view (Reverb).getBackground(), Reverb, true));
    state().setValue ("Dark", false);
    uitest::deliverPostedCalls();

    // The view in the card paints its picture: somewhere it is opaque, the view shows it.
    const auto& picture = view (Delay).getBackground();
    // Only at full opacity does the painted pixel have to equal the picture's own colour;
    // elsewhere what lies beneath shines through. The search steps by 5 and ends at the first such
    // pixel, and the flag makes the test fail if there is none.
    bool checked = false;
    for (int y = 0; y < picture.getHeight() && ! checked; y += 5)
        for (int x = 0; x < picture.getWidth() && ! checked; x += 5)
            if (picture.getPixelAt (x, y).getAlpha() == 255)
            {
                EXPECT_EQ (uitest::pixelAt (view (Delay), x, y), picture.getPixelAt (x, y)) << x << ", " << y;
                checked = true;
            }
    EXPECT_TRUE (checked) << "the Delay picture has no opaque pixel";
}

//==============================================================================
TEST_F (EffectViewFixture, LockTargetsFollowTheVisibleKnobOfASyncPair)
{
    openReal();
    using Kind = LockControl::Kind;
    map().setValue ("RevTm", 0.0f);
    uitest::deliverPostedCalls();

    // The list describes the view at the time of the call, which is why it's fetched again after
    // the switch flips. The pair counts as one entry, so four slots give four entries although the
    // view holds five controls.
    auto controls = view (Reverser).getLockControls();
    ASSERT_EQ (controls.size(), 4u);
    EXPECT_EQ (controls[0].kind, Kind::choice);
    EXPECT_EQ (controls[0].id, "VerPitch");
    EXPECT_EQ (controls[0].label, "Speed");
    EXPECT_EQ (controls[1].kind, Kind::knob);
    EXPECT_EQ (controls[1].id, "RevLkBackTf");
    EXPECT_EQ (controls[1].labelArea, Rect (185, 54, 114, 22));
    // The free knob is the visible one here, yet the area is taken from the sync knob: both lie in
    // the same cell and share the place of the motion button.
    EXPECT_EQ (controls[1].motionArea, view (Reverser).getSyncKnob (1)->getMotionButtonArea());

    map().setValue ("RevTm", 1.0f);
    uitest::deliverPostedCalls();
    controls = view (Reverser).getLockControls();
    EXPECT_EQ (controls[1].id, "RevLkBackTs");
    EXPECT_EQ (controls[1].component, view (Reverser).getSyncKnob (1));

    const auto pump = view (Pump).getLockControls();
    EXPECT_EQ (pump[0].kind, Kind::staticKnob);
    EXPECT_EQ (pump[0].id, "PuRate");
    EXPECT_EQ (pump[1].id, "PuSmo");

    // The overlay badges a view shown in a card: two per knob, one per other control.
    showChain ({ Pump });
    state().setValue ("RLock", true);
    // The Pump's static knob counts once and its three range knobs twice each, so its view
    // accounts for seven of the fourteen items.
    EXPECT_EQ (root().lockOverlay.getItems().size(), 7u + 1u + 3u * 2u);
    state().setValue ("RLock", false);
}

//==============================================================================
TEST_F (EffectViewFixture, DragsThroughAViewOpenAndCloseOneGesturePerParameter)
{
    openReal();
    showChain ({ Delay, Pump, Distortion });
    using rangetest::GestureCounter;

    {
        // A plain knob: whatever handles the drag moves, every gesture it opens is closed.
        auto& knob = dynamic_cast<VSlider&> (*view (Delay).getControl (2));
        GestureCounter s (*knob.getParameter (0)), e (*knob.getParameter (1)), c (*knob.getParameter (2));
        const auto from = knob.getHandlePoint (knob.isMotionOff() ? VSlider::staticHandle : VSlider::startHandle);
        rangetest::drag (knob, from, from.translated (0, -40));
        // The test doesn't fix which of the three parameters moves, so beginnings and changes are
        // added up. Begins and ends are matched per parameter, because a sum could hide one
        // gesture left open and another closed twice.
        EXPECT_GT (s.begins + e.begins + c.begins, 0);
        EXPECT_EQ (s.begins, s.ends);
        EXPECT_EQ (e.begins, e.ends);
        EXPECT_EQ (c.begins, c.ends);
        EXPECT_GT (s.changes + e.changes + c.changes, 0);
    }
    {
        // The static knob and the choice knob.
        for (auto* control : { view (Pump).getControl (0), view (Distortion).getControl (0) })
        {
            auto* parameter = dynamic_cast<VSliderStatic*> (control) != nullptr
                                ? dynamic_cast<VSliderStatic*> (control)->getParameter()
                                : &dynamic_cast<ChoiceSlider*> (control)->getParameter();
            GestureCounter g (*parameter);
            // The exact centre of the choice control, which is 90 by 90; on the static knob of 84
            // by 84 it's 3 off the centre and still well inside.
            const juce::Point<float> centre (45.0f, 45.0f);
            rangetest::drag (*control, centre, centre.translated (0, -60));
            EXPECT_GT (g.begins, 0) << control->getComponentID();
            EXPECT_EQ (g.begins, g.ends) << control->getComponentID();
        }
    }
    {
        // The host flips the sync switch mid-drag: the hidden free knob closes its gesture
        // then, and the release that follows closes nothing twice.
        map().setValue ("DelTm", 0.0f);
        uitest::deliverPostedCalls();
        auto& knob = dynamic_cast<VSlider&> (*view (Delay).getControl (0));
        GestureCounter s (*knob.getParameter (0)), e (*knob.getParameter (1)), c (*knob.getParameter (2));
        const auto from = knob.getHandlePoint (knob.isMotionOff() ? VSlider::staticHandle : VSlider::startHandle);
        // Press, drag and release are sent one by one, since the switch has to flip while the
        // button is down.
        knob.mouseDown (rangetest::event (knob, from, from));
        knob.mouseDrag (rangetest::event (knob, from.translated (0, -20), from));
        ASSERT_GT (s.begins + e.begins + c.begins, 0);
        map().setValue ("DelTm", 1.0f);
        uitest::deliverPostedCalls();
        EXPECT_FALSE (knob.isVisible());
        EXPECT_EQ (s.begins + e.begins + c.begins, s.ends + e.ends + c.ends);
        knob.mouseUp (rangetest::event (knob, from.translated (0, -20), from, {}));
        // The release must add no end: the counts are equal already, so one more would give the
        // host an end without a beginning.
        EXPECT_EQ (s.begins + e.begins + c.begins, s.ends + e.ends + c.ends);
    }
}

} // namespace effect_view_test
