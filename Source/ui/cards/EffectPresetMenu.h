#pragma once

#include "Source/ui/PluginTooltip.h"
#include <JuceHeader.h>
#include <functional>

/** The single-effect preset list: a "Default" row, then the effect's files. */
class EffectPresetMenu : public juce::Component
{
public:
    /** The list of one folder; choosing a row calls select (an empty File for "Default") (message thread). */
    EffectPresetMenu (const juce::File& folder, std::function<void (const juce::File&)> select);

    /** Re-reads the folder (message thread). */
    void refresh();

    /** Hovers the row under the mouse (message thread). */
    void mouseMove (const juce::MouseEvent&) override;
    /** No row hovered (message thread). */
    void mouseExit (const juce::MouseEvent&) override;
    /** Chooses the hovered row on the press (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Rows of 36 with gaps of 5 (message thread). */
    void paint (juce::Graphics&) override;
    /** Nothing to lay out (message thread). */
    void resized() override {}

    /** The files listed (message thread). */
    const juce::Array<juce::File>& getFiles() const noexcept { return files; }
    /** The row under y, -1 for none (message thread). */
    int rowAt (int y) const noexcept;
    /** The label of row i: "Default" or the file's name without extension (message thread). */
    juce::String rowLabel (int row) const;

    const juce::File folder;
    static constexpr int rowHeight = 36, rowGap = 5;

private:
    void setHoveredRow (int row);

    std::function<void (const juce::File&)> select;
    juce::Array<juce::File> files;
    int hoveredRow = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectPresetMenu)
};

/** The popup over a card's view area: the list, and a strip with "Close" and "Save". */
class EffectPresetMenuViewport : public juce::Component,
                                 public BubbleObstacle
{
public:
    /** The popup of one folder with the list's select action and the strip's two actions (message thread). */
    EffectPresetMenuViewport (const juce::File& folder, std::function<void (const juce::File&)> select,
                              std::function<void()> save, std::function<void()> close);

    /** Hovers "Save" or "Close" (message thread). */
    void mouseMove (const juce::MouseEvent&) override;
    /** Drops the hover (message thread). */
    void mouseExit (const juce::MouseEvent&) override;
    /** Calls the hovered strip action (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** Shown: the list re-reads its folder (message thread). */
    void visibilityChanged() override;
    /** Background, strip and texts (message thread). */
    void paint (juce::Graphics&) override;
    /** Viewport above the 41-pixel strip (message thread). */
    void resized() override;

    /** The list (message thread). */
    EffectPresetMenu& getList() noexcept { return list; }
    /** The viewport (message thread). */
    juce::Viewport& getViewport() noexcept { return viewport; }
    /** The strip's areas (message thread). */
    juce::Rectangle<int> getSaveArea() const noexcept  { return saveArea; }
    juce::Rectangle<int> getCloseArea() const noexcept { return closeArea; }

private:
    juce::Viewport viewport;
    EffectPresetMenu list;
    std::function<void()> saveAction, closeAction;
    bool saveHovered = false, closeHovered = false;
    juce::Rectangle<int> saveArea, closeArea, separator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectPresetMenuViewport)
};
