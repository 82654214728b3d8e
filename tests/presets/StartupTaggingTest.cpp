// The start-up tagging pass away from the message thread, on a juce::Thread of
// its own: it ends early when told to, a later pass finishes the work, and a
// tag written meanwhile by anyone else is never replaced.
#include "LibraryFixture.h"
#include "PresetManager/StartupTagging.h"
#include "support/Eventually.h"

namespace startup_tagging_test
{

using namespace PresetManager;

namespace
{
/** Waits until the condition holds; false after a generous bound. */
bool waitFor (const std::function<bool()>& condition)
{
    return testwait::eventually (condition);
}
} // namespace

TEST_F (LibraryFixture, ATagFileIsOnlyEverWrittenWhereNoneIs)
{
    const auto tag = settings.getChildFile ("custom_tags/Pads A.kelo");
    EXPECT_TRUE (library.writeSideFileIfAbsent (tag, "g"));
    EXPECT_EQ (tag.loadFileAsString(), "g");
    ASSERT_TRUE (library.writeTag (preset ("Pads", "A.kelo"), "r"));
    EXPECT_FALSE (library.writeSideFileIfAbsent (tag, "g"));
    EXPECT_EQ (tag.loadFileAsString(), "r");
    // Nothing is left beside it, and nothing is written outside the settings folder.
    EXPECT_EQ (tag.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no).size(), 1);
    EXPECT_FALSE (library.writeSideFileIfAbsent (incoming.getChildFile ("x"), "g"));
}

TEST_F (LibraryFixture, TheTaggingThreadStopsWhenToldAndALaterPassFinishes)
{
    // Each tag is flushed to the disk, and a busy disk takes a tenth of a second
    // or more for each flush: a small library shows the same as a large one.
    juce::Array<juce::File> files;
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < 4; ++i)
            files.add (preset ("Pack " + juce::String (p), "Preset " + juce::String (i) + ".kelo"));
    ASSERT_TRUE (library.writeTag (files[3], "r"));

    // Stopped at once: it returns, whatever is left undone.
    {
        const StartupTagging stopped (library);
    }

    const StartupTagging pass (library);
    ASSERT_TRUE (waitFor ([&] { return pass.isFinished(); }));
    for (const auto& f : files)
        EXPECT_TRUE (tagFile (f).existsAsFile()) << f.getFileName();
    EXPECT_EQ (library.readTagText (files[3]), "r");
    EXPECT_EQ (library.readTagText (files[4]), "g");
}

TEST_F (LibraryFixture, AHiddenFileBesideThePresetsGetsNoTag)
{
    // A save in progress (or one a killed host left) lies beside the presets
    // under a hidden temporary name: a tag for it would outlive it for good.
    const auto shown = preset ("Delay", "Echoes.kelo");
    const auto temporary = shown.getSiblingFile (".Echoes_temp4c3a134c.kelo");
    ASSERT_TRUE (temporary.replaceWithText ("<x/>"));
    ASSERT_TRUE (shown.getSiblingFile (".hidden").getChildFile ("Inside.kelo").create());

    const StartupTagging pass (library);
    ASSERT_TRUE (waitFor ([&] { return pass.isFinished(); }));
    EXPECT_TRUE (tagFile (shown).existsAsFile());
    EXPECT_FALSE (tagFile (temporary).existsAsFile());
    const auto tags = settings.getChildFile ("custom_tags").findChildFiles (juce::File::findFiles, false, "*", juce::File::FollowSymlinks::no);
    EXPECT_EQ (tags.size(), 1);
}

TEST_F (LibraryFixture, ATagWrittenWhileThePassRunsIsNeverWrittenOver)
{
    juce::Array<juce::File> files;
    for (int i = 0; i < 10; ++i)
        files.add (preset ("Pads", "Preset " + juce::String (i) + ".kelo"));

    // Written at the pass's first look for the stop, once it knows which tags
    // there were: every one of them comes after that, as a user's colour would.
    bool written = false;
    library.runStartupTagging ([&]
    {
        if (! std::exchange (written, true))
        {
            for (const auto& f : files)
                EXPECT_TRUE (library.writeTag (f, "r"));
        }
        return false;
    });
    ASSERT_TRUE (written);
    for (const auto& f : files)
        EXPECT_EQ (library.readTagText (f), "r") << f.getFileName();
}

TEST_F (LibraryFixture, OnePassPerProcessForEveryInstanceAndEditor)
{
    juce::ScopedJuceInitialiser_GUI gui;
    const auto a = preset ("Pads", "A.kelo");
    const auto passOf = [&]
    {
        auto pass = StartupTagging::forLibrary (library);
        EXPECT_TRUE (waitFor ([&] { return pass->isFinished(); }));
        return pass;
    };

    // Two editors at once share one pass.
    {
        auto first = StartupTagging::forLibrary (library), second = StartupTagging::forLibrary (library);
        EXPECT_EQ (first, second);
        ASSERT_TRUE (waitFor ([&] { return first->isFinished(); }));
    }
    EXPECT_EQ (library.readTagText (a), "g");

    // Walked whole: a later editor walks nothing, so a tag gone since stays gone.
    ASSERT_TRUE (tagFile (a).deleteFile());
    passOf();
    EXPECT_FALSE (tagFile (a).exists());

    // A library made anew in its place is walked: it is another library.
    ASSERT_TRUE (presets.deleteRecursively());
    preset ("Pads", "A.kelo");
    passOf();
    EXPECT_EQ (library.readTagText (a), "g");
}

} // namespace startup_tagging_test
