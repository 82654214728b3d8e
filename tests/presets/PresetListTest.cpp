/*
 * Checks the rows a preset list shows and what is done with them: searching, filtering by tag,
 * stepping, random choice, deleting and saving. The fixture builds a small library; list() reads
 * it into a listing, a refresh of the table turns that listing into rows, and the rows with the
 * positions of the pack rows are passed on to PresetOperations. Files and tags are therefore
 * written before list() is called, and the table is refreshed after it. Saving goes through
 * SaveFlow instead, against a fake processor that records its calls, in the order open, confirm
 * the name, choose a pack, confirm.
 */
#include "LibraryFixture.h"
#include "PresetManager/FileTable.h"
#include "PresetManager/PresetOperations.h"

namespace preset_list_test
{

using namespace PresetManager;

namespace
{
/** Row names as the list shows them: "[Pack]" for pack rows. */
juce::String describe (const juce::Array<juce::File>& rows)
{
    juce::StringArray names;
    for (const auto& f : rows)
        names.add (f.isDirectory() ? "[" + f.getFileName() + "]" : f.getFileName());
    return names.joinIntoString ("|");
}
} // namespace

// The base class is constructed first, so the library is ready when the table and the pack folders
// are initialised, and the folders exist before the constructor body puts presets into them. The
// Empty pack stays without presets on purpose, notes.txt must never show up as one, and "Sub
// bass.KELO" has its extension in capitals.
struct PresetListFixture : LibraryFixture
{
    FileTable table { library, "*.kelo" };
    juce::File bass = pack ("Bass"), pads = pack ("Pads"), pads2 = pack ("Pads 2"), empty = pack ("Empty");

    PresetListFixture()
    {
        preset ("", "00 INIT.kelo");
        preset ("", "Root Bass.kelo");
        for (const auto* name : { "Deep BASS.kelo", "acid.kelo", "Sub bass.KELO", "notes.txt" })
            preset ("Bass", name);
        for (const auto* name : { "Warm.kelo", "bass pad.kelo" })
            preset ("Pads", name);
        preset ("Pads 2", "Air.kelo");
    }

    /** The table's rows come from a listing of the library as it is on disk now. */
    std::shared_ptr<const LibraryListing> list()
    {
        // The table keeps the listing it was last given. A test that changes files or tags has to
        // call this again before it refreshes the rows.
        table.listing = LibraryListing::read (library, nullptr, LibraryListing::Changes::all());
        return table.listing;
    }
};

TEST_F (PresetListFixture, RowsWithAndWithoutSearchAndFilter)
{
    struct Case { juce::Array<juce::File> packs; const char* search; const char* letter; const char* rows; };
    library.writeTag (pads.getChildFile ("Warm.kelo"), "r");
    library.writeTag (pads2.getChildFile ("Air.kelo"), "r");
    library.writeTag (bass.getChildFile ("Deep BASS.kelo"), "y");

    list();
    // Without search or filter the init preset leads and each pack row is followed by its presets,
    // sorted without regard to case. A search drops the init preset unless it matches, keeps the
    // rows of packs without a hit, and adds matching root presets such as Root Bass.kelo at the
    // end. With the filter on, the whole list is in path order, so Warm.kelo from Pads lands below
    // the row of Pads 2.
    const Case cases[] = {
        { {}, "", "", "00 INIT.kelo" },
        { {}, "init", "", "00 INIT.kelo" },
        { { bass, empty }, "", "", "00 INIT.kelo|[Bass]|acid.kelo|Deep BASS.kelo|Sub bass.KELO|[Empty]" },
        { { bass, pads }, "bass", "", "[Bass]|Deep BASS.kelo|Sub bass.KELO|[Pads]|bass pad.kelo|Root Bass.kelo" },
        { { pads, empty }, "zzz", "", "[Pads]|[Empty]" },
        { { pads, pads2 }, "", "r", "[Pads]|[Pads 2]|Air.kelo|Warm.kelo" },     // path order: " " before the separator
        { { bass, pads }, "Deep bass", "y", "[Bass]|Deep BASS.kelo|[Pads]" },   // search ignores case with the filter too
        { { incoming, presets.getChildFile ("subeffect") }, "", "", "00 INIT.kelo" }, // not the library's packs
    };
    for (const auto& c : cases)
    {
        table.searchText = c.search;
        table.tagFilterOn = juce::String (c.letter).isNotEmpty();
        table.tagFilterLetter = c.letter;
        table.refreshFromPacks (c.packs);
        EXPECT_EQ (describe (table.rows), c.rows) << c.search << " " << c.letter;
        // Stepping and deleting skip pack rows by these positions, so they have to agree with the
        // rows after every refresh.
        for (int i = 0; i < table.rows.size(); ++i)
            EXPECT_EQ (table.packRowPositions.contains (i), table.rows[i].isDirectory());
    }
}

TEST_F (PresetListFixture, OnePacksListAndClicks)
{
    preset ("subeffect", "Hidden.kelo");
    list();
    // The list of a single pack has no pack row and no init preset.
    table.folder = bass;
    table.refreshPresetList();
    EXPECT_EQ (describe (table.rows), "acid.kelo|Deep BASS.kelo|Sub bass.KELO");

    // Hidden.kelo exists in this folder, but a folder that is not a listed pack gives no rows.
    table.folder = presets.getChildFile ("subeffect");
    table.refreshPresetList();
    EXPECT_TRUE (table.rows.isEmpty());

    juce::Array<juce::File> clicked;
    table.onFileClicked = [&] (const juce::File& f) { clicked.add (f); };
    // Only the click on a preset may reach the callback; the one on the pack row is swallowed.
    table.rowFileClicked (bass);
    table.rowFileClicked (bass.getChildFile ("acid.kelo"));
    EXPECT_EQ (clicked, juce::Array<juce::File> { bass.getChildFile ("acid.kelo") });
}

// The header names the pack whose presets are in view after its own row has scrolled off. With
// pack rows 1, 5 and 9, first row 4 gives 1 and row 30 gives 9. When the first row is itself a
// pack row, or no pack row lies above it, the answer is -1.
TEST (PresetListHeader, FollowsTheFirstVisibleRow)
{
    const juce::Array<int> packRows { 1, 5, 9 };
    const std::pair<int, int> cases[] = { { 0, -1 }, { 1, -1 }, { 2, 1 }, { 4, 1 }, { 5, -1 }, { 6, 5 }, { 9, -1 }, { 10, 9 }, { 30, 9 } };
    for (const auto& [first, header] : cases)
        EXPECT_EQ (FileTable::getHeaderPackRow (packRows, first), header) << first;
    EXPECT_EQ (FileTable::getHeaderPackRow ({}, 3), -1);
}

TEST_F (PresetListFixture, SaveChooserGroupsUserPacksInRowsOfFour)
{
    pack ("1 - Essentials"); // a factory pack is never a target
    pack ("Zed");
    FileTableDir2 chooser (library);
    // The list is read here, after the two extra packs were made, or Zed would be missing.
    chooser.refresh (list()->getPacks());
    // Five user packs in rows of four make two rows. The cells hold full paths, and unused ones
    // are filled with empty text so that each row has four.
    ASSERT_EQ (chooser.getNumRows(), 2); // Bass, Empty, Pads, Pads 2 | Zed
    EXPECT_EQ (chooser.rows[0][0], bass.getFullPathName());
    EXPECT_EQ (chooser.rows[0][3], pads2.getFullPathName());
    EXPECT_EQ (chooser.rows[1], (std::vector<juce::String> { presets.getChildFile ("Zed").getFullPathName(), "", "", "" }));
}

TEST_F (PresetListFixture, StepsWrapAtTheEndsAndSkipPackRows)
{
    // The rows are now: init preset, [Bass], acid, Deep BASS, Sub bass, [Empty], [Pads], bass pad,
    // Warm. From Sub bass at index 4 a step forward must pass the pack rows at 5 and 6 to reach
    // bass pad at 7.
    list();
    table.refreshFromPacks ({ bass, empty, pads });
    const auto init = library.getInitPreset();
    const auto& rows = table.rows;
    const auto acid = bass.getChildFile ("acid.kelo"), warm = pads.getChildFile ("Warm.kelo"), sub = bass.getChildFile ("Sub bass.KELO");
    const auto bassPad = pads.getChildFile ("bass pad.kelo");

    using namespace PresetOperations;
    const auto& packRows = table.packRowPositions;
    EXPECT_EQ (selectNext (rows, packRows, init, init).file, acid);
    EXPECT_EQ (selectNext (rows, packRows, sub, init).file, bassPad); // over the empty pack
    EXPECT_EQ (selectNext (rows, packRows, warm, init).file, init);   // wraps
    EXPECT_EQ (selectPrevious (rows, packRows, acid, init).file, init);
    EXPECT_EQ (selectPrevious (rows, packRows, bassPad, init).file, sub);
    // Going back from the top stays on the init preset and does not jump to Warm.kelo at the end.
    EXPECT_EQ (selectPrevious (rows, packRows, init, init).file, init);
    // With no current preset there is no position to step from, so the step holds no file.
    EXPECT_EQ (selectNext (rows, packRows, {}, init).file, juce::File());
    EXPECT_EQ (selectPrevious (rows, packRows, {}, init).file, juce::File());

    // A fixed seed makes each run draw the same rows.
    juce::Random random (1);
    // The last row is never drawn, so a single row leaves nothing to choose and two rows leave
    // only the first.
    EXPECT_EQ (selectRandom ({ init }, {}, random).file, juce::File());
    for (int i = 0; i < 20; ++i)
        EXPECT_EQ (selectRandom ({ init, acid }, {}, random).file, init);
    for (int i = 0; i < 50; ++i)
    {
        const auto step = selectRandom (rows, packRows, random);
        EXPECT_NE (step.file, rows.getLast()); // never the last row, never a pack row
        EXPECT_FALSE (step.file.isDirectory());
    }
}

TEST_F (PresetListFixture, SearchAndColourFilterChooseThePacks)
{
    library.writeTag (pads.getChildFile ("Warm.kelo"), "y");
    const auto listing = list();
    auto names = [] (const juce::Array<juce::File>& packs) { return describe (packs); };
    using namespace PresetOperations;
    // Pads is found through its "bass pad.kelo". Root Bass.kelo matches too but lies in no pack.
    // An empty search finds the packs that have presets, which leaves out Empty.
    EXPECT_EQ (names (findPacksMatchingSearch (*listing, "bass")), "[Bass]|[Pads]");
    EXPECT_EQ (names (findPacksMatchingSearch (*listing, "")), "[Bass]|[Pads]|[Pads 2]");
    EXPECT_EQ (names (findPacksMatchingFilter (*listing, "y", "")), "[Pads]");
    // Air.kelo carries no tag, and "e" is not a letter that writeTag accepts, yet the search text
    // still finds its pack.
    EXPECT_EQ (names (findPacksMatchingFilter (*listing, "e", "air")), "[Pads 2]");
    // One flag for each pack of the first list, in its order, telling whether the second list
    // contains it.
    EXPECT_EQ (flagsFor ({ bass, pads, empty }, { pads }), (juce::Array<bool> { false, true, false }));
}

TEST_F (PresetListFixture, DeleteRemovesOnlyAPresetOfAListedPackAndNamesTheNextEntry)
{
    const auto outside = incoming.getChildFile ("victim.kelo");
    write (outside, "keep");
    const auto link = pads.getChildFile ("link.kelo");
    // Made before list() is called, so that the link becomes a row of Pads like any other preset.
    outside.createSymbolicLink (link, true);
    list();
    table.refreshFromPacks ({ bass, pads });

    const auto before = snapshot();
    // Each of these fails for its own reason: the init preset and Root Bass.kelo lie in no pack,
    // the victim is outside the library, notes.txt is no preset, subeffect is reserved, the empty
    // File names nothing, and Bass is a folder.
    for (const auto& file : { library.getInitPreset(), presets.getChildFile ("Root Bass.kelo"), outside,
                              bass.getChildFile ("notes.txt"), presets.getChildFile ("subeffect/x.kelo"), juce::File(), bass })
        EXPECT_FALSE (PresetOperations::deletePreset (library, table.rows, table.packRowPositions, file).deleted) << file.getFullPathName();
    EXPECT_EQ (changes (before, snapshot()).joinIntoString (", "), "");

    // The last preset of Bass: the next entry is the first preset of Pads, past its pack row.
    const auto outcome = PresetOperations::deletePreset (library, table.rows, table.packRowPositions, bass.getChildFile ("Sub bass.KELO"));
    EXPECT_TRUE (outcome.deleted);
    // The next entry is worked out from the rows passed in, which still contain the deleted
    // preset.
    EXPECT_EQ (outcome.next.file, pads.getChildFile ("bass pad.kelo"));
    EXPECT_FALSE (bass.getChildFile ("Sub bass.KELO").exists());

    // A link in a pack goes as a link; its target stays.
    EXPECT_TRUE (PresetOperations::deletePreset (library, table.rows, table.packRowPositions, link).deleted);
    EXPECT_EQ (outside.loadFileAsString(), "keep");
}

//==============================================================================
namespace
{
// Stands in for the plug-in's processor. It notes saves and loads in the order they arrive, so a
// test can tell both what was called and what was not.
struct FakeProcessor : PresetManager::PresetManagerProcessor
{
    // Set to false to make savePreset fail without touching the disk.
    bool writes = true;
    juce::StringArray calls;

    void setCurrentPreset (juce::String) override {}
    juce::File getCurrentPresetFile() override { return {}; }
    juce::Array<juce::File> getSelectedPacks() override { return {}; }
    void setSelectedPacks (juce::Array<juce::File>) override {}
    bool savePreset (juce::String path) override
    {
        // Noted before the write is tried, so that a failed save is recorded as well.
        calls.add ("save");
        return writes && juce::File (path).replaceWithText ("<Vandrel2 version=\"2.2\"/>");
    }
    bool loadPresetWithFade (const juce::File&) override { calls.add ("load"); return true; }
    void loadInitPreset() override {}
    // True for any document that could be parsed. A marker after saving thus shows that a readable
    // document reached this call.
    bool presetUsesMpe (const std::unique_ptr<juce::XmlElement>& doc) override { return doc != nullptr; }
    bool getOptionFlag() override { return false; }
};
} // namespace

TEST_F (PresetListFixture, SavingWarnsPerChosenPackAndOverwritesAtOneConfirm)
{
    FakeProcessor processor;
    SaveFlow flow (library);
    flow.open();
    // A name with a path separator is refused, and the note tells the user why.
    EXPECT_FALSE (flow.confirmName ("a/b").isValid());
    EXPECT_TRUE (flow.getNote().isNotEmpty());
    ASSERT_TRUE (flow.confirmName ("Warm").isValid());

    // The warning is worked out anew for each chosen pack: Pads has a Warm.kelo, Bass does not.
    flow.choosePack (pads);
    EXPECT_EQ (flow.getOverwriteText(), "are you sure you want to overwrite Warm?");
    flow.choosePack (bass); // no Warm here: the warning goes
    EXPECT_FALSE (flow.hasOverwriteWarning());
    flow.choosePack (pads);
    EXPECT_TRUE (flow.hasOverwriteWarning());
    // The warning is already showing, so this one confirm overwrites. The preset is saved first
    // and loaded only afterwards, then gets the default tag "g" and its MPE marker.
    EXPECT_EQ (flow.confirm (processor), SaveFlow::Outcome::saved);
    EXPECT_EQ (processor.calls, juce::StringArray ({ "save", "load" }));
    EXPECT_EQ (library.readTagText (pads.getChildFile ("Warm.kelo")), "g");
    EXPECT_TRUE (library.hasMpeMarker (pads.getChildFile ("Warm.kelo")));

    // Opening again forgets the warning; a factory pack or a folder elsewhere is no target.
    flow.open();
    EXPECT_FALSE (flow.hasOverwriteWarning());
    flow.confirmName ("My.Preset");
    flow.choosePack (pack ("1 - Essentials"));
    EXPECT_EQ (flow.confirm (processor), SaveFlow::Outcome::notReady);
    flow.choosePack (incoming);
    EXPECT_EQ (flow.confirm (processor), SaveFlow::Outcome::notReady);

    // A failed write loads nothing, tags nothing and says so.
    processor.writes = false;
    // Forgets the earlier save and load, so that the check below sees this attempt alone.
    processor.calls.clear();
    flow.choosePack (bass);
    // The dot inside the name is kept: .kelo is appended, it does not replace ".Preset". The name
    // also survived the two refused confirms, and only the pack was chosen anew.
    EXPECT_EQ (flow.getTarget(), bass.getChildFile ("My.Preset.kelo"));
    EXPECT_EQ (flow.confirm (processor), SaveFlow::Outcome::failed);
    EXPECT_EQ (processor.calls, juce::StringArray ({ "save" }));
    EXPECT_TRUE (flow.getNote().isNotEmpty());
    EXPECT_FALSE (tagFile (bass.getChildFile ("My.Preset.kelo")).exists());
}

} // namespace preset_list_test
