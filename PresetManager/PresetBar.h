#pragma once

#include "PresetBrowserLink.h"
#include "PresetButtons.h"
#include "PresetLabels.h"
#include "StartupTagging.h"

namespace PresetManager
{

/** The preset bar at the top of the editor: the current preset's name, the
    previous and next arrows, the save button and the button that opens and
    closes the browser window it owns. It polls the processor's current preset
    every 50 ms, so it shows whatever "Preset" names, whoever changed it; whether
    that preset's file is still there it learns from the library's listing,
    never from the disk.

    The owner adds the bar, and adds the browser window and the five hover labels
    hidden as its own children (the window covers the whole editor).

    Threads: message thread only. */
class PresetManager : public juce::Component,
                      private juce::Timer
{
public:
    /** Starts tagging untagged presets away from the message thread (once per
        process), picks up the current preset and, once the library is listed,
        brings the browser's pack selection in line with the processor's; the
        browser lists the presets when it is first opened (message thread). */
    explicit PresetManager (PresetManagerProcessor& processor);
    /** Drops the look and feel before the children that use it go (message thread). */
    ~PresetManager() override;

    /** Called after the browser was opened by the open or the name button, and after it was closed. */
    std::function<void()> onBrowserOpened, onBrowserClosed;

    PresetManagerProcessor& processor;
    const PresetLibrary library;
    PresetManagerLookAndFeel lookAndFeel;
    /** The preset shown; the browser window reads and writes it too. */
    juce::File currentFile;

    CloseButton2 browserCloseButton;
    IconMenuButton2 browserOpenButton;
    LeftRightButton previousButton { true };
    std::unique_ptr<PresetBrowserLink> presetWindow;
    LeftRightButton nextButton { false };
    juce::TextButton nameButton { "presetNameBtn" };
    SaverButton saveButton;
    juce::PMMouseHoverLabel previousLabel { previousButton }, nextLabel { nextButton }, saveLabel { saveButton },
                            openLabel { browserOpenButton }, closeLabel { browserCloseButton };

    /** The five hover labels, for the owner to add; their bounds are in the owner's coordinates (message thread). */
    std::array<juce::PMMouseHoverLabel*, 5> getHoverLabels() noexcept
    {
        return { &previousLabel, &nextLabel, &saveLabel, &openLabel, &closeLabel };
    }

    /** The name a preset file shows as: its file name without the last extension,
        "INIT" for "00 INIT" (any thread). */
    static juce::String getDisplayName (const juce::File& preset);
    /** What the bar names for a preset: its display name while the library's
        listing holds its file (and before there is a listing), "INIT" for INIT
        with or without a file; nothing for a deleted preset (message thread). */
    static juce::String getNameToShow (const juce::File& preset, const LibraryListing* listing);
    /** A name cut for the bar: over 32 characters, the first 27 and ".." (any thread). */
    static juce::String shortenForBar (const juce::String& name);
    /** The name's font: height 25.2, smaller when the text would not fit the name area (message thread). */
    static juce::Font getNameFont (const juce::String& text);
    static constexpr int nameWidth = 338;

    /** Shows and hides the browser window and the two buttons that open and close it (message thread). */
    void openBrowser();
    void closeBrowser();
    bool isBrowserOpen() const { return presetWindow->isVisible(); }
    /** The name the bar draws now, before shortening; empty while the current
        preset's file is gone (message thread). */
    const juce::String& getShownName() const noexcept { return shownName; }

    /** The frame, the separators and the preset's name (message thread). */
    void paint (juce::Graphics&) override;
    /** Places the buttons in the bar's design coordinates (message thread). */
    void resized() override;

private:
    void timerCallback() override;
    bool choosePreset (const juce::File& file);
    void syncPackSelection();

    juce::String shownName;
    /** The file and the listing shownName was taken from. */
    juce::File checkedFile;
    std::shared_ptr<const LibraryListing> checkedListing;
    /** The process's one tagging pass, shared; last, so it is let go first. */
    std::shared_ptr<StartupTagging> tagging;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

} // namespace PresetManager
