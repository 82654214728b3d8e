// The help tour: page order and its buttons, the theme it borrows and gives
// back (also when the editor closes mid-tour), the first-run marker in the
// settings folder (redirected to a temporary one by the test main), and a few
// pixels of what it draws. Renders of every page go to build/test/renders.
#include "ContactSheet.h"
#include "EditorFixture.h"
#include "Source/ui/HelpOverlay.h"
#include "XErrors.h"
#include "support/SpecialFiles.h"

namespace help_overlay_test
{

namespace
{
using Rect = juce::Rectangle<int>;

void clickAt (HelpOverlay& overlay, juce::Point<int> p)
{
    overlay.mouseDown (uitest::mouseEvent (overlay, juce::ModifierKeys::leftButtonModifier, p.toFloat()));
}

void clickIn (HelpOverlay& overlay, Rect area) { clickAt (overlay, area.getCentre()); }

juce::File marker() { return Vandrel2::getSettingsFolder().getChildFile ("quick.kelo"); }

void writeMarker (const juce::String& text)
{
    ASSERT_TRUE (Vandrel2::getSettingsFolder().createDirectory());
    ASSERT_TRUE (marker().replaceWithText (text, false, false, nullptr));
}

using uitest::pumpUntil;

void savePng (const juce::Image& image, const juce::String& name)
{
    ASSERT_TRUE (contactsheet::saveRender (image, name)) << name;
}

/** The darkest brightness within an area of an image. */
float darkest (const juce::Image& image, Rect area)
{
    float lowest = 1.0f;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            lowest = juce::jmin (lowest, image.getPixelAt (x, y).getPerceivedBrightness());
    return lowest;
}
} // namespace

struct HelpOverlayTest : EditorFixture
{
    HelpOverlay& overlay() { return root().helpOverlay; }
    bool showing() { return overlay().isVisible(); }

    /** A new editor on the same processor, as when the host opens the window again. */
    void reopen()
    {
        editor.reset();
        editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
        ASSERT_NE (editor, nullptr);
    }

    /** The editor in a window of its own on the X server, shown (message thread). */
    void putOnScreen()
    {
        uitest::answerXErrors();
        editor->addToDesktop (0);
        editor->setVisible (true);
    }

    juce::Image snapshot() { return root().createComponentSnapshot (root().getLocalBounds(), true, 1.0f); }

    /** Steps the first-run check by hand until the condition holds, the message
        loop left alone (nothing paints meanwhile): the marker is read on the
        module's file thread, so its answer takes a step or more (message thread). */
    template <typename Condition>
    bool checkUntil (Condition&& condition)
    {
        return testwait::eventually ([&] { overlay().timerCallback(); return condition(); });
    }
};

TEST_F (HelpOverlayTest, ArrowsStepThroughTheSevenPagesTheStripSkipsToTheLastAndItsButtonEnds)
{
    open();
    auto& o = overlay();
    EXPECT_FALSE (showing());

    state().setValue ("Help", true);
    ASSERT_TRUE (showing());
    ASSERT_EQ (o.getPage(), 0);

    // Two 11 x 38 arrows in the text box's top-right corner; its bottom 38 pixels skip.
    EXPECT_EQ (o.getBackArea(), Rect (993, 180, 11, 38));
    EXPECT_EQ (o.getNextArea(), Rect (1021, 180, 11, 38));
    EXPECT_EQ (o.getEndArea(), Rect (455, 352, 593, 38));

    // The pointing hand shows over what reacts: not over back on the first page.
    const auto cursorAt = [&o] (juce::Point<int> p)
    {
        o.mouseMove (uitest::mouseEvent (o, {}, p.toFloat()));
        return o.getMouseCursor() == juce::MouseCursor (juce::MouseCursor::PointingHandCursor);
    };
    EXPECT_TRUE (cursorAt (o.getEndArea().getCentre()));
    EXPECT_TRUE (cursorAt (o.getNextArea().getCentre()));
    EXPECT_FALSE (cursorAt (o.getBackArea().getCentre()));
    EXPECT_FALSE (cursorAt ({ 700, 250 }));

    // Back does nothing on the first page, and clicks beside the buttons do nothing anywhere.
    clickIn (o, o.getBackArea());
    EXPECT_EQ (o.getPage(), 0);
    for (const auto p : { juce::Point<int> (200, 300), juce::Point<int> (980, 190), juce::Point<int> (700, 250) })
    {
        clickAt (o, p);
        EXPECT_EQ (o.getPage(), 0) << p.toString();
    }

    struct Step { const char* press; int pageAfter; };
    for (const auto& s : { Step { "next", 1 }, Step { "next", 2 }, Step { "next", 3 }, Step { "back", 2 },
                           Step { "next", 3 }, Step { "next", 4 }, Step { "next", 5 }, Step { "next", 6 } })
    {
        clickIn (o, juce::String (s.press) == "next" ? o.getNextArea() : o.getBackArea());
        EXPECT_EQ (o.getPage(), s.pageAfter) << s.press;
        if (s.pageAfter < HelpOverlay::lastPage)
        {
            // Each page's arrows sit in its own box's corner, 11 x 38 each.
            EXPECT_EQ (o.getNextArea().getX() - o.getBackArea().getX(), 28);
            EXPECT_EQ (o.getBackArea().getWidth(), 11);
            EXPECT_EQ (o.getEndArea().getHeight(), 38);
            EXPECT_EQ (o.getEndArea().getRight(), o.getNextArea().getRight() + 16);
        }
    }

    // The last page has no arrows; only its closing button reacts.
    EXPECT_TRUE (o.getBackArea().isEmpty());
    EXPECT_TRUE (o.getNextArea().isEmpty());
    EXPECT_EQ (o.getEndArea(), Rect (300, 270, 396, 40));
    clickAt (o, { 1406, 30 });
    clickAt (o, { 500, 200 });
    EXPECT_TRUE (showing());
    EXPECT_EQ (o.getPage(), 6);

    clickIn (o, o.getEndArea());
    EXPECT_FALSE (showing());
    EXPECT_FALSE ((bool) state().getValue ("Help"));

    // Every strip of pages 0 to 5 skips to the last page; a new tour starts on the first.
    for (int page = 0; page < HelpOverlay::lastPage; ++page)
    {
        o.showHelp();
        ASSERT_EQ (o.getPage(), 0);
        for (int i = 0; i < page; ++i)
            clickIn (o, o.getNextArea());
        ASSERT_EQ (o.getPage(), page);
        clickIn (o, o.getEndArea());
        EXPECT_EQ (o.getPage(), HelpOverlay::lastPage);
        EXPECT_TRUE (showing());
        clickIn (o, o.getEndArea());
        EXPECT_FALSE (showing());
    }
}

TEST_F (HelpOverlayTest, TheTourShowsInTheLightThemeAndGivesTheThemeBack)
{
    open();
    for (const bool dark : { true, false })
    {
        SCOPED_TRACE (dark ? "dark" : "light");
        state().setValue ("Dark", dark);

        state().setValue ("Help", true);
        EXPECT_FALSE ((bool) state().getValue ("Dark"));

        // "Help" rewritten while the tour shows must not take the light theme for the user's.
        overlay().customStateChanged ("Help", true);
        state().setValue ("Help", false);
        EXPECT_EQ ((bool) state().getValue ("Dark"), dark);
        EXPECT_FALSE (showing());

        // A "false" while no tour shows puts back nothing.
        state().setValue ("Dark", ! dark);
        overlay().customStateChanged ("Help", false);
        EXPECT_EQ ((bool) state().getValue ("Dark"), ! dark);
    }
}

TEST_F (HelpOverlayTest, ClosingTheEditorMidTourGivesTheThemeBackAndTheTourCanShowAgain)
{
    open();
    state().setValue ("Dark", true);
    overlay().showHelp();
    ASSERT_TRUE (showing());
    clickIn (overlay(), overlay().getNextArea());

    editor.reset();
    EXPECT_TRUE ((bool) state().getValue ("Dark"));
    EXPECT_FALSE ((bool) state().getValue ("Help"));

    // The settings menu's way in: writing "Help" starts it in the next editor, on page 0.
    reopen();
    EXPECT_FALSE (showing());
    state().setValue ("Help", true);
    EXPECT_TRUE (showing());
    EXPECT_EQ (overlay().getPage(), 0);
    EXPECT_FALSE ((bool) state().getValue ("Dark"));
    state().setValue ("Help", false);
    EXPECT_TRUE ((bool) state().getValue ("Dark"));

    // A "Help" left true without an editor does not block the entry point.
    editor.reset();
    state().setValue ("Help", true);
    reopen();
    EXPECT_FALSE (showing());
    overlay().showHelp();
    EXPECT_TRUE (showing());
}

TEST_F (HelpOverlayTest, AMarkerHoldingZeroShowsTheTourInTheFirstEditorOnScreenAndMarksItOncePainted)
{
    writeMarker ("0");
    open();
    EXPECT_FALSE (showing()); // the check waits for the root panel's timer
    putOnScreen();

    EXPECT_TRUE (pumpUntil ([this] { return showing(); }));
    EXPECT_EQ (overlay().getPage(), 0);
    EXPECT_TRUE ((bool) state().getValue ("Help"));
    EXPECT_TRUE (pumpUntil ([] { return marker().loadFileAsString() == "1"; }));
    EXPECT_TRUE (pumpUntil ([this] { return ! overlay().isTimerRunning(); }));

    // The next opening checks again and finds the tour shown.
    state().setValue ("Help", false);
    reopen();
    putOnScreen();
    EXPECT_TRUE (overlay().isTimerRunning());
    EXPECT_TRUE (pumpUntil ([this] { return ! overlay().isTimerRunning(); }));
    EXPECT_FALSE (showing());
    EXPECT_EQ (marker().loadFileAsString(), "1");
}

TEST_F (HelpOverlayTest, ANewUsersFirstEditorOnScreenShowsTheTourOnceAndTheNextNone)
{
    // An empty data folder: the first-run install asks for the tour.
    newUser = true;
    open();
    putOnScreen();
    EXPECT_TRUE (pumpUntil ([this] { return showing(); }));
    EXPECT_TRUE (pumpUntil ([] { return marker().loadFileAsString() == "1"; }));

    state().setValue ("Help", false);
    reopen();
    putOnScreen();
    EXPECT_TRUE (pumpUntil ([this] { return ! overlay().isTimerRunning(); }));
    EXPECT_FALSE (showing());
    EXPECT_EQ (marker().loadFileAsString(), "1");
}

TEST_F (HelpOverlayTest, TheCheckWaitsForTheFirstRunFilesThatWriteANewUsersMarker)
{
    // A new user on a slow disk: the module's file thread is still at work on
    // what came before when the first editor is on screen, and has not written
    // the marker that asks for the tour yet.
    processor = std::make_unique<Vandrel> (bareEffect);
    std::atomic<bool> slowDiskAnswers { false };
    kelo::FileWorker::post ([&slowDiskAnswers] { testwait::eventually ([&] { return slowDiskAnswers.load(); }); });
    editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    putOnScreen();

    // A check that read the marker now would find none, and end for good.
    overlay().timerCallback();
    EXPECT_FALSE (showing());
    EXPECT_TRUE (overlay().isTimerRunning());
    EXPECT_FALSE (marker().exists());

    slowDiskAnswers = true;
    EXPECT_TRUE (pumpUntil ([this] { return showing(); }));
    EXPECT_TRUE (pumpUntil ([] { return marker().loadFileAsString() == "1"; }));
}

TEST_F (HelpOverlayTest, AnEditorNobodySeesLeavesTheTourToTheFirstOneOnScreen)
{
    writeMarker ("0");
    // Each check runs while the editor is not to be seen: the marker waits, and so does the check.
    struct Case { const char* name; std::function<void (VandrelEditor&)> place; };
    for (const auto& c : { Case { "never on the desktop", [] (VandrelEditor&) {} },
                           Case { "on the desktop, hidden", [] (VandrelEditor& e) { e.addToDesktop (0); e.setVisible (false); } },
                           Case { "shown, then hidden again", [] (VandrelEditor& e) { e.addToDesktop (0); e.setVisible (true); e.setVisible (false); } } })
    {
        SCOPED_TRACE (c.name);
        open();
        uitest::answerXErrors();
        c.place (*editor);
        overlay().timerCallback();
        EXPECT_FALSE (showing());
        EXPECT_TRUE (overlay().isTimerRunning());
        EXPECT_EQ (marker().loadFileAsString(), "0");
        editor.reset();
        EXPECT_EQ (marker().loadFileAsString(), "0");
    }

    // On screen the check starts the tour, yet the marker turns only once it was painted there:
    // closed before that, the tour is still to come; closed after it, it was seen.
    for (const bool painted : { false, true })
    {
        SCOPED_TRACE (painted ? "painted" : "not painted");
        open();
        putOnScreen();
        EXPECT_TRUE (checkUntil ([this] { return showing(); }));
        EXPECT_EQ (marker().loadFileAsString(), "0");
        if (painted)
            editor->getPeer()->performAnyPendingRepaintsNow();
        editor.reset();
        EXPECT_TRUE (uitest::fileWorkDone());
        EXPECT_EQ (marker().loadFileAsString(), painted ? "1" : "0");
    }
}

TEST_F (HelpOverlayTest, AnyOtherMarkerOrNoneShowsNothingAndIsLeftAsItWas)
{
    open();
    putOnScreen();
    struct Case { const char* name; const char* content; };
    for (const auto& c : { Case { "shown", "1" }, Case { "empty", "" }, Case { "with a line end", "0\n" },
                           Case { "with a space", " 0" }, Case { "two zeros", "00" }, Case { "missing", nullptr } })
    {
        SCOPED_TRACE (c.name);
        marker().deleteFile();
        if (c.content != nullptr)
            writeMarker (c.content);

        overlay().startFirstRunCheck();
        EXPECT_TRUE (checkUntil ([this] { return ! overlay().isTimerRunning(); }));
        EXPECT_FALSE (showing());
        EXPECT_FALSE ((bool) state().getValue ("Help"));
        EXPECT_EQ (marker().existsAsFile(), c.content != nullptr);
        if (c.content != nullptr)
        {
            EXPECT_EQ (marker().loadFileAsString(), juce::String (c.content));
        }
    }

    // Nor is a folder, a FIFO, a device link or a broken link of that name; none is opened.
    for (auto kind : special_files::allKinds())
    {
        special_files::make (kind, marker());
        overlay().startFirstRunCheck();
        EXPECT_TRUE (checkUntil ([this] { return ! overlay().isTimerRunning(); })) << special_files::describe (kind);
        EXPECT_FALSE (showing()) << special_files::describe (kind);
        EXPECT_TRUE (marker().exists() || marker().isSymbolicLink()) << special_files::describe (kind);
        special_files::remove (marker());
    }
}

TEST_F (HelpOverlayTest, PagesVeilTheEditorButLightThePartTheyExplain)
{
    auto& e = open();
    e.setSize (1586, 1020);
    state().setValue ("Dark", false);
    const auto before = snapshot();

    overlay().showHelp();
    const auto first = snapshot();

    const auto brightness = [] (const juce::Image& image, int x, int y) { return image.getPixelAt (x, y).getPerceivedBrightness(); };

    // A card far from the macro knob lies under the veil; the knob's spot does not.
    EXPECT_LT (brightness (first, 1300, 700), brightness (before, 1300, 700) - 0.3f);
    EXPECT_NEAR (brightness (first, 216, 200), brightness (before, 216, 200), 0.03f);
    // The text box is white where no text is: its left margin.
    EXPECT_GT (brightness (first, 463, 300), 0.97f);

    // The back arrow is dimmed on the first page only; the next arrow is drawn in full.
    const auto back = overlay().getBackArea();
    EXPECT_LT (darkest (first, overlay().getNextArea()), 0.1f);
    clickIn (overlay(), overlay().getNextArea());
    const auto second = snapshot();
    EXPECT_GT (darkest (first, back), darkest (second, back) + 0.1f);

    // The last page's closing button is the accent colour beside its text.
    for (int i = 1; i < HelpOverlay::lastPage; ++i)
        clickIn (overlay(), overlay().getNextArea());
    const auto last = snapshot();
    const auto button = last.getPixelAt (310, 290);
    EXPECT_GT (button.getRed(), 200);
    EXPECT_LT (button.getBlue(), 120);
}

TEST_F (HelpOverlayTest, RendersEveryPageFromBothThemes)
{
    auto& e = open();
    for (const bool dark : { false, true })
    {
        e.setSize (1586, 1020);
        state().setValue ("Dark", dark);
        overlay().showHelp();
        for (int page = 0; page < HelpOverlay::numPages; ++page)
        {
            ASSERT_EQ (overlay().getPage(), page);
            const auto image = e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f);
            savePng (image, juce::String ("help-") + (dark ? "from-dark" : "from-light") + "-page-" + juce::String (page + 1) + ".png");
            if (page < HelpOverlay::lastPage)
                clickIn (overlay(), overlay().getNextArea());
        }

        // The first page at the window's default size, as most users first see it.
        if (! dark)
        {
            state().setValue ("Help", false);
            overlay().showHelp();
            e.setSize (1062, 683);
            savePng (e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f), "help-page-1-1062x683.png");
        }
        state().setValue ("Help", false);
        EXPECT_EQ ((bool) state().getValue ("Dark"), dark);
    }
}

} // namespace help_overlay_test
