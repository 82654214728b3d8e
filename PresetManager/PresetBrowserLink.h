#pragma once

#include "LibraryListing.h"
#include "PresetManagerProcessor.h"
#include "kelo/TooltipClient.h"

namespace PresetManager
{

/** What the preset bar needs of its browser window: the window is a child of
    the editor's root panel that the bar shows and hides, whose buttons the
    bar's own buttons press, and whose chosen presets the bar loads. Every
    file it hands back comes from its own listing of the library.

    It covers the editor, so the bubbles of its parts keep only its own
    things uncovered.

    Threads: message thread only. */
class PresetBrowserLink : public juce::Component,
                          public kelo::TooltipScope
{
public:
    ~PresetBrowserLink() override = default;

    /** A preset row was chosen; the bar loads it and makes it current. False when
        it did not load: nothing became current, and the row may be chosen again. */
    std::function<bool (const juce::File&)> onPresetChosen;
    /** A click outside the window's frame, and the menu's own close request: the bar closes the window. */
    std::function<void()> onOutsideClick, onMenuCloseRequest;
    /** The preset list's arrow keys: the bar presses its previous or next button. */
    std::function<void()> onPreviousKey, onNextKey;
    /** A web link the window's buttons open ("More Packs"): the editor hands it to its link opener. */
    std::function<void (const juce::String& address)> onOpenLink;

    /** The window's previous-preset and next-preset actions (message thread). */
    virtual void pressPrevious() = 0;
    virtual void pressNext() = 0;
    /** The window's save button: opens its save prompt (message thread). */
    virtual void pressSave() = 0;
    /** Marks the current preset in the preset list (message thread). */
    virtual void setCurrentFile (const juce::File& file) = 0;
    /** Shows exactly these packs, all of them the library's own, and refreshes the lists (message thread). */
    virtual void showPacks (const juce::Array<juce::File>& packs) = 0;
    /** Scrolls the preset list by the least amount that shows the current preset's row (message thread). */
    virtual void scrollToCurrentPreset() = 0;
    /** One tick of the bar's 50 ms timer while the window shows: the lists follow
        changes on disk and the pack header follows the preset list (message thread). */
    virtual void pollWhileOpen() = 0;
    /** The preset list is filled when the window is first shown or its presets
        are first stepped through, not before: the editor opens without listing
        the library (message thread). */
    virtual void listPresetsWhenShown() = 0;
    /** Runs the action once the library's first listing is there: at once when it
        is, else when a worker has read it (message thread). */
    virtual void whenListed (std::function<void()> action) = 0;
    /** The packs of the library's latest listing, none before the first (message thread). */
    virtual juce::Array<juce::File> getListedPacks() const = 0;
    /** The library's latest listing, which its watch keeps up to date; null
        before the first (message thread). */
    virtual std::shared_ptr<const LibraryListing> getListing() const = 0;
};

/** The browser window the bar owns; currentFile is the bar's, read and written
    by the window too (message thread). */
std::unique_ptr<PresetBrowserLink> makePresetBrowser (juce::File& currentFile, PresetManagerProcessor& processor,
                                                      const PresetLibrary& library);

} // namespace PresetManager
