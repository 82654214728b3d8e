// Saving on a disk that fails (the file-system shim, preloaded by ctest's
// FaultyDisk run), as a user saves: a preset over one that exists through the
// editor's bar and the browser's save prompt, the settings, a single-effect
// preset through its card, a pack exported through its tile. The old file stays byte for byte, no temporary file is left, the
// failure shows, and the shim really failed calls.
#include "CardsFixture.h"
#include "PresetManager/browser/FileChooserSeam.h"
#include "PresetManager/browser/PresetWindowMenu.h"
#include "Source/Parameters.h"
#include "Source/ui/cards/EffectPresetFiles.h"
#include "kelo/Platform.h"
#include "support/FileShimControl.h"

namespace faulty_disk_save_test
{

using namespace PresetManager;

namespace
{
/** True while a thread of this name runs in the process (Linux, as the shim). */
bool isThreadRunning (const juce::String& name)
{
    for (const auto& task : juce::File ("/proc/self/task").findChildFiles (juce::File::findDirectories, false))
        if (task.getChildFile ("comm").loadFileAsString().trim() == name)
            return true;
    return false;
}

/** The editor's start-up tagging pass writes markers and tags, and tags any
    preset it walks by, a save's temporary file too: the faults wait for its
    end so that every temporary file seen is one of the save's. Its first
    marker shows it began (a thread takes its name only once running). */
bool tagged()
{
    const auto marker = Vandrel2::getSettingsFolder().getChildFile (Vandrel2::mpeMarkerFile);
    return uitest::pumpUntil ([&marker] { return marker.existsAsFile() && ! isThreadRunning ("preset tagging"); });
}

/** Each call of a save failing alone, and the rename with a full disk, which
    once turned a 47,557-byte preset into 0 bytes. */
const char* const rulesTable[] = {
    "write=ENOSPC", "write=EIO", "write=ENOSPC@1", "fsync=EIO", "fsync=ENOSPC", "open=ENOSPC", "open=EIO",
    "rename=EIO", "rename=ENOSPC", "rename=EIO,write=ENOSPC", "rename=EIO,write=ENOSPC@1,fsync=EIO",
};

struct FaultyDiskSave : EditorFixture
{
    void SetUp() override
    {
        if (fileshim::find() == nullptr)
            GTEST_SKIP() << "needs the file shim preloaded (ctest runs these cases so)";
    }

    static juce::File dataFolder() { return kelo::platform::getCommonApplicationDataFolder(); }

    static juce::MemoryBlock bytesOf (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return b;
    }

    static FileItemPackPreview* tileFor (ConfirmActionPanel2& chooser, const juce::File& pack)
    {
        for (int row = 0; row < chooser.packTable.getNumRows(); ++row)
            for (int column = 1; column <= 4; ++column)
                if (auto* t = dynamic_cast<FileItemPackPreview*> (chooser.packTable.getCellComponent (column, row)); t != nullptr && t->getFile() == pack)
                    return t;
        return nullptr;
    }
};
} // namespace

TEST_F (FaultyDiskSave, SavingOverAPresetInTheEditorKeepsItAndSaysSo)
{
    // The real effects: a preset of the size users keep, tens of kilobytes.
    open (true);
    ASSERT_TRUE (tagged());
    const auto pack = Vandrel2::getPresetsFolder().getChildFile ("Fresh Pack");
    ASSERT_TRUE (pack.createDirectory());
    const auto alpha = pack.getChildFile ("Alpha.kelo"), beta = pack.getChildFile ("Beta.kelo");
    ASSERT_TRUE (processor->savePreset (alpha.getFullPathName()));
    const auto alphaBytes = bytesOf (alpha);
    ASSERT_GT (alphaBytes.getSize(), (size_t) 16384);

    // What the user means to keep differs from Alpha; Beta holds it and is current.
    state().setValue (ParamIds::isSmoothingOn, true);
    ASSERT_TRUE (processor->savePreset (beta.getFullPathName()));
    ASSERT_TRUE (processor->loadPresetWithFade (beta));
    auto& bar = root().presetBar;
    ASSERT_TRUE (uitest::pumpUntil ([&] { return bar.getShownName() == "Beta"; }));

    auto* window = dynamic_cast<PresetWindowMenu*> (&root().presetBrowser);
    ASSERT_NE (window, nullptr);
    auto& chooser = window->packChooser;
    const auto saveOverAlpha = [&] (const char* rules)
    {
        uitest::click (bar.saveButton);
        EXPECT_TRUE (window->namePrompt.isVisible());
        window->namePrompt.textBox.setText ("Alpha", false);
        uitest::click (window->namePrompt.confirmButton);
        EXPECT_TRUE (chooser.isVisible());
        auto* tile = tileFor (chooser, pack);
        if (tile == nullptr)
            return -1L;
        uitest::press (*tile);
        EXPECT_EQ (chooser.getHeadline(), "are you sure you want to overwrite Alpha?");
        if (rules == nullptr)
        {
            uitest::click (chooser.confirmButton);
            return 0L;
        }
        const fileshim::ScopedFaults faults (dataFolder(), rules);
        EXPECT_TRUE (faults.isConfigured()) << rules;
        uitest::click (chooser.confirmButton);
        return faults.failed();
    };

    for (const auto* rules : rulesTable)
    {
        EXPECT_GT (saveOverAlpha (rules), 0) << rules;
        uitest::deliverPostedCalls();

        // The prompt says so and stays; nothing became current; the old preset is whole.
        EXPECT_TRUE (chooser.isVisible()) << rules;
        EXPECT_EQ (window->saveFlow.getNote(), "the preset could not be saved") << rules;
        EXPECT_EQ (bar.getShownName(), "Beta") << rules;
        EXPECT_EQ (processor->getCurrentPresetFile(), beta) << rules;
        EXPECT_TRUE (bytesOf (alpha) == alphaBytes) << rules << ": " << alpha.getSize() << " bytes";
        EXPECT_EQ (fileshim::temporariesBelow (dataFolder()), juce::StringArray()) << rules;
        uitest::click (chooser.cancelButton);
    }

    // The disk working again: the same steps save, and the bar shows the new preset.
    EXPECT_EQ (saveOverAlpha (nullptr), 0);
    EXPECT_TRUE (uitest::pumpUntil ([&] { return bar.getShownName() == "Alpha"; }));
    EXPECT_FALSE (chooser.isVisible());
    EXPECT_FALSE (bytesOf (alpha) == alphaBytes);
}

TEST_F (FaultyDiskSave, TheSettingsKeepTheirOldFile)
{
    processor = std::make_unique<Vandrel> (bareEffect);
    const auto settingsFile = Vandrel2::getSettingsFolder().getChildFile (Vandrel2::settingsFile);
    ASSERT_TRUE (processor->saveSettings());
    const auto settingsBytes = bytesOf (settingsFile);
    // Other values, so a write that got through would show.
    state().setValue (ParamIds::Dark, true);

    for (const auto* rules : rulesTable)
    {
        // The file goes out in one write: a disk that fills after the first has room for it.
        if (juce::String (rules).contains ("@"))
            continue;
        bool saved = true;
        long failed = 0;
        {
            const fileshim::ScopedFaults faults (dataFolder(), rules);
            saved = processor->saveSettings();
            // The settings menu's make-default entry, which has no way to say it failed.
            state().setValue (ParamIds::MakeDefault, true);
            failed = faults.failed();
        }
        EXPECT_GT (failed, 1) << rules;
        EXPECT_FALSE (saved) << rules;
        EXPECT_TRUE (bytesOf (settingsFile) == settingsBytes) << rules;
        EXPECT_EQ (fileshim::temporariesBelow (dataFolder()), juce::StringArray()) << rules;
        state().setValue (ParamIds::MakeDefault, false);
    }

    EXPECT_TRUE (processor->saveSettings());
    EXPECT_FALSE (bytesOf (settingsFile) == settingsBytes);
}

TEST_F (FaultyDiskSave, AnExportThatFailsSaysWhyAndKeepsTheOlderArchive)
{
    const auto pack = Vandrel2::getPresetsFolder().getChildFile ("Mine");
    ASSERT_TRUE (pack.createDirectory());
    open();
    ASSERT_TRUE (tagged());
    ASSERT_TRUE (processor->savePreset (pack.getChildFile ("Lead.kelo").getFullPathName()));
    const auto exports = dataFolder().getChildFile ("exports");
    ASSERT_TRUE (exports.createDirectory());
    const auto older = exports.getChildFile ("Mine.zkelo");
    ASSERT_TRUE (older.replaceWithText ("an older archive"));
    FileChooserSeam::setChooserForTests ([&] (const FileChooserSeam::Request&) { return juce::Array<juce::File> { exports }; });
    const struct ChooserBack { ~ChooserBack() { FileChooserSeam::setChooserForTests ({}); } } chooserBack;

    uitest::click (root().presetBar.nameButton);
    auto* window = dynamic_cast<PresetWindowMenu*> (&root().presetBrowser);
    ASSERT_NE (window, nullptr);
    auto& menu = window->presetMenu;
    // Listed on the library's worker, while the first run's files are still being written on another.
    ASSERT_TRUE (uitest::pumpUntil ([&] { return menu.packModel.folders.contains (pack); }));
    const auto row = menu.packModel.folders.indexOf (pack);
    menu.packList.scrollToEnsureRowIsOnscreen (row);
    auto* tile = dynamic_cast<FileItemPack*> (menu.packList.getCellComponent (1, row));
    ASSERT_NE (tile, nullptr);

    for (const auto* rules : { "write=ENOSPC", "rename=EIO,write=ENOSPC" })
    {
        long failed = 0;
        {
            const fileshim::ScopedFaults faults (exports, rules);
            uitest::click (tile->menuButton);
            uitest::click (tile->editPanel.buttons[(size_t) EditBtnsPanel::exportButton]);
            failed = faults.failed();
        }
        EXPECT_GT (failed, 0) << rules;
        EXPECT_TRUE (window->exportPrompt.isVisible()) << rules;
        EXPECT_EQ (window->exportPrompt.getRefusal(), "the archive could not be written: the disk is full") << rules;
        EXPECT_EQ (older.loadFileAsString(), "an older archive") << rules;
        EXPECT_TRUE (fileshim::temporariesBelow (exports).isEmpty()) << rules;
        uitest::click (window->exportPrompt.cancelButton);
        EXPECT_FALSE (window->exportPrompt.isVisible()) << rules;
    }

    // Working again: the archive is written and the prompt goes by itself.
    uitest::click (tile->menuButton);
    uitest::click (tile->editPanel.buttons[(size_t) EditBtnsPanel::exportButton]);
    EXPECT_FALSE (window->exportPrompt.isVisible());
    EXPECT_GT (older.getSize(), (juce::int64) 1000);
}

namespace
{
struct FaultyDiskCards : CardsFixture
{
    void SetUp() override
    {
        if (fileshim::find() == nullptr)
            GTEST_SKIP() << "needs the file shim preloaded (ctest runs these cases so)";
    }

    ~FaultyDiskCards() override { EffectCard::failureNoticeForTests = nullptr; }
};
} // namespace

TEST_F (FaultyDiskCards, ASingleEffectPresetKeepsItsOldFileAndTheCardSaysWhy)
{
    openCoded();
    ASSERT_TRUE (tagged());
    state().setValue ("Proc", chain ({ 3, -1, -1, -1, -1, -1, -1 }));
    auto& c = card (0);
    const auto delays = EffectPresetFiles::getFolder (3);
    // The card has the folder made on the module's file thread.
    ASSERT_TRUE (uitest::fileWorkDone());
    ASSERT_TRUE (delays.isDirectory());
    const EffectCard::SaveTarget target { 3, delays, c.getPresetPopup() };
    const auto echoes = delays.getChildFile ("Echoes.kelo");
    ASSERT_EQ (c.saveEffectPreset (echoes, target), EffectCard::SaveResult::written);
    const auto old = FaultyDiskSave::bytesOf (echoes);
    processor->getParameterMap().setValue ("DelGainC", 21.0f);

    juce::StringArray notices;
    EffectCard::failureNoticeForTests = [&notices] (const juce::String& why) { notices.add (why); };
    for (const auto* rules : rulesTable)
    {
        if (juce::String (rules).contains ("@"))
            continue;
        notices.clear();
        EffectCard::SaveResult result {};
        long failed = 0;
        {
            const fileshim::ScopedFaults faults (FaultyDiskSave::dataFolder(), rules);
            result = c.saveEffectPreset (echoes, target);
            failed = faults.failed();
        }
        EXPECT_GT (failed, 0) << rules;
        EXPECT_EQ (result, EffectCard::SaveResult::failed) << rules;
        EXPECT_EQ (notices.size(), 1) << rules;
        EXPECT_TRUE (notices[0].isNotEmpty()) << rules;
        EXPECT_TRUE (FaultyDiskSave::bytesOf (echoes) == old) << rules;
        EXPECT_EQ (fileshim::temporariesBelow (FaultyDiskSave::dataFolder()), juce::StringArray()) << rules;
    }

    EXPECT_EQ (c.saveEffectPreset (echoes, target), EffectCard::SaveResult::written);
    EXPECT_FALSE (FaultyDiskSave::bytesOf (echoes) == old);
}

} // namespace faulty_disk_save_test
