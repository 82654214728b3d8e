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
    juce::Array<juce::File> files;
    for (int p = 0; p < 20; ++p)
        for (int i = 0; i < 50; ++i)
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

} // namespace startup_tagging_test
