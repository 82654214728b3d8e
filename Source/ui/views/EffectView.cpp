/*
 * Builds the controls of an effect's panel, lays them out on a fixed grid and reports them to the
 * lock overlay. The constructor leaves the view empty; initialize then adds one entry to controls
 * per slot, so an index into controls is the slot number throughout. A free/sync slot keeps its
 * second knob and its switch in parallel arrays, found through syncSlots. Layout runs from resized
 * through layoutControls to placeControl, which other layouts may call with cells of their own.
 */
#include "EffectView.h"
#include "Source/PluginProcessor.h"
#include "Source/ui/ChoiceSlider.h"
#include "Source/ui/EffectAssets.h"
#include "Source/ui/VSliderStatic.h"
#include "Source/ui/VSliderWarpPitchCompensation.h"
#include "Source/ui/VSliderWithCustomState.h"
#include "Source/ui/VSliderWithTooltips.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include "kelo/MessageThreadCall.h"
#include <array>

namespace
{
// A label is centred on its knob: in the first column 31 + 114 / 2 and 46 + 84 / 2 both give 88.
// Changing a size here means moving the corners in the tables below as well.
constexpr int knobSize = 84, motionSize = 18, labelWidth = 114, labelHeight = 22;
constexpr int syncButtonSize = 22, tailsButtonSize = 18;

/** Top-left corners of a slot's knob, motion switch and label on the grid of 2, 3 or 4 slots. */
struct GridCell
{
    juce::Point<int> knob, motion, label;
};

// Knobs on a pitch of 152; labels above the top row and below the bottom row;
// the motion switches gather toward the middle of the grid.
constexpr std::array<GridCell, 2> twoSlots { { { { 46, 88 }, { 143, 185 }, { 31, 54 } },
                                               { { 198, 240 }, { 169, 211 }, { 185, 339 } } } };
constexpr std::array<GridCell, 3> threeSlots { { { { 46, 88 }, { 140, 177 }, { 31, 54 } },
                                                 { { 198, 88 }, { 174, 177 }, { 185, 54 } },
                                                 { { 124, 240 }, { 157, 196 }, { 109, 339 } } } };
// Slots 0 and 1 form the top row, 2 and 3 the bottom row. DisplayLayout borrows the bottom cells
// for views whose display fills the top half, so moving those cells moves the knobs of these views
// too.
constexpr std::array<GridCell, 4> fourSlots { { { { 46, 88 }, { 143, 185 }, { 31, 54 } },
                                                { { 198, 88 }, { 168, 185 }, { 185, 54 } },
                                                { { 46, 240 }, { 142, 211 }, { 31, 339 } },
                                                { { 198, 240 }, { 169, 211 }, { 185, 339 } } } };

const GridCell* findCell (int slotCount, int slot)
{
    // Must come before the casts below: a negative slot passes the upper-bound tests and would
    // turn into a huge index.
    if (slot < 0)
        return nullptr;
    switch (slotCount)
    {
        case 2: return slot < 2 ? &twoSlots[(size_t) slot] : nullptr;
        case 3: return slot < 3 ? &threeSlots[(size_t) slot] : nullptr;
        case 4: return slot < 4 ? &fourSlots[(size_t) slot] : nullptr;
        default: return nullptr;
    }
}

/** A square of the given size, its corner offset from the centre of a row of the label cell. */
juce::Rectangle<int> besideLabel (juce::Rectangle<int> label, int size, int offsetX)
{
    // With label (31, 54, 114, 22), size 18 and offset 50, x is 31 + 48 + 50 = 129 and y is 54 + 2
    // = 56.
    return { label.getX() + (label.getWidth() - size) / 2 + offsetX,
             label.getY() + (label.getHeight() - size) / 2, size, size };
}

// The sync switch keeps this far from the left end of its knob's name.
constexpr int syncButtonGap = 6;

/** The sync switch left of its knob's name: its right edge a gap before where
    the centred name starts, measured in the caption's font, so that a long
    name ("LFO Rate") never runs into it. */
juce::Rectangle<int> leftOfName (juce::Rectangle<int> label, const juce::String& name)
{
    // An empty cell has height 0; the lower limit of 1 keeps the font height positive.
    const auto font = getRegularFont().withHeight ((float) juce::jmax (1, label.getHeight()));
    const auto nameLeft = (float) label.getCentreX() - 0.5f * font.getStringWidthFloat (name);
    // Rounding down keeps the gap at 6 pixels or more. For a label centred on 88 and a name 60
    // wide, the name starts at 58, the switch ends at 52 and its left edge is at 30.
    const auto right = (int) std::floor (nameLeft) - syncButtonGap;
    return { right - syncButtonSize, label.getY() + (label.getHeight() - syncButtonSize) / 2, syncButtonSize, syncButtonSize };
}

// Picks the knob class by exact id and falls back to a plain VSlider. The caller takes ownership
// of the returned object.
VSlider* makeKnob (Vandrel& processor, const juce::String& id, const juce::String& label)
{
    if (id == "ShPitch" || id == "ShPitchPlus")
        return new VSliderWithTooltips (processor, id, label);
    if (id == "WarpStretchFree")
        return new VSliderWithCustomState (processor, id, label);
    if (id == "WarpPitchCompensation")
        return new VSliderWarpPitchCompensation (processor, id, label);
    return new VSlider (processor, id, label);
}
} // namespace

//==============================================================================
EffectView::EffectView (Vandrel& p)
    : processor (p),
      parameterMap (p.getParameterMap()),
      customState (p.getCustomState())
{
    // Calls resized while controls is still empty, and during base construction that is
    // EffectView's own version, so nothing is placed yet.
    setSize (viewWidth, viewHeight);
}

EffectView::~EffectView()
{
    // Members go in reverse order: the updater, the attachments and the sync data
    // before the buttons and knobs they act on, the theme listener last.
    jassert (juce::MessageManager::existsAndIsCurrentThread());
}

void EffectView::initialize (int index,
                             const juce::StringArray& parameterIds,
                             const juce::StringArray& labels,
                             const IconList& lightIcons,
                             const IconList& darkIcons,
                             const std::vector<bool>& staticFlags,
                             int tailsPosition)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // A second call would append more controls after the existing ones and break the match between
    // slot number and index.
    jassert (effectIndex < 0 && controls.isEmpty());
    // Set before the theme listener exists, because setBackground chooses the picture by this
    // index.
    effectIndex = index;

    for (int slot = 0; slot < parameterIds.size(); ++slot)
    {
        // The icon and flag lists may be shorter than the id list; a slot past their end counts as
        // having no icons and not being static.
        const auto* light = (size_t) slot < lightIcons.size() ? lightIcons[(size_t) slot] : nullptr;
        const auto* dark = (size_t) slot < darkIcons.size() ? darkIcons[(size_t) slot] : nullptr;
        const bool isStatic = (size_t) slot < staticFlags.size() && staticFlags[(size_t) slot];
        addSlot (slot, parameterIds[slot], labels[slot], light, dark, isStatic);
    }

    if (tailsPosition != noTails)
        addTailsButton (tailsPosition == tailsBySlot2);

    // "Dark" is written on the message thread by the editor, but a host restoring
    // state may write it from its own thread: the swap is carried here then.
    themeListener = std::make_unique<kelo::CustomStateListener> (customState, ParamIds::Dark, [this] (const juce::var& value)
    {
        // Converted on the calling thread, so that a plain bool is all that the posted call
        // carries over.
        const bool dark = (bool) value;
        kelo::callOnMessageThread<EffectView> (self, [dark] (EffectView& view) { view.setBackground (dark); });
    });

    // The size does not change after construction, so JUCE would not call this by itself. The call
    // is virtual here, so a derived view's own layout runs with the controls in place.
    resized();
}

// Tries the slot kinds in a fixed order: icons win over the static flag, and that wins over a
// three-part id. Each path puts one control into controls, which keeps index and slot number
// equal.
void EffectView::addSlot (int slot, const juce::String& id, const juce::String& label,
                          const IconSet* light, const IconSet* dark, bool isStatic)
{
    if (light != nullptr)
    {
        // Without a parameter the slot falls back to a static knob rather than being skipped,
        // since a gap would shift the later slots. The repeated call passes no icons, so it cannot
        // come back here.
        auto* parameter = parameterMap.getParameter (id);
        jassert (parameter != nullptr);
        if (parameter == nullptr)
            return addSlot (slot, id, label, nullptr, nullptr, true);

        auto* choice = new ChoiceSlider (*parameter, label, light, dark != nullptr ? dark : light);
        controls.add (choice);
        // getLockControls reads the parameter id back from the component id.
        choice->setComponentID (id);
        addAndMakeVisible (choice);
        addAndMakeVisible (choice->nameLabel);
        return;
    }

    if (isStatic)
    {
        auto* knob = new VSliderStatic (parameterMap, customState, id, label);
        controls.add (knob);
        knob->addToParent (*this);
        return;
    }

    const auto parts = juce::StringArray::fromTokens (id, ",", {});
    // "a,b,c" gives three parts and a free/sync slot; an id with fewer parts goes whole to a
    // single knob.
    if (parts.size() < 3)
    {
        auto* knob = makeKnob (processor, id, label);
        controls.add (knob);
        knob->addToParent (*this);
        return;
    }

    addSyncSlot (slot, parts, label);
}

// The free knob goes into controls as the slot's entry; the synced knob and the switch go into
// their own arrays. One entry is added to syncKnobs, syncButtons and syncSlots per call, so
// position n means the same slot in all three.
void EffectView::addSyncSlot (int slot, const juce::StringArray& ids, const juce::String& label)
{
    auto* freeKnob = new VSlider (processor, ids[0], label);
    controls.add (freeKnob);
    freeKnob->addToParent (*this);

    auto* syncKnob = syncKnobs.add (new VSlider (processor, ids[1], label));
    syncKnob->addToParent (*this);

    auto* button = syncButtons.add (new SyncButton());
    addAndMakeVisible (button);

    // The pair follows the button's state, however it got there: JUCE 7 fires
    // onClick for a click and for the attachment's notified state changes (the
    // host, a preset, a state restore) alike.
    const auto follow = [button, freeKnob, syncKnob]
    {
        const bool synced = button->getToggleState();
        if (freeKnob->isVisible() == synced)
            freeKnob->setVisible (! synced);
        if (syncKnob->isVisible() != synced)
            syncKnob->setVisible (synced);
    };
    // Set before the attachment is made, so that a state change the attachment brings already
    // reaches the pair.
    button->onClick = follow;

    if (auto* parameter = parameterMap.getParameter (ids[2]))
        switchAttachments.add (new kelo::ButtonParameterAttachment (*parameter, *button));
    else
        jassertfalse;

    syncSlots.add (slot);
    // A switch that starts off and stays off fires no onClick, and both knobs would remain visible
    // without this call.
    follow();
}

void EffectView::addTailsButton (bool byThirdSlot)
{
    tailsByThirdSlot = byThirdSlot;
    tailsButton = std::make_unique<TailsButton>();
    if (auto* tails = parameterMap.getParameter (ParamIds::Tails))
        tailsAttachment = std::make_unique<kelo::ButtonParameterAttachment> (*tails, *tailsButton);
    // Added hidden; the always-on updater below decides whether it shows, or it is shown outright
    // when there is no "AlwOn" parameter.
    addChildComponent (*tailsButton);

    // Runs at once here on the message thread, so the switch shows exactly
    // while "AlwOn" is 0 from the start.
    if (auto* alwaysOn = parameterMap.getParameter (ParamIds::AlwOn))
    {
        alwaysOnUpdater = std::make_unique<kelo::ParameterAttachment> (*alwaysOn, [this] (float value)
        {
            if (tailsButton != nullptr)
                tailsButton->setVisible (value == 0.0f);
        });
        alwaysOnUpdater->sendInitialUpdate();
    }
    else
        tailsButton->setVisible (true);
}

void EffectView::setBackground (bool dark)
{
    const auto picture = getEffectImage (effectIndex, dark);
    // An invalid picture clears the old one, so paint draws nothing instead of the previous
    // theme's background.
    background = picture.isValid() ? picture.getClippedImage ({ 0, 0, viewWidth, viewHeight }) : juce::Image();
    repaint();
}

//==============================================================================
juce::Rectangle<int> EffectView::getCellBounds (int slotCount, int slot, int part)
{
    // Slot 2 of four, for example, has its knob cell at (46, 240, 84, 84), while slot 2 of three
    // has it at (124, 240, 84, 84).
    const auto* cell = findCell (slotCount, slot);
    if (cell == nullptr)
        return {};

    switch (part)
    {
        case knobCell:   return { cell->knob.x, cell->knob.y, knobSize, knobSize };
        case motionCell: return { cell->motion.x, cell->motion.y, motionSize, motionSize };
        case labelCell:  return { cell->label.x, cell->label.y, labelWidth, labelHeight };
        default:         return {};
    }
}

void EffectView::layoutControls()
{
    const int slots = controls.size();
    for (int slot = 0; slot < slots; ++slot)
        placeControl (slot, getCellBounds (slots, slot, knobCell), getCellBounds (slots, slot, motionCell),
                      getCellBounds (slots, slot, labelCell));
}

// Works from the cells passed in, not from the grid, so the sync and tails switches follow the
// label wherever a caller puts it. A slot out of range yields a null control and is ignored.
void EffectView::placeControl (int slot, juce::Rectangle<int> knob, juce::Rectangle<int> motion, juce::Rectangle<int> label)
{
    auto* control = controls[slot];
    if (control == nullptr)
        return;

    const auto placeKnob = [&] (VSlider& k)
    {
        k.setBounds (knob);
        k.setLabelBounds (label);
        k.setMotionButtonBounds (motion);
    };

    if (auto* choice = dynamic_cast<ChoiceSlider*> (control))
    {
        // A choice knob gets 3 pixels more on each side: a cell of (46, 88, 84, 84) becomes (43,
        // 85, 90, 90).
        choice->setBounds (knob.expanded (3));
        choice->nameLabel.setBounds (label);
    }
    else if (auto* fixed = dynamic_cast<VSliderStatic*> (control))
    {
        fixed->setBounds (knob);
        fixed->setLabelBounds (label);
    }
    else if (auto* k = dynamic_cast<VSlider*> (control))
    {
        placeKnob (*k);
        // Both knobs of the pair share the same cells, so switching between free and synced does
        // not move anything.
        if (auto* sync = getSyncKnob (slot))
            placeKnob (*sync);
        if (auto* button = getSyncButton (slot))
            button->setBounds (leftOfName (label, k->getLabel()));
    }

    // The switch is placed along with its slot, so the third-slot position needs a view that lays
    // out slot 2.
    if (tailsButton != nullptr && slot == (tailsByThirdSlot ? 2 : 0))
        tailsButton->setBounds (besideLabel (label, tailsButtonSize, 50));
}

void EffectView::paint (juce::Graphics& g)
{
    if (background.isValid())
        g.drawImage (background, getLocalBounds().toFloat());
}

void EffectView::resized()
{
    layoutControls();
}

//==============================================================================
VSlider* EffectView::getSyncKnob (int slot) const noexcept
{
    // If slot 2 is the sole free/sync slot, syncSlots holds just 2, indexOf gives 0 and the knob
    // is syncKnobs[0]. An ordinary slot gives -1 and null.
    const auto n = syncSlots.indexOf (slot);
    return n >= 0 ? syncKnobs[n] : nullptr;
}

SyncButton* EffectView::getSyncButton (int slot) const noexcept
{
    const auto n = syncSlots.indexOf (slot);
    return n >= 0 ? syncButtons[n] : nullptr;
}

std::vector<LockControl> EffectView::getLockControls()
{
    std::vector<LockControl> result;
    const int slots = controls.size();
    for (int slot = 0; slot < slots; ++slot)
    {
        LockControl c;
        // A starting value from the grid; the branches below replace it with the label's real
        // bounds, which differ from the grid in views that place their knobs elsewhere.
        c.labelArea = getCellBounds (slots, slot, labelCell);
        auto* control = controls[slot];

        if (auto* choice = dynamic_cast<ChoiceSlider*> (control))
        {
            c.component = choice;
            c.kind = LockControl::Kind::choice;
            c.id = choice->getComponentID();
            c.label = choice->getLabel();
            c.labelArea = choice->nameLabel.getBounds();
        }
        else if (auto* fixed = dynamic_cast<VSliderStatic*> (control))
        {
            c.component = fixed;
            c.kind = LockControl::Kind::staticKnob;
            c.id = fixed->getParamId();
            c.label = fixed->getLabel();
            c.labelArea = fixed->getNameLabel().getBounds();
        }
        else if (auto* knob = dynamic_cast<VSlider*> (control))
        {
            // A free/sync slot offers the knob that shows.
            if (auto* sync = getSyncKnob (slot); sync != nullptr && sync->isVisible())
                knob = sync;
            c.component = knob;
            c.kind = LockControl::Kind::knob;
            c.id = knob->getBaseId();
            c.label = knob->getLabel();
            c.labelArea = knob->captionLabel.getBounds();
            c.motionArea = knob->getMotionButtonArea();
        }
        else
            continue;

        result.push_back (c);
    }
    return result;
}
