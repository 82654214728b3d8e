// The library's worker threads on a disk that answers every look after 20 ms,
// as a network share or a synced cloud folder does: told to stop, each ends at
// its next look for the stop, so its owner waits a file call or two and never
// has a reason to kill it. Runs where the file shim is preloaded (the ctest
// entry vandrel_tests_slow_disk); skipped elsewhere.
#include "LibraryFixture.h"
#include "PresetManager/LibraryCatalogue.h"
#include "PresetManager/StartupTagging.h"
#include "PresetManager/browser/PresetWindowMenu.h"
#include "ui/BrowserTestSupport.h"
#include <dlfcn.h>

namespace slow_disk_test
{

using namespace PresetManager;

namespace
{
/** The shim's controls, found in the process when it was preloaded. */
struct Shim
{
    int (*configure) (const char*, const char*, double) = nullptr;
    long (*calls) (const char*) = nullptr;
    void (*reset) () = nullptr;

    Shim()
    {
        configure = reinterpret_cast<decltype (configure)> (dlsym (RTLD_DEFAULT, "vandrel_file_shim_configure"));
        calls = reinterpret_cast<decltype (calls)> (dlsym (RTLD_DEFAULT, "vandrel_file_shim_calls"));
        reset = reinterpret_cast<decltype (reset)> (dlsym (RTLD_DEFAULT, "vandrel_file_shim_reset_counts"));
    }

    bool isLoaded() const noexcept { return configure != nullptr && calls != nullptr && reset != nullptr; }
};

constexpr double delayMs = 20.0;
/** What may follow the stop: the rest of the step in progress, a tag's write
    or a folder's read (its open and its reads of entries). */
constexpr long taggingCallsAfterTheStop = 6, listingCallsAfterTheStop = 4;
} // namespace

struct SlowDisk : LibraryFixture
{
    Shim shim;

    SlowDisk()
    {
        for (int p = 0; p < 4; ++p)
            for (int i = 0; i < 10; ++i)
                preset ("Pack " + juce::String (p), "Preset " + juce::String (i) + ".kelo");
    }

    ~SlowDisk() override
    {
        if (shim.isLoaded())
            shim.configure (nullptr, nullptr, 0.0);
    }

    /** Slows the fixture's folder; false without the shim. */
    bool slowDown()
    {
        if (! shim.isLoaded())
            return false;
        EXPECT_EQ (shim.configure (root.getFullPathName().toRawUTF8(), "", delayMs), 0);
        shim.reset();
        return true;
    }

    int tagsWritten() const
    {
        return settings.getChildFile ("custom_tags").getNumberOfChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles);
    }
};

TEST_F (SlowDisk, TaggingEndsAtItsNextLookWhenToldToStop)
{
    if (! slowDown())
        GTEST_SKIP() << "needs the file shim preloaded";

    auto pass = std::make_unique<StartupTagging> (library);
    // Under way: the first tag is in place, far from the last.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return tagsWritten() > 0; }, 60000));
    ASSERT_FALSE (pass->isFinished());
    ASSERT_GT (shim.calls ("status"), 0); // the shim slowed it

    shim.reset();
    pass.reset();
    EXPECT_LE (shim.calls ("status"), taggingCallsAfterTheStop);

    shim.configure (nullptr, nullptr, 0.0);
    EXPECT_LT (tagsWritten(), 40); // it stopped, it did not finish
}

TEST_F (SlowDisk, TheListingWorkerEndsAtItsNextLookWhenItsLastHolderGoes)
{
    juce::ScopedJuceInitialiser_GUI gui;
    // A tag file for each preset: each is one more look for the listing.
    for (const auto& f : presets.findChildFiles (juce::File::findFiles, true, "*.kelo"))
        ASSERT_TRUE (library.writeTag (f, "y"));
    if (! slowDown())
        GTEST_SKIP() << "needs the file shim preloaded";

    auto catalogue = LibraryCatalogue::forLibrary (library);
    // Under way: its folders read, the tags being read, far from the last of its 60 or so looks.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return shim.calls ("status") > 30; }, 60000));
    ASSERT_EQ (catalogue->getListing(), nullptr);

    shim.reset();
    catalogue.reset();
    EXPECT_LE (shim.calls ("status"), listingCallsAfterTheStop);
}

TEST_F (SlowDisk, TheBrowserSaysItIsReadingTheLibraryUntilItsListingComes)
{
    juce::ScopedJuceInitialiser_GUI gui;
    if (! slowDown())
        GTEST_SKIP() << "needs the file shim preloaded";

    browsertest::FakeProcessor processor;
    juce::File current;
    PresetWindowMenu window (current, processor, library);
    window.setBounds (0, 0, 1734, 956);
    window.showPacks (library.listPacks());
    auto& menu = window.presetMenu;
    EXPECT_FALSE (window.isListed());
    EXPECT_TRUE (menu.listingNote.isVisible());
    EXPECT_TRUE (menu.presetModel.rows.isEmpty());

    ASSERT_TRUE (uitest::pumpUntil ([&] { return window.isListed(); }, 60000));
    EXPECT_GT (shim.calls ("status"), 0); // the shim slowed it
    EXPECT_FALSE (menu.listingNote.isVisible());
    // The packs asked for before the listing came are shown now.
    EXPECT_EQ (menu.getShownPacks().size(), 4);
    EXPECT_EQ (menu.presetModel.rows.size(), 1 + 4 + 40);
}

} // namespace slow_disk_test
