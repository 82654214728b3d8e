#include "HelpOverlay.h"
#include "EditorResources.h"
#include "VandrelLookAndFeel.h"
#include "kelo/FileWorker.h"
#include "kelo/FileWrites.h"
#include "kelo/MessageThreadCall.h"
#include "kelo/TextBytes.h"
#include "kelo/WindowOnScreen.h"
#include "Source/Parameters.h"

namespace
{
/** The seven page pictures, decoded on the first paint of any editor and shared
    by all of them until the module unloads (thread-safe static initialisation). */
const std::array<juce::Image, HelpOverlay::numPages>& pagePictures()
{
    static const auto pictures = []
    {
        std::array<juce::Image, HelpOverlay::numPages> loaded;
        for (int i = 0; i < HelpOverlay::numPages; ++i)
            loaded[(size_t) i] = EditorResources::getHelpPage (i);
        return loaded;
    }();
    return pictures;
}

// Side of the drawn page arrows, in design pixels.
constexpr float arrowSize = 18.0f;

// The last picture's closing button.
const juce::Rectangle<int> closeButtonArea { 300, 270, 396, 40 };

// A marker holds one character; anything much larger is not one and is not read whole.
constexpr juce::int64 maxMarkerBytes = 64;

// How often the first-run check looks whether the editor is on screen yet.
constexpr int firstRunPollMs = 200;

juce::File markerFile()
{
    return Vandrel2::getSettingsFolder().getChildFile (Vandrel2::helpTourFlagFile);
}

/** True when the marker holds "0" (kelo::FileWorker's thread). */
bool markerAsksForTheTour()
{
    // Installers may leave the folder or the marker read-only; the marker must become writable.
    auto folder = Vandrel2::getSettingsFolder();
    if (folder.isDirectory() && ! folder.hasWriteAccess())
        folder.setReadOnly (false);
    auto marker = markerFile();
    if (marker.existsAsFile() && ! marker.hasWriteAccess())
        marker.setReadOnly (false);

    return kelo::readTextFile (marker, maxMarkerBytes) == "0";
}
} // namespace

HelpOverlay::HelpOverlay (kelo::CustomState& state) : customState (state)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    updatePage();
    customState.addListener (this, ParamIds::Help);
}

HelpOverlay::~HelpOverlay()
{
    customState.removeListener (this, {});
    stopTimer();

    // Closed before the next check: a tour that reached the screen was seen.
    if (firstRun == FirstRun::waitingForPaint && paintedOnScreen)
        markTourShown();

    // Closing the editor in the middle of the tour must not leave the light theme
    // behind, nor "Help" true: the next editor could then never start the tour,
    // since writing true again would change nothing.
    if (isVisible())
    {
        customState.setValue (ParamIds::Help, false);
        customState.setValue (ParamIds::Dark, savedDark);
    }
}

void HelpOverlay::showHelp()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if ((bool) customState.getValue (ParamIds::Help))
        react (true); // already true (and so unchanged), yet no tour showing here
    else
        customState.setValue (ParamIds::Help, true);
}

//==============================================================================
void HelpOverlay::customStateChanged (const juce::String& id, const juce::var&)
{
    if (id != ParamIds::Help)
        return;

    kelo::callOnMessageThread<HelpOverlay> (self, [] (HelpOverlay& overlay)
    {
        overlay.react ((bool) overlay.customState.getValue (ParamIds::Help));
    });
}

void HelpOverlay::react (bool show)
{
    // Only a change of what is shown counts: "Help" rewritten while the tour shows
    // must not take the light theme for the user's, and a false while hidden must
    // not put back a theme that was never saved.
    if (show && ! isVisible())
        start();
    else if (! show && isVisible())
        finish();
}

void HelpOverlay::start()
{
    // The pictures are drawn for the light theme; every "Dark" listener follows.
    savedDark = (bool) customState.getValue (ParamIds::Dark);
    customState.setValue (ParamIds::Dark, false);
    page = 0;
    hover = Hover::none;
    updatePage();
    setVisible (true);
}

void HelpOverlay::finish()
{
    setVisible (false);
    customState.setValue (ParamIds::Dark, savedDark);
}

//==============================================================================
void HelpOverlay::goToPage (int newPage)
{
    page = juce::jlimit (0, lastPage, newPage);
    hover = Hover::none;
    updatePage();
    repaint();
}

void HelpOverlay::updatePage()
{
    if (page == lastPage)
    {
        backArea = {};
        nextArea = {};
        endArea = closeButtonArea;
        return;
    }

    // The two arrows share the title row's last 70 pixels; the strip is the box's bottom.
    const auto box = textBoxes[(size_t) page];
    const int a = juce::jmin (box.getWidth(), 70), c = a / 2, r = juce::jmin (box.getHeight(), 38);
    backArea = { box.getRight() - a + 15, box.getY(), juce::jmax (a - c - 24, 0), juce::jmax (r, 0) };
    nextArea = { box.getRight() - c + 8, box.getY(), juce::jmax (c - 24, 0), juce::jmax (r, 0) };
    const int e = juce::jmin (box.getHeight() - r, 38);
    endArea = { box.getX(), box.getBottom() - e, box.getWidth(), e };
}

//==============================================================================
HelpOverlay::Hover HelpOverlay::hoverAt (juce::Point<int> p) const
{
    if (endArea.contains (p))
        return Hover::end;
    if (backArea.contains (p) && page != 0)
        return Hover::back;
    if (nextArea.contains (p) && page != lastPage)
        return Hover::next;
    return Hover::none;
}

juce::Rectangle<int> HelpOverlay::areaOf (Hover h) const
{
    switch (h)
    {
        case Hover::back: return backArea;
        case Hover::next: return nextArea;
        case Hover::end:  return endArea;
        case Hover::none: break;
    }
    return {};
}

void HelpOverlay::setHover (Hover h)
{
    if (h == hover)
        return;

    // Only the areas whose look changes are painted again, not the whole editor below.
    repaint (areaOf (hover));
    hover = h;
    repaint (areaOf (hover));
}

void HelpOverlay::mouseMove (const juce::MouseEvent& e)
{
    const auto h = hoverAt (e.getPosition());
    setMouseCursor (h == Hover::none ? juce::MouseCursor::NormalCursor : juce::MouseCursor::PointingHandCursor);
    setHover (h);
}

void HelpOverlay::mouseExit (const juce::MouseEvent&)
{
    setHover (Hover::none);
}

void HelpOverlay::mouseDown (const juce::MouseEvent& e)
{
    const auto p = e.getPosition();
    if (endArea.contains (p))
    {
        if (page == lastPage)
            customState.setValue (ParamIds::Help, false);
        else
            goToPage (lastPage);
    }
    else if (backArea.contains (p))
    {
        if (page > 0)
            goToPage (page - 1);
    }
    else if (nextArea.contains (p))
    {
        if (page < lastPage)
            goToPage (page + 1);
    }
}

void HelpOverlay::paint (juce::Graphics& g)
{
    // Asked here, not at the next check: a window hidden meanwhile would not have shown this paint.
    if (firstRun == FirstRun::waitingForPaint && ! paintedOnScreen)
        paintedOnScreen = isEditorOnScreen();

    const auto& picture = pagePictures()[(size_t) page];
    if (picture.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageAt (picture, 0, 0);

    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    // The round arrows are drawn a little wider than their narrow click areas, on
    // the same centres: fitted into 11 pixels they would be hard to see at all.
    const auto arrowIn = [] (juce::Rectangle<int> area) { return juce::Rectangle<float> (arrowSize, arrowSize).withCentre (area.toFloat().getCentre()); };
    if (! backArea.isEmpty())
        lf->drawPageArrow (g, arrowIn (backArea), true, page == 0);
    if (! nextArea.isEmpty())
        lf->drawPageArrow (g, arrowIn (nextArea), false, false);

    // A faint shade under the pointer tells the strip and the button are buttons.
    if (hover == Hover::end)
    {
        const auto area = endArea.toFloat();
        juce::Path shape;
        if (page == lastPage)
            shape.addRoundedRectangle (area, 9.0f);
        else
            shape.addRoundedRectangle (area.getX(), area.getY(), area.getWidth(), area.getHeight(), 12.0f, 12.0f,
                                       false, false, true, true);
        g.setColour (juce::Colours::black.withAlpha (0.06f));
        g.fillPath (shape);
    }
}

//==============================================================================
void HelpOverlay::startFirstRunCheck()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    firstRun = FirstRun::waitingForScreen;
    paintedOnScreen = false;
    startTimer (firstRunPollMs);
}

void HelpOverlay::timerCallback()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if (firstRun == FirstRun::done)
    {
        stopTimer();
        return;
    }

    // A host may make an editor only to ask whether there is one, hold it through
    // a session load or embed it in a window it never maps; on a busy machine this
    // timer gets to run meanwhile. Only an editor a person can see counts.
    if (firstRun == FirstRun::waitingForScreen)
    {
        if (! isEditorOnScreen())
            return;

        // Read on the file thread, after the first run's files the editor's
        // creation posted there (a new user's marker among them): on a slow disk
        // the looks at the folder and the marker would hold the host's thread.
        firstRun = FirstRun::waitingForMarker;
        markerAnswer = std::make_shared<std::atomic<int>> (unanswered);
        kelo::FileWorker::post ([answer = markerAnswer] { answer->store (markerAsksForTheTour() ? 1 : 0); });
        return;
    }

    if (firstRun == FirstRun::waitingForMarker)
    {
        const auto answer = markerAnswer->load();
        if (answer == unanswered)
            return;
        markerAnswer.reset();
        if (answer == 0)
        {
            firstRun = FirstRun::done;
            stopTimer();
            return;
        }

        // Set before the tour starts: what runs meanwhile must find this step taken.
        firstRun = FirstRun::waitingForPaint;
        paintedOnScreen = false;
        showHelp();
        repaint();
        return;
    }

    if (paintedOnScreen)
    {
        firstRun = FirstRun::done;
        stopTimer();
        markTourShown();
    }
    else if (! isVisible())
    {
        // Ended before it ever reached the screen: the marker still asks for it.
        firstRun = FirstRun::waitingForScreen;
    }
}

bool HelpOverlay::isEditorOnScreen() const
{
    auto* editorArea = getParentComponent();
    return editorArea != nullptr && kelo::isOnScreen (*editorArea);
}

void HelpOverlay::markTourShown()
{
    // Written beside the marker, then moved over it, on the file thread: a failed
    // write leaves the old content, and the tour simply shows again next time.
    // A check after this one reads the marker there too, so after the write.
    kelo::FileWorker::post ([] { kelo::replaceFileWithText (markerFile(), "1"); });
}
