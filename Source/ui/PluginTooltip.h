#pragma once

#include "kelo/TooltipClient.h"
#include <JuceHeader.h>
#include <functional>

/** A component of the editor with a hover text for the editor's tooltip bubble;
    the bubble asks any kelo::TooltipClient, the preset browser's parts too. */
class PluginTooltipClient : public kelo::TooltipClient
{
};

/** A component a bubble must leave uncovered though it is no button, knob,
    label or client: an open menu and its items. */
class BubbleObstacle
{
public:
    virtual ~BubbleObstacle() = default;
};

/** A component that paints texts of its own (a panel's headings) tells the
    bubbles where, so that no bubble is placed over them. */
class PaintedTextSource
{
public:
    virtual ~PaintedTextSource() = default;

    /** The areas of the texts it paints, in its own coordinates (message thread). */
    virtual std::vector<juce::Rectangle<int>> getPaintedTextAreas() const = 0;
};

/** The editor's one tooltip bubble: black with white text, placed below the
    kelo::TooltipClient under the mouse, polled every 50 ms. Only the component
    under the mouse itself is asked (its parents are not searched). The owner
    adds it as a hidden, always-on-top child of the editor's root panel.

    A bubble never covers its own control, nor another control, label, open
    menu or painted text next to it where a free place exists: below the
    control as usual, else above it, to its right or to its left, else the
    free place nearest to those. It is placed again at every poll, so a menu
    that opens under it (a click on its own control) pushes it aside. While
    the mouse drags (a knob, a card on its way to another slot) no bubble shows.
    Message thread only. */
class PluginTooltip : public juce::Component,
                      public juce::Timer
{
public:
    /** Finds the component under the mouse; tests put their own in. */
    using ComponentUnderMouseSource = std::function<juce::Component*()>;

    /** Starts polling at once (message thread). */
    PluginTooltip();
    ~PluginTooltip() override;

    /** Polls again, or stops polling and hides the bubble (message thread). */
    void setActive (bool on);

    /** Replaces the finder of the component under the mouse; an empty function
        restores juce::Desktop's main mouse source (message thread). */
    void setComponentUnderMouseSource (ComponentUnderMouseSource source);

    /** Tells whether the mouse is dragging; tests put their own in. */
    using DraggingSource = std::function<bool()>;
    /** Replaces the drag test; an empty function restores the main mouse source's (message thread). */
    void setDraggingSource (DraggingSource source);

    /** Where a bubble of the given size goes for a target area, inside a parent
        of the given size: the first of the usual place below, above, right and
        left that stays 15 pixels inside the parent and covers neither the
        target nor any of the obstacles; else the free place nearest to the
        usual one within reach of the target; with none free, the one of the
        four that covers the least (any thread). */
    static juce::Rectangle<int> placeBubble (juce::Rectangle<int> target, int width, int height, juce::Point<int> parentSize,
                                             const std::vector<juce::Rectangle<int>>& obstacles, int verticalShift);
    /** What a bubble over the parent must leave uncovered, in the parent's
        coordinates: every showing button, knob, label, client and open menu
        below it (but the target and the bubbles), and the painted texts; for a
        target inside a kelo::TooltipScope, only those of that panel (message thread). */
    static std::vector<juce::Rectangle<int>> findObstacles (juce::Component& parent, const juce::Component* target);

    /** One poll: follows the client under the mouse and its text (message thread). */
    void timerCallback() override;
    /** Draws the bubble (message thread). */
    void paint (juce::Graphics&) override;

    /** The text that the bubble shows (message thread). */
    const juce::String& getText() const { return text; }

    /** The text that keeps the bubble without drawing it. */
    static constexpr const char* silentText = "cappero";

    /** The component under the main mouse source; null when there is no mouse
        source at all, as in a headless session (message thread). */
    static juce::Component* findComponentUnderMainMouse();

private:
    void updateBounds();

    ComponentUnderMouseSource componentUnderMouse;
    DraggingSource dragging;
    // Safe, so a target deleted under the mouse is never asked for its text.
    juce::Component::SafePointer<juce::Component> target;
    juce::String text;
    // What the bubble was last placed for, so an unchanged scene is not searched again.
    juce::Rectangle<int> placedFor;
    int placedShift = 0;
    std::vector<juce::Rectangle<int>> placedAmong;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PluginTooltip)
};
