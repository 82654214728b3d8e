// The settings menu: its rows and what each writes, the timed "Save As
// Default" (which writes the settings file below the tests' data folder),
// the quick-start row, the links and the theme.
#include "EditorFixture.h"
#include "Source/ui/UrlOpener.h"
#include <thread>

namespace settings_widget_test
{

namespace
{
// Every test starts with an open editor and the menu showing, since several of them check whether
// an action closes it.
struct SettingsFixture : EditorFixture
{
    SettingsFixture()
    {
        open();
        menu().setVisible (true);
    }

    SettingsWidget& menu() { return root().settingsMenu; }
    // Finds a row's label by its position in rowNames, so the name has to be spelled exactly as
    // there; indexOf gives -1 for an unknown one.
    ClickableLabel& text (const juce::String& row) { return *menu().rowTexts[SettingsWidget::rowNames().indexOf (row)]; }

    /** The settings a new instance reads from the settings file. */
    SavedSettings savedSettings() { return Vandrel (bareEffect).getSavedSettings(); }

    // A juce::File is only a path, so this neither opens nor creates anything, and the tests ask
    // for its existence separately.
    juce::File settingsFile() { return Vandrel2::getSettingsFolder().getChildFile (Vandrel2::settingsFile); }
};
} // namespace

// The text rows are 24 apart within each of the two groups. A switch row's text starts at 10 and
// is 183 wide, so it ends at 193, exactly where its control begins; a link's is 178 wide and ends
// at 188.
TEST_F (SettingsFixture, RowsSitAtTheirBoundsWithTheirTexts)
{
    using R = juce::Rectangle<int>;
    auto& m = menu();
    const struct { const char* row; juce::Component* control; int textY; R controlBounds; } table[] {
        { "Smoothing", &m.smoothingSwitch, 45, { 193, 51, 16, 16 } },
        { "Fx on at 0%", &m.alwaysOnButton, 69, { 193, 75, 16, 16 } },
        { "Safety Limiter", &m.safetySwitch, 93, { 193, 99, 16, 16 } },
        { "Midi CC", &m.midiCCSwitch, 117, { 193, 123, 16, 16 } },
        { "Midi Learn", &m.midiLearnSwitch, 141, { 193, 147, 16, 16 } },
        { "Hover-Labels", &m.tooltipsSwitch, 165, { 193, 171, 16, 16 } },
        { "Dark Theme", &m.darkSwitch, 189, { 193, 194, 16, 16 } },
        { "Show Quick-Start", &m.helpSwitch, 213, { 193, 218, 16, 16 } },
        { "Save As Default", &m.makeDefaultSwitch, 237, { 193, 242, 16, 16 } },
        { "Get Latest Version", &m.linkButtons[0], 304, { 193, 312, 14, 14 } },
        { "Get Manual", &m.linkButtons[1], 328, { 193, 338, 14, 14 } },
        { "Give Feedback", &m.linkButtons[2], 352, { 193, 362, 14, 14 } },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.row);
        auto& label = text (row.row);
        EXPECT_EQ (label.getText(), juce::String (row.row));
        // The links' texts end 5 before their icons at 193.
        EXPECT_EQ (label.getBounds(), R (10, row.textY, row.textY >= 304 ? 178 : 183, 26));
        EXPECT_EQ (row.control->getBounds(), row.controlBounds);
        EXPECT_TRUE (label.isVisible() && row.control->isVisible());
    }

    // An invisible button covers the quick-start text and takes its clicks. It can do so only
    // while it is in front, and in JUCE a higher child index is nearer the front.
    EXPECT_EQ (m.quickStartCatcher.getBounds(), text ("Show Quick-Start").getBounds());
    EXPECT_EQ (m.quickStartCatcher.getAlpha(), 0.0f);
    EXPECT_GT (m.getIndexOfChildComponent (&m.quickStartCatcher), m.getIndexOfChildComponent (&text ("Show Quick-Start")));
}

// Each row is toggled once by its circle and once by its text, so it ends with the value it began
// with. The rows for the effect at zero, the quick-start and saving do something else and have
// tests of their own.
TEST_F (SettingsFixture, TheSwitchAndTheTextOfARowBothToggleItsKey)
{
    auto& m = menu();
    const struct { const char* row; GenericCircleButton* circle; const char* key; } table[] {
        { "Smoothing", &m.smoothingSwitch, "isSmoothingOn" },
        { "Safety Limiter", &m.safetySwitch, "Safety" },
        { "Midi CC", &m.midiCCSwitch, "MidiCCOnOff" },
        { "Midi Learn", &m.midiLearnSwitch, "MidiLearnOnOff" },
        { "Hover-Labels", &m.tooltipsSwitch, "tooltipsOnOff" },
        { "Dark Theme", &m.darkSwitch, "Dark" },
    };
    for (const auto& row : table)
    {
        SCOPED_TRACE (row.row);
        const auto start = (int) state().getValue (row.key);
        EXPECT_EQ (row.circle->getValue(), start);

        // The press toggles; no click follows the release.
        int clicks = 0;
        row.circle->onClick = [&clicks] { ++clicks; };
        uitest::click (*row.circle);
        EXPECT_EQ (state().getValue (row.key), juce::var (1 - start));
        // Checked apart from the value because juce::var treats 1 and true as equal, so the
        // comparison above would also accept a bool.
        EXPECT_TRUE (state().getValue (row.key).isInt());
        EXPECT_EQ (clicks, 0);
        // The callback refers to clicks, which ends with this pass of the loop, so it must not
        // stay on the button.
        row.circle->onClick = nullptr;

        // A press without a release is enough for a text to act.
        uitest::press (text (row.row));
        EXPECT_EQ (state().getValue (row.key), juce::var (start));
        EXPECT_EQ (row.circle->getValue(), start);
        EXPECT_TRUE (m.isVisible());
    }
}

// This row differs from the other switches in that its value is a host parameter and not a state
// key, so the host can automate it and a change from there has to come back to the switch.
TEST_F (SettingsFixture, TheFxAtZeroRowWritesTheHostParameter)
{
    auto& map = processor->getParameterMap();
    // The expected values below count on the parameter being off at the start.
    ASSERT_EQ (map.getValue ("AlwOn"), 0.0f);

    uitest::press (text ("Fx on at 0%"));
    EXPECT_EQ (map.getValue ("AlwOn"), 1.0f);
    EXPECT_TRUE (menu().alwaysOnButton.getToggleState());

    uitest::click (menu().alwaysOnButton);
    EXPECT_EQ (map.getValue ("AlwOn"), 0.0f);

    // The host's change shows on the switch.
    map.getParameter ("AlwOn")->setValueNotifyingHost (1.0f);
    // A click shows at once, but a change from the host reaches the switch through a posted call.
    uitest::deliverPostedCalls();
    EXPECT_TRUE (menu().alwaysOnButton.getToggleState());
}

// A stored value is shown as an integer whatever its type: true gives 1 and 0.0 gives 0. A number
// other than 0 and 1 is kept, so 2 is shown as 2, and its tooltip is empty because it is neither
// ON nor OFF.
TEST_F (SettingsFixture, CirclesReadBoolsAndOddNumbersAndFollowWritesFromAnyThread)
{
    auto& circle = menu().safetySwitch;
    const struct { juce::var stored; int shown; const char* tooltip; } table[] {
        { true, 1, "ON" }, { false, 0, "OFF" }, { 2, 2, "" }, { 1, 1, "ON" }, { 0.0, 0, "OFF" },
    };
    for (const auto& c : table)
    {
        state().setValue ("Safety", c.stored);
        EXPECT_EQ (circle.getValue(), c.shown) << c.stored.toString();
        EXPECT_EQ (circle.getTooltip(), juce::String (c.tooltip));
    }

    // A value that shows on goes off with one click.
    state().setValue ("Safety", 2);
    // The click does not compute 1 - value, which would store -1 for a stored 2; it writes 0.
    uitest::click (circle);
    EXPECT_EQ (state().getValue ("Safety"), juce::var (0));
    EXPECT_TRUE (menu().makeDefaultSwitch.getTooltip().isEmpty());

    // Joined before the check, so only the posted call is still outstanding when the message
    // thread takes over.
    std::thread host ([this] { state().setValue ("Safety", 1); });
    host.join();
    uitest::deliverPostedCalls();
    EXPECT_EQ (circle.getValue(), 1);
}

// The file is written during the press itself, while putting the key back and closing the panel
// are left to the timer. The first round presses the circle and the second the text, and both must
// do the same.
TEST_F (SettingsFixture, SaveAsDefaultWritesTheSettingsFileOnceAndClosesThePanel)
{
    auto& m = menu();
    uitest::press (text ("Dark Theme"));
    uitest::press (text ("Smoothing"));
    uitest::press (text ("Fx on at 0%"));
    uitest::press (text ("Safety Limiter")); // on by default: now off
    // A file left over from elsewhere would make the existence check after the press meaningless.
    ASSERT_FALSE (settingsFile().exists());

    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE (round);
        m.setVisible (true);
        // The cast gives both branches of the conditional a common type.
        uitest::press (round == 0 ? static_cast<juce::Component&> (m.makeDefaultSwitch) : text ("Save As Default"));
        ASSERT_TRUE (settingsFile().existsAsFile());

        const auto saved = savedSettings();
        EXPECT_TRUE (saved.dark);
        EXPECT_TRUE (saved.smoothingOn);
        EXPECT_TRUE (saved.alwaysOn);
        EXPECT_FALSE (saved.safety);

        // The circle shows on until the timer puts the key back and closes the panel.
        EXPECT_EQ (m.makeDefaultSwitch.getValue(), 1);
        EXPECT_TRUE (m.isVisible());
        // One tick ends the save: the key goes back to false, the circle goes off and the panel
        // closes.
        m.makeDefaultSwitch.timerCallback();
        EXPECT_FALSE ((bool) state().getValue ("MakeDefault"));
        EXPECT_EQ (m.makeDefaultSwitch.getValue(), 0);
        EXPECT_FALSE (m.isVisible());

        // With the key back at false the timer does nothing more.
        m.setVisible (true);
        // The timer keeps running, so a tick without a pending save must leave the panel alone, or
        // it would close whenever a user opened it.
        m.makeDefaultSwitch.timerCallback();
        EXPECT_TRUE (m.isVisible());
        // Removed so that the file found in the second round can only have been written in that
        // round.
        settingsFile().deleteFile();
    }
    EXPECT_TRUE (m.makeDefaultSwitch.isTimerRunning());
    // At 500 ms the circle stays on for up to half a second after a save, which is what the user
    // sees as confirmation.
    EXPECT_EQ (m.makeDefaultSwitch.getTimerInterval(), 500);
}

// The same row behaves in two ways. Its text sets "Help" to 1 and closes the menu, while the
// circle flips the key, from 1 to 0 and back to 1 here, and leaves the menu open.
TEST_F (SettingsFixture, TheQuickStartTextStartsTheTourAndClosesTheCircleOnlyToggles)
{
    auto& m = menu();
    uitest::click (m.quickStartCatcher);
    EXPECT_EQ (state().getValue ("Help"), juce::var (1));
    EXPECT_FALSE (m.isVisible());

    m.setVisible (true);
    uitest::click (m.helpSwitch);
    EXPECT_EQ (state().getValue ("Help"), juce::var (0));
    uitest::click (m.helpSwitch);
    EXPECT_EQ (state().getValue ("Help"), juce::var (1));
    EXPECT_TRUE (m.isVisible());
}

TEST_F (SettingsFixture, LinksOpenTheirPagesFromTheSquareAndFromTheText)
{
    juce::StringArray opened;
    // Replaces the opener for the whole process, so no browser starts. The function only notes
    // each address and reports success.
    UrlOpener::setOpenerForTests ([&opened] (const juce::String& a) { opened.add (a); return true; });

    auto& m = menu();
    // Both loops go through the links in the same order, which the index arithmetic below depends
    // on.
    for (auto& link : m.linkButtons)
        link.onClick();
    for (const auto* row : { "Get Latest Version", "Get Manual", "Give Feedback" })
        uitest::press (text (row));
    // Taken out before the first ASSERT, since a failing one returns at once and would leave an
    // opener that refers to a list no longer there.
    UrlOpener::setOpenerForTests ({});

    ASSERT_EQ (opened.size(), 6);
    const juce::StringArray endings { "/downloads", "/Vandrel+2+Kelo+Audio+Manual.pdf", "/give-feedback" };
    for (int i = 0; i < 6; ++i)
    {
        EXPECT_TRUE (opened[i].startsWith ("https://")) << opened[i];
        // Entries 0 to 2 come from the squares and 3 to 5 from the texts, so i % 3 gives the link:
        // entry 4 is the second text and has to end like the manual.
        EXPECT_TRUE (opened[i].endsWith (endings[i % 3])) << opened[i];
    }
    EXPECT_TRUE (m.isVisible());
}

// Both themes are applied in turn to the same menu, so the second pass also shows that colours
// from the first do not linger.
TEST_F (SettingsFixture, TheDarkThemeRepaintsBackgroundAndTexts)
{
    auto& m = menu();
    for (const bool dark : { true, false })
    {
        SCOPED_TRACE (dark);
        state().setValue ("Dark", dark);
        const auto palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();
        EXPECT_EQ (m.lookAndFeel.palette.isDark, dark);
        EXPECT_EQ (m.linkLookAndFeel.palette.isDark, dark);
        // The links use a look and feel of their own, which is why both palettes have to change
        // with the key.
        EXPECT_EQ (&m.linkButtons[0].getLookAndFeel(), &m.linkLookAndFeel);

        // An empty spot between the heading and the first row, and a text painted in the theme.
        const auto image = m.createComponentSnapshot (m.getLocalBounds(), true, 1.0f);
        EXPECT_EQ (image.getPixelAt (30, 40), palette.colours[5]);
        EXPECT_EQ (text ("Midi CC").findColour (juce::Label::textColourId), palette.colours[4]);
        // The outline is black.
        EXPECT_EQ (image.getPixelAt (100, 2).getBrightness(), 0.0f);
    }
}

// Needs no editor: the circle works on any state. While the key is missing it shows off, and an
// entry added later without a value still counts as off, so the first click writes 1.
TEST (GenericCircleButton, AKeyMissingAtConstructionStartsOffAndTheFirstClickWritesOne)
{
    // Declared before the circle that refers to it, so it is destroyed after it.
    kelo::CustomState state ("STATE");
    GenericCircleButton circle (state, "Later");
    EXPECT_EQ (circle.getValue(), 0);
    EXPECT_EQ (circle.getTooltip(), "OFF");

    state.addEntry ("Later", juce::var());
    uitest::click (circle);
    EXPECT_EQ (state.getValue ("Later"), juce::var (1));
    EXPECT_EQ (circle.getValue(), 1);
}

} // namespace settings_widget_test
