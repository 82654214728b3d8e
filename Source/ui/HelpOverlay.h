#pragma once

#include "kelo/CustomState.h"
#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <memory>

/** The first-run help tour: seven full-size pages laid over the whole editor,
    each a picture that veils the editor, points at one part of it and explains
    it in a white text box. Page arrows in the box's top-right corner step
    through the tour, the box's bottom strip skips to the last page, and the
    last page's button ends the tour.

    The tour shows while custom state "Help" is true. Its pictures are drawn
    for the light theme, so it switches "Dark" off while it shows and puts the
    theme back when it ends, also when the editor closes in the middle of it.
    Once per editor, a check the root panel starts looks at the marker file
    "quick.kelo" in the settings folder as soon as the editor is on screen: "0"
    starts the tour, and becomes "1" once the tour has been painted on screen.
    The marker is read and written on the module's file thread
    (kelo::FileWorker), after the first run's files that write a new user's.
    Hosts make editors that nobody sees (a view made only to ask whether there
    is one, one held through a session load, a window never mapped): those
    leave the marker alone, so the first editor a person sees shows the tour.

    Threads: message thread, except customStateChanged, which carries its work there. */
class HelpOverlay : public juce::Component,
                    public kelo::CustomState::Listener,
                    public juce::Timer
{
public:
    static constexpr int numPages = 7;
    static constexpr int lastPage = numPages - 1;

    /** Listens to "Help"; starts hidden, reads nothing and starts no timer (message thread). */
    explicit HelpOverlay (kelo::CustomState&);
    /** Leaves every key; a tour still showing ends, so "Dark" gets its value back
        and "Help" can start the tour again in the next editor (message thread). */
    ~HelpOverlay() override;

    /** Starts the tour from its first page: what the settings menu's "Show
        Quick-Start" and the header's help button call (message thread). */
    void showHelp();

    /** The pointing hand over the areas that react (message thread). */
    void mouseMove (const juce::MouseEvent&) override;
    /** Forgets the hovered area (message thread). */
    void mouseExit (const juce::MouseEvent&) override;
    /** Page arrows, the skip strip and the closing button; every other click is swallowed (message thread). */
    void mouseDown (const juce::MouseEvent&) override;
    /** The current page's picture, then the page arrows (message thread). */
    void paint (juce::Graphics&) override;

    /** Shows or ends the tour on "Help"; posted to the message thread when written elsewhere (any thread). */
    void customStateChanged (const juce::String& id, const juce::var& value) override;

    /** Starts the first-run check: every 200 ms until the editor is on screen,
        then the marker is read once on the file thread and its answer awaited
        at the same pace; a tour it starts is marked as shown once it has been
        painted on screen (message thread). */
    void startFirstRunCheck();
    /** One step of the first-run check; the timer stops once it is done (message thread). */
    void timerCallback() override;

    /** The page shown, 0 to 6 (message thread). */
    int getPage() const noexcept { return page; }
    /** The back arrow's click area in design pixels; empty on the last page (message thread). */
    juce::Rectangle<int> getBackArea() const noexcept { return backArea; }
    /** The next arrow's click area in design pixels; empty on the last page (message thread). */
    juce::Rectangle<int> getNextArea() const noexcept { return nextArea; }
    /** The skip strip of pages 0 to 5, the closing button of the last page (message thread). */
    juce::Rectangle<int> getEndArea() const noexcept { return endArea; }

private:
    enum class Hover { none, back, next, end };

    enum class FirstRun { done, waitingForScreen, waitingForMarker, waitingForPaint };

    bool isEditorOnScreen() const;
    void markTourShown();
    void react (bool show);
    void start();
    void finish();
    void goToPage (int newPage);
    void updatePage();
    Hover hoverAt (juce::Point<int>) const;
    void setHover (Hover);
    juce::Rectangle<int> areaOf (Hover) const;

    kelo::CustomState& customState;
    int page = 0;
    bool savedDark = false;
    // The text box of pages 0 to 5; the last page's picture has its own layout.
    const std::array<juce::Rectangle<int>, lastPage> textBoxes { {
        { 455, 180, 593, 210 },
        { 455, 165, 593, 210 },
        { 840, 180, 593, 210 },
        { 574, 200, 730, 210 },
        { 805, 274, 593, 210 },
        { 840, 14, 593, 210 },
    } };
    juce::Rectangle<int> backArea, nextArea, endArea;
    Hover hover = Hover::none;
    FirstRun firstRun = FirstRun::done;
    // Set by the first paint of the tour while the editor is on screen.
    bool paintedOnScreen = false;
    // The marker's answer from the file thread: 1 asks for the tour, 0 does not.
    static constexpr int unanswered = -1;
    std::shared_ptr<std::atomic<int>> markerAnswer;

    // Made here on the message thread: copies of it may be taken on any thread.
    const juce::Component::SafePointer<HelpOverlay> self { this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HelpOverlay)
};
