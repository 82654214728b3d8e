// What a killed save, tag, image or settings write leaves in the library goes
// once it is a minute old, and nothing else does.
#include "LibraryFixture.h"
#include "PresetManager/WriteLeftovers.h"
#include "kelo/ProductFiles.h"
#include "ui/UiTestSupport.h"

namespace write_leftovers_test
{

using namespace PresetManager;

namespace
{
struct WriteLeftoversFixture : LibraryFixture
{
    juce::File leave (const juce::File& file, int ageSeconds, const juce::String& text = "half a file")
    {
        write (file, text);
        EXPECT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (ageSeconds)));
        return file;
    }

    juce::StringArray relative (const juce::Array<juce::File>& files) const
    {
        juce::StringArray names;
        for (const auto& f : files)
            names.add (f.getRelativePathFrom (root));
        names.sort (false);
        return names;
    }
};
} // namespace

TEST_F (WriteLeftoversFixture, EveryFolderOfOurWritesLosesItsOldLeftoversAndNothingElse)
{
    pack ("Mine");
    const auto tags = settings.getChildFile (Vandrel2::customTagsFolder), custom = settings.getChildFile (Vandrel2::customImagesFolder);
    // A killed write of each kind, in each folder the plug-in writes into.
    const juce::Array<juce::File> leftovers {
        leave (presets.getChildFile ("Mine/.Lead_temp1a2b.kelo"), 120),                    // a save
        leave (presets.getChildFile ("Mine/.Lead_temp9_2.kelo"), 120),                     // one that found its first name taken
        leave (presets.getChildFile ("subeffect/Delay/.Echoes_tempc0ffee.kelo"), 120),     // a single-effect preset
        leave (tags.getChildFile (".Mine Lead_temp3f.kelo"), 120),                         // a tag
        leave (settings.getChildFile ("custom_mpe/.Mine Lead_temp3f.kelo"), 120),          // a marker
        leave (custom.getChildFile (".Mine_tempabc.jpeg"), 120),                           // a pack picture
        leave (settings.getChildFile ("thumbnails/.Mine_tempabc.png"), 120),               // a stock image copy
        leave (settings.getChildFile ("generic/.stock 01_temp7e.png"), 120),
    };
    // Young writes, other kinds of file, names no temporary file has, the user's
    // files of other folders, a folder and a link of a leftover's name.
    const juce::Array<juce::File> kept {
        leave (presets.getChildFile ("Mine/.Lead_temp4d.kelo"), 5),
        leave (presets.getChildFile ("Mine/.Lead_temp1a2b.txt"), 120),
        leave (presets.getChildFile ("Mine/Lead_temp1a2b.kelo"), 120),
        leave (presets.getChildFile ("Mine/.Lead_temp123456789abc.kelo"), 120),
        leave (presets.getChildFile ("Mine/.Lead_temp.kelo"), 120),
        leave (custom.getChildFile (".Mine_tempabc.gif"), 120),
        leave (settings.getChildFile ("thumbnails/.Mine_tempabc.jpg"), 120),
        leave (presets.getChildFile ("Mine/notes/.Lead_temp1a.kelo"), 120),
        leave (root.getChildFile ("elsewhere/.Lead_temp1a.kelo"), 120),
    };
    ASSERT_TRUE (presets.getChildFile ("Mine/.Pad_temp2b.kelo").createDirectory());
    const auto linked = leave (incoming.getChildFile ("linked.kelo"), 120, "the user's");
    ASSERT_TRUE (linked.createSymbolicLink (presets.getChildFile ("Mine/.Pad_temp3c.kelo"), true));

    const auto before = snapshot();
    EXPECT_EQ (WriteLeftovers::removeInFolders (library), leftovers.size());
    auto removed = changes (before, snapshot());
    removed.sort (false);
    EXPECT_EQ (removed, relative (leftovers));
    for (const auto& f : kept)
        EXPECT_TRUE (f.existsAsFile()) << f.getFullPathName();

    EXPECT_EQ (WriteLeftovers::removeInFolders (library), 0);
}

TEST_F (WriteLeftoversFixture, TheBackgroundRemovalRunsOncePerLibraryAndEnds)
{
    const auto first = leave (presets.getChildFile ("Mine/.Lead_temp1a.kelo"), 120);
    WriteLeftovers::removeInFoldersInBackground (library);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return ! first.exists() && ! WriteLeftovers::isRemovingInBackground(); }));

    // Leftovers come from processes that died: later starts in this one leave the folders alone.
    const auto later = leave (presets.getChildFile ("Mine/.Lead_temp2b.kelo"), 120);
    WriteLeftovers::removeInFoldersInBackground (library);
    EXPECT_FALSE (WriteLeftovers::isRemovingInBackground());
    EXPECT_TRUE (later.existsAsFile());
}

} // namespace write_leftovers_test
