/*
 * Puts a clickable lock badge on each visible card and on the controls its view offers, and keeps
 * badges and stored state in step. Setting the lock key makes react rebuild the badges, show the
 * overlay and start two timers, one sampling the drag trail and one checking the hover. A press or
 * drag writes to customState, and the listener callback comes back through react, which updates
 * the badge and its range editor. Badge areas are kept in overlay coordinates, so a resize also
 * rebuilds. Items hold plain pointers to editors owned by rangeEditors, so both lists must be
 * cleared together.
 */
#include "LockOverlay.h"
#include "LockTargets.h"
#include "Source/Parameters.h"
#include "Source/PluginHelpers.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include "kelo/MessageThreadCall.h"

namespace
{
// Joined with the slot index this gives a card's key, such as "PLock2" for slot 2. The prefix is
// also how mouseDown tells a card badge from a control badge.
const juce::String slotKeyPrefix { "PLock" };
const juce::Colour unlockedTint (0xff9ef664), lockedTint (0xffec6d85);

juce::Rectangle<int> centredSquare (juce::Rectangle<int> area, int side)
{
    return juce::Rectangle<int> (side, side).withCentre (area.getCentre());
}
} // namespace

LockOverlay::LockOverlay (kelo::CustomState& state, const juce::OwnedArray<EffectCard>& c)
    : customState (state), cards (c)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    hoverTimer = std::make_unique<kelo::TimerObject> ([this] { checkHover(); });
    setVisible (false);
    customState.addListener (this, ParamIds::RLock);
}

LockOverlay::~LockOverlay()
{
    // Listening stops before the write below, so ending the lock mode does not call back into an
    // object being destroyed.
    customState.removeListener (this, {});
    // Closing the editor ends the lock mode.
    customState.setValue (ParamIds::RLock, false);
    stopTimer();
    hoverTimer.reset();
    for (auto* editor : rangeEditors)
        removeChildComponent (editor);
}

//==============================================================================
juce::Rectangle<int> LockOverlay::toOverlay (const juce::Component& c, juce::Rectangle<int> area) const
{
    return getLocalArea (&c, area);
}

// The old items are needed to unsubscribe, so that loop must run before they are cleared. The lock
// key's own subscription is left alone.
void LockOverlay::rebuild()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    for (const auto& item : items)
        customState.removeListener (this, item.ids[0]);
    // Items go before the editors are deleted, so no item is left pointing at a dead editor.
    items.clear();
    captions.clear();
    rangeEditors.clear();
    // The old index may point past the new list.
    hoveredItem = -1;

    for (auto* card : cards)
    {
        if (card == nullptr || ! card->isVisible())
            continue;

        const auto key = slotKeyPrefix + juce::String (card->slotIndex);
        // Card coordinates: the badge sits above the card's top edge, from y -30 to -3. A card 227
        // wide gets it at x = 100.
        const juce::Rectangle<int> badge ((card->getWidth() - 27) / 2, -30, 27, 27);
        items.push_back ({ { key }, toOverlay (*card, badge), (bool) customState.getValue (key), nullptr, card->slotIndex });

        auto* view = card->getView();
        // A view that offers no lock controls, or a missing view, leaves the card with its own
        // badge only.
        if (auto* source = dynamic_cast<LockTargetSource*> (view))
            for (const auto& control : source->getLockControls())
                addControl (control, *view, card->slotIndex);
    }

    // Only an item's first id is followed. The further ids of a display are written with it but
    // never update the badge.
    for (const auto& item : items)
        customState.addListener (this, item.ids[0]);
    repaint();
}

void LockOverlay::addControl (const LockControl& control, juce::Component& view, int slot)
{
    using PluginHelpers::PID;
    auto* c = control.component;
    if (c == nullptr || c->getParentComponent() == nullptr)
        return;

    // A component's bounds are relative to its parent, so the conversion starts from the parent
    // and not from the control.
    const auto bounds = toOverlay (*c->getParentComponent(), c->getBounds());
    const auto caption = [&] { captions.push_back ({ control.label, toOverlay (view, control.labelArea) }); };
    // Creates the range editor over the control, visible only while its random flag is on.
    // rangeEditors owns it, and the returned pointer lets react show or hide it with the badge.
    const auto withRange = [&] (const juce::String& base)
    {
        auto* editor = rangeEditors.add (new RandomRangeComponent (customState, base));
        addChildComponent (editor);
        editor->setBounds (bounds);
        editor->setVisible ((bool) customState.getValue (PID (base, ParameterSuffix::Random)));
        return editor;
    };

    switch (control.kind)
    {
        case LockControl::Kind::knob:
        {
            const auto b = control.id;
            auto* editor = withRange (b);
            // A knob gets two badges, one for its value and a smaller one for its motion switch.
            // The editor is tied to the first, so flipping the motion badge leaves the range as it
            // is.
            const auto r = PID (b, ParameterSuffix::Random), rm = PID (b, ParameterSuffix::RandomMotion);
            items.push_back ({ { r }, centredSquare (bounds, 27), (bool) customState.getValue (r), editor, slot });
            const auto motion = toOverlay (*c, control.motionArea).translated (0, -2);
            items.push_back ({ { rm }, centredSquare (motion, 17), (bool) customState.getValue (rm), nullptr, slot });
            caption();
            break;
        }
        case LockControl::Kind::choice:
        case LockControl::Kind::staticKnob:
        {
            const auto r = control.id + "R";
            // Both kinds use the same flag, but a choice has no range to edit.
            auto* editor = control.kind == LockControl::Kind::staticKnob ? withRange (control.id) : nullptr;
            items.push_back ({ { r }, centredSquare (bounds, 27), (bool) customState.getValue (r), editor, slot });
            caption();
            break;
        }
        case LockControl::Kind::display:
        {
            // One badge stands for all the display's ids: it shows the first one's value and
            // writes every one. Without ids there is no badge.
            juce::StringArray ids;
            for (const auto& id : control.displayIds)
                ids.add (id + "R");
            if (! ids.isEmpty())
                items.push_back ({ ids, centredSquare (bounds, 27).translated (0, 10), (bool) customState.getValue (ids[0]), nullptr, slot });
            break;
        }
    }
}

//==============================================================================
void LockOverlay::customStateChanged (const juce::String& id, const juce::var&)
{
    // The id is copied into the call because it may run later, and react reads the value afresh
    // then.
    kelo::callOnMessageThread<LockOverlay> (self, [id] (LockOverlay& overlay) { overlay.react (id); });
}

void LockOverlay::react (const juce::String& id)
{
    const auto value = (bool) customState.getValue (id);
    if (id == ParamIds::RLock)
    {
        if (value)
        {
            rebuild();
            setVisible (true);
            // At one sample every 5 ms, the 50 trail points span about a quarter of a second.
            startTimer (5);
            hoverTimer->startTimer (50);
        }
        else
        {
            setVisible (false);
            stopTimer();
            hoverTimer->stopTimer();
        }
        return;
    }

    for (auto& item : items)
    {
        // Matches control and card badges alike, by first id.
        if (item.ids[0] != id)
            continue;
        item.value = value;
        if (item.rangeEditor != nullptr)
            item.rangeEditor->setVisible (value);
        repaint();
        return;
    }
}

void LockOverlay::resized()
{
    rebuild();
}

//==============================================================================
int LockOverlay::itemAt (juce::Point<int> p) const noexcept
{
    // Where areas overlap, the badge built first wins: a card's badge comes before its controls,
    // and a knob's badge before its motion badge.
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i].area.contains (p))
            return (int) i;
    return -1;
}

void LockOverlay::writeItem (Item& item, bool value)
{
    // Set before the writes, so the next drag event already sees the new value and does not write
    // again. The reference must not be used once writing has begun.
    item.value = value;
    // Copied: a write may reach listeners that rebuild the list.
    const auto ids = item.ids;
    for (const auto& id : ids)
        customState.setValue (id, value);
}

void LockOverlay::mouseMove (const juce::MouseEvent& e)
{
    // Only stored here; checkHover reads it on its own timer to choose the bubble's badge.
    mousePosition = e.position;
    setMouseCursor (itemAt (e.getPosition()) >= 0 ? juce::MouseCursor::PointingHandCursor : juce::MouseCursor::NormalCursor);
}

void LockOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto index = itemAt (e.getPosition());
    if (index < 0)
        return;

    // This is the command key on macOS and ctrl elsewhere. On a control's badge it does nothing.
    if (e.mods.isCommandDown())
    {
        const auto item = items[(size_t) index];
        if (! item.ids[0].startsWith (slotKeyPrefix))
            return;

        // The card and the badges built from its own view: an effect's ids do not
        // all start with its short code, and some codes start other effects' ids.
        const auto v = ! item.value;
        customState.setValue (item.ids[0], v);
        // All badges of the slot take the card's new value instead of being flipped one by one: a
        // locked card with some controls unlocked ends up fully unlocked. Looping over a copy
        // keeps the iteration valid if a write causes a rebuild.
        const auto snapshot = items;
        for (const auto& other : snapshot)
            if (other.slot == item.slot && ! other.ids[0].startsWith (slotKeyPrefix))
                for (const auto& id : other.ids)
                    customState.setValue (id, v);
        return;
    }

    dragging = true;
    // The drag's state is fixed at the press as the opposite of the pressed badge. The direct
    // mouseDrag call then flips that badge by the same path as the ones crossed later.
    dragValue = ! items[(size_t) index].value;
    mouseDrag (e);
}

void LockOverlay::mouseDrag (const juce::MouseEvent& e)
{
    if (! dragging)
        return;

    const auto index = itemAt (e.getPosition());
    // A badge already in the drag's state is skipped, so resting on it or crossing it again writes
    // nothing.
    if (index >= 0 && items[(size_t) index].value != dragValue)
        writeItem (items[(size_t) index], dragValue);
    mousePosition = e.position;
}

void LockOverlay::mouseUp (const juce::MouseEvent&)
{
    dragging = false;
}

void LockOverlay::timerCallback()
{
    // A ring buffer: outside a drag it takes in noPoint, so an ended trail drains away. After the
    // step, trailIndex is the oldest entry.
    trail[(size_t) trailIndex] = dragging ? mousePosition : noPoint;
    trailIndex = (trailIndex + 1) % (int) trail.size();
    repaint();
}

void LockOverlay::checkHover()
{
    const auto index = itemAt (mousePosition.roundToInt());
    if (index == hoveredItem && index >= 0)
        return;
    hoveredItem = index;
    repaint();
}

//==============================================================================
void LockOverlay::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    g.fillAll (juce::Colour (0xbf000000));

    for (const auto& item : items)
    {
        const auto area = item.area.toFloat();
        // True means unlocked. The red badge is drawn inset by a tenth of its width on each side,
        // so 27 becomes 21.6; the half-size limits keep a tiny area from turning inside out.
        if (item.value)
            VandrelLookAndFeel::drawTinted (g, lf->getIcon (VandrelLookAndFeel::Icon::lockBadgeGreen), area, juce::Colours::white, unlockedTint);
        else
            VandrelLookAndFeel::drawTinted (g, lf->getIcon (VandrelLookAndFeel::Icon::lockBadgeRed),
                                            area.reduced (juce::jmin (area.getWidth() * 0.1f, area.getWidth() / 2.0f),
                                                          juce::jmin (area.getWidth() * 0.1f, area.getHeight() / 2.0f)),
                                            juce::Colours::white, lockedTint);
    }

    g.setColour (lf->colour (10));
    for (const auto& caption : captions)
    {
        // The caption's area height sets the text size; the lower limit keeps the font height
        // above zero for an empty area.
        g.setFont (getRegularFont().withHeight (juce::jlimit (0.1f, 10000.0f, (float) caption.area.getHeight())));
        g.drawText (caption.text, caption.area, juce::Justification::centred, false);
    }
}

void LockOverlay::paintOverChildren (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    // Must equal the trail's size. Stopping at n - 1 pairs avoids joining the oldest point to the
    // newest.
    constexpr int n = 50;
    for (int i = 1; i < n; ++i)
    {
        // Adding n keeps the index from going negative: with trailIndex 0 and i = 1, the points
        // are 49 and 48.
        const auto newer = trail[(size_t) ((trailIndex - i + n) % n)];
        const auto older = trail[(size_t) ((trailIndex - i + n - 1) % n)];
        if (newer == noPoint || older == noPoint)
            continue;
        // Fades with age, from 250 for the newest segment to 5 for the oldest.
        const auto alpha = juce::jlimit (0, 255, juce::roundToInt (255.0 * (1.0 - i / (double) n)));
        g.setColour (lf->colour (16).withAlpha ((juce::uint8) alpha));
        g.drawLine ({ newer, older }, 3.0f);
    }

    // Bounds-checked: the list may have been rebuilt since the last hover check.
    if (! juce::isPositiveAndBelow (hoveredItem, (int) items.size()))
        return;

    const auto& item = items[(size_t) hoveredItem];
    const auto a = item.area;
    // Centres a 94 by 24 bubble 30 pixels below the badge's centre. A 27-pixel badge at (100, 50)
    // puts it at (67, 81), just under the badge's bottom edge at 77.
    const auto bx = a.getX() + (a.getWidth() - 94) / 2, by = a.getY() + (a.getHeight() - 24) / 2 + 30;
    g.setColour (lf->colour (22));
    g.fillRoundedRectangle (juce::Rectangle<float> ((float) bx + 2.0f, (float) by + 2.0f, 90.0f, 20.0f), 4.0f);
    g.setColour (lf->colour (10));
    g.setFont (getRegularFont().withHeight (22.0f));
    g.drawText ((bool) customState.getValue (item.ids[0]) ? "unlocked" : "locked", juce::Rectangle<int> (bx, by, 94, 24),
                juce::Justification::centred, false);
}
