// A large library in the editor: opening the editor lists none of its presets
// and writes none of its missing tag files on the message thread (a juce::Thread
// of its own tags them, never over a tag set meanwhile); the browser lists the
// library once when it opens, not again for its first paint, and follows the
// disk from then on.
#include "EditorFixture.h"
#include "PresetManager/PresetLibrary.h"
#include "PresetManager/browser/PresetWindowMenu.h"
#include <filesystem>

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
    for (int p = 0; p < packs; ++p)
        for (int i = 0; i < presetsPerPack; ++i)
        {
            const auto f = presetFile (p, i);
            f.getParentDirectory().createDirectory();
            ASSERT_TRUE (f.replaceWithText ("<Vandrel2/>"));
        }
    const auto library = PresetLibrary::fromPlatform();
    ASSERT_TRUE (library.writeTag (presetFile (7, 3), "r"));

    open();
    auto* window = dynamic_cast<PresetManager::PresetWindowMenu*> (&root().presetBrowser);
    ASSERT_NE (window, nullptr);
    const auto& rows = window->presetMenu.presetModel.rows;

    // Open, with every pack shown: no preset is listed yet.
    EXPECT_EQ (processor->getSelectedPacks().size(), packs);
    EXPECT_TRUE (rows.isEmpty());

    // The missing tags arrive while the message thread goes on; the red one stays.
    EXPECT_TRUE (uitest::pumpUntil ([&] { return library.readTagText (presetFile (packs - 1, presetsPerPack - 1)) == "g"; }));
    EXPECT_EQ (library.readTagText (presetFile (0, 0)), "g");
    EXPECT_EQ (library.readTagText (presetFile (7, 3)), "r");

    // Opened: the whole library, INIT and a row per pack included.
    root().presetBar.openBrowser();
    EXPECT_EQ (rows.size(), 1 + packs + packs * presetsPerPack);
    window->pollWhileOpen();

    // Its first paint lists nothing again. A file slipped in behind the browser's
    // watch (its pack's time set back) would show if it did.
    const auto unseen = presetFile (0, 98);
    const auto folder = std::filesystem::u8path (unseen.getParentDirectory().getFullPathName().toStdString());
    const auto time = std::filesystem::last_write_time (folder);
    ASSERT_TRUE (unseen.replaceWithText ("<Vandrel2/>"));
    std::filesystem::last_write_time (folder, time);
    window->createComponentSnapshot (window->getLocalBounds(), true, 1.0f);
    uitest::deliverPostedCalls();
    EXPECT_FALSE (rows.contains (unseen));

    // A change the watch sees is listed at the bar's next tick.
    const auto late = presetFile (1, 99);
    ASSERT_TRUE (late.replaceWithText ("<Vandrel2/>"));
    EXPECT_TRUE (uitest::pumpUntil ([&] { return rows.contains (late); }));
    EXPECT_TRUE (rows.contains (unseen));
}

} // namespace large_library_test
