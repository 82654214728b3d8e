#pragma once

#include "Source/ui/PluginTooltip.h"
#include <JuceHeader.h>
#include <functional>
#include <memory>
#include <set>

/** One item of the effect menu: a picture per state with the item's name
    written over its lower band, chosen on the press. The name is drawn as text
    at the window's scale, never below a size that reads on screen. */
class EffectIcon : public juce::Component,
                   public BubbleObstacle
{
public:
    /** Named, with its light-theme, highlight and dark-theme pictures and its action (message thread). */
    EffectIcon (const juce::String& name, std::unique_ptr<juce::Drawable> light, std::unique_ptr<juce::Drawable> highlight,
                std::unique_ptr<juce::Drawable> dark, std::function<void()> action);

    /** Highlights while enabled (message thread). */
    void mouseEnter (const juce::MouseEvent&) override;
    /** Drops the highlight (message thread). */
    void mouseExit (const juce::MouseEvent&) override;
    /** Calls the action while enabled (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** The highlight picture when hovered or dimmed, else the theme's picture,
        then the name (message thread). */
    void paint (juce::Graphics&) override;
    /** Nothing to lay out (message thread). */
    void resized() override {}

    /** Where the name goes and how tall, in the item's coordinates, on a window
        drawn at the given scale of the design: one or two lines, at least
        minimumTextPixels tall on screen (message thread). */
    juce::Rectangle<float> getNameArea() const;
    float getNameHeight (float windowScale) const;

    /** Enables or disables the icon; a disabled one is drawn dimmed (message thread). */
    void setDimmed (bool dimmed);
    /** Whether the icon is drawn dimmed (message thread). */
    bool isDimmed() const noexcept { return dimmedFlag; }

    const juce::String name;

private:
    std::unique_ptr<juce::Drawable> lightPicture, highlightPicture, darkPicture;
    std::function<void()> action;
    bool hover = false, dimmedFlag = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectIcon)
};

/** The grid of icons: "CLEAR" first, then the effects by name. */
class EffectMenu : public juce::Component
{
public:
    EffectMenu() = default;

    /** Appends an item; every name but "CLEAR" joins the sorted grid order (message thread). */
    void addItem (const juce::String& name, std::unique_ptr<juce::Drawable> light, std::unique_ptr<juce::Drawable> highlight,
                  std::unique_ptr<juce::Drawable> dark, std::function<void()> action);
    /** Enables or disables the item of that index; other indices are ignored (message thread). */
    void setItemEnabled (int itemIndex, bool enabled);

    /** Rows of four cells of 73 x 75 with gaps of 4 (message thread). */
    void resized() override;

    /** The item of an index in adding order, null outside (message thread). */
    EffectIcon* getItem (int itemIndex) const noexcept { return items[itemIndex]; }
    /** The number of items (message thread). */
    int getNumItems() const noexcept { return items.size(); }
    /** The item names in grid order, "CLEAR" first (message thread). */
    juce::StringArray getGridOrder() const;

    static constexpr int cellWidth = 73, cellHeight = 75, gap = 4, columns = 4;

private:
    juce::OwnedArray<EffectIcon> items;
    // Ordered by character codes, case-sensitive: the order of the grid.
    std::set<juce::String> sortedNames;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectMenu)
};

/** The menu panel below a card's header: a vertically scrolling view of the grid. */
class EffectMenuViewport : public juce::Component,
                           public BubbleObstacle
{
public:
    /** The viewport over its own menu (message thread). */
    EffectMenuViewport();

    /** What fills the grid: run once, when the grid is first asked for or the
        panel first shows, so an editor that never opens a menu makes no items (message thread). */
    void setFiller (std::function<void (EffectMenu&)> fill);
    /** Whether the grid has been filled (message thread). */
    bool isFilled() const noexcept { return filler == nullptr; }
    /** Fills the grid on first showing (message thread). */
    void visibilityChanged() override;

    /** The panel's background, bottom corners rounded (message thread). */
    void paint (juce::Graphics&) override;
    /** The viewport below a 7-pixel strip, the menu 643 high inside (message thread). */
    void resized() override;

    /** The grid, filled first if it is not yet (message thread). */
    EffectMenu& getMenu();
    /** The viewport (message thread). */
    juce::Viewport& getViewport() noexcept { return viewport; }

    static constexpr int menuHeight = 643;

private:
    juce::Viewport viewport;
    EffectMenu menu;
    std::function<void (EffectMenu&)> filler;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectMenuViewport)
};
