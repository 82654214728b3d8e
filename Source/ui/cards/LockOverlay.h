#pragma once

#include "EffectCard.h"
#include "LockTargets.h"
#include "RandomRangeComponent.h"
#include "kelo/CustomState.h"
#include "kelo/Updaters.h"
#include <JuceHeader.h>
#include <array>
#include <vector>

/** The random lock mode's veil over the effect area: a badge on every card and
    on every control of the chained effects, green while the randomiser may
    change it and red while it is locked. A press flips a badge and a drag
    paints that state over every badge it crosses, leaving a fading trail; a
    ctrl-press on a card's badge flips the card and its effect's badges. Over
    each knob a RandomRangeComponent edits the knob's random range.

    Threads: message thread, except customStateChanged (any thread). */
class LockOverlay : public juce::Component,
                    public kelo::CustomState::Listener,
                    private juce::Timer
{
public:
    /** Hidden, following "RLock" (message thread). */
    LockOverlay (kelo::CustomState& state, const juce::OwnedArray<EffectCard>& cards);
    /** Leaves every key and ends the lock mode (message thread). */
    ~LockOverlay() override;

    /** Rebuilds the badges, captions and range editors for the current chain (message thread). */
    void rebuild();

    /** "RLock" shows or hides the overlay; a badge's key updates it; from another thread the work is posted (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;
    /** Rebuilds for the new geometry (message thread). */
    void resized() override;
    /** Veil, badges and captions (message thread). */
    void paint (juce::Graphics&) override;
    /** The trail and the hover bubble (message thread). */
    void paintOverChildren (juce::Graphics&) override;
    /** Cursor over badges (message thread). */
    void mouseMove (const juce::MouseEvent&) override;
    /** Flips a badge and starts painting its new state, or with ctrl flips a card (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Paints the drag's state over the badge under the mouse (message thread). */
    void mouseDrag (const juce::MouseEvent&) override;
    /** Ends the drag (message thread). */
    void mouseUp (const juce::MouseEvent&) override;

    struct Item
    {
        juce::StringArray ids;
        juce::Rectangle<int> area;
        bool value = false;
        RandomRangeComponent* rangeEditor = nullptr;
        int slot = -1; // the card whose badge or control this is
    };
    struct Caption
    {
        juce::String text;
        juce::Rectangle<int> area;
    };

    /** The badges in build order, the captions and the range editors (message thread). */
    const std::vector<Item>& getItems() const noexcept { return items; }
    const std::vector<Caption>& getCaptions() const noexcept { return captions; }
    const juce::OwnedArray<RandomRangeComponent>& getRangeEditors() const noexcept { return rangeEditors; }
    /** The index of the badge at a point, -1 for none (message thread). */
    int itemAt (juce::Point<int> p) const noexcept;
    /** The badge the bubble shows, -1 for none (message thread). */
    int getHoveredItem() const noexcept { return hoveredItem; }
    /** One run of the hover check (message thread). */
    void checkHover();

private:
    void timerCallback() override;
    void react (const juce::String& id);
    void writeItem (Item& item, bool value);
    void addControl (const LockControl& control, juce::Component& view, int slot);
    juce::Rectangle<int> toOverlay (const juce::Component& c, juce::Rectangle<int> area) const;

    kelo::CustomState& customState;
    const juce::OwnedArray<EffectCard>& cards;
    std::vector<Item> items;
    std::vector<Caption> captions;
    juce::OwnedArray<RandomRangeComponent> rangeEditors;
    bool dragging = false, dragValue = false;
    const juce::Point<float> noPoint { -1.0f, -1.0f };
    juce::Point<float> mousePosition { -1.0f, -1.0f };
    std::array<juce::Point<float>, 50> trail {};
    int trailIndex = 0;
    std::unique_ptr<kelo::TimerObject> hoverTimer;
    int hoveredItem = -1;

    const juce::Component::SafePointer<LockOverlay> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockOverlay)
};
