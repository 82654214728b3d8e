// A large library in the editor: opening the editor lists none of its presets
// and writes none of its missing tag files on the message thread (a juce::Thread
// of its own tags them, never over a tag set meanwhile); a worker lists the
// library, the browser fills its rows from that listing when it opens, and
// follows the disk from then on as the worker's watch sees it change.
#include "EditorFixture.h"
#include "PresetManager/PresetLibrary.h"
#include "PresetManager/browser/PresetWindowMenu.h"

namespace large_library_test
{

using PresetManager::PresetLibrary;

namespace
{
constexpr int packs = 20, presetsPerPack = 20;

juce::File presetFile (int pack, int preset)
{
    return Vandrel2::getPresetsFolder().getChildFile ("Pack " + juce::String (pack).paddedLeft ('0', 2))
                                       .getChildFile ("Preset " + juce::String (preset).paddedLeft ('0', 2) + ".kelo");
}
} // namespace

TEST_F (EditorFixture, ALargeLibraryIsListedOnceTheBrowserOpensAndTaggedAwayFromTheMessageThread)
{
    // Every tag the pass writes is flushed to the disk, a tenth of a second or
    // more each on a busy disk: every preset has its own already (orange) but the
    // first and the last, whose tags the pass writes.
    const auto library = PresetLibrary::fromPlatform();
    ASSERT_TRUE (library.getTagsFolder().createDirectory());
    for (int p = 0; p < packs; ++p)
        for (int i = 0; i < presetsPerPack; ++i)
        {
            const auto f = presetFile (p, i);
            f.getParentDirectory().createDirectory();
            ASSERT_TRUE (f.replaceWithText ("<Vandrel2/>"));
            if (f != presetFile (0, 0) && f != presetFile (packs - 1, presetsPerPack - 1))
            {
                ASSERT_TRUE (library.getTagsFolder().getChildFile (PresetLibrary::getTagKey (f)).replaceWithText ("o"));
            }
        }
    ASSERT_TRUE (library.writeTag (presetFile (7, 3), "r"));

    open();
    auto* window = dynamic_cast<PresetManager::PresetWindowMenu*> (&root().presetBrowser);
    ASSERT_NE (window, nullptr);
    const auto& rows = window->presetMenu.presetModel.rows;

    // Open and listed, with every pack shown: no preset row is made yet.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return window->isListed(); }));
    EXPECT_EQ (processor->getSelectedPacks().size(), packs);
    EXPECT_TRUE (rows.isEmpty());

    // The missing tags arrive while the message thread goes on; the red one stays.
    EXPECT_TRUE (uitest::pumpUntil ([&] { return library.readTagText (presetFile (packs - 1, presetsPerPack - 1)) == "g"; }));
    EXPECT_EQ (library.readTagText (presetFile (0, 0)), "g");
    EXPECT_EQ (library.readTagText (presetFile (0, 1)), "o");
    EXPECT_EQ (library.readTagText (presetFile (7, 3)), "r");

    // Opened: the whole library, INIT and a row per pack included.
    root().presetBar.openBrowser();
    EXPECT_EQ (rows.size(), 1 + packs + packs * presetsPerPack);
    window->pollWhileOpen();

    window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    uitest::deliverPostedCalls();
    EXPECT_EQ (rows.size(), 1 + packs + packs * presetsPerPack);

    // Files that come and go while it is open are listed, with their tags, without a poll of the disk.
    const auto late = presetFile (1, 99);
    ASSERT_TRUE (late.replaceWithText ("<Vandrel2/>"));
    ASSERT_TRUE (library.writeTag (late, "y"));
    ASSERT_TRUE (presetFile (2, 0).deleteFile());
    EXPECT_TRUE (uitest::pumpUntil ([&]
    {
        const auto& listing = window->catalogue->getListing();
        return rows.contains (late) && ! rows.contains (presetFile (2, 0)) && listing->getTagText (late) == "y";
    }));
}

} // namespace large_library_test
