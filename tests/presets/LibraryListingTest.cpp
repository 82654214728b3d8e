// The browser's listing of the library: read whole in one pass, or read again
// only where something changed, it must say what a whole read would; and the
// catalogue that keeps it, on a worker juce::Thread, follows the disk by itself.
#include "LibraryFixture.h"
#include "PresetManager/LibraryCatalogue.h"
#include "ui/UiTestSupport.h"

namespace library_listing_test
{

using namespace PresetManager;
using Changes = LibraryListing::Changes;

namespace
{
/** Everything a listing answers, one line per pack, file, tag, marker and picture, by name. */
juce::String describe (const LibraryListing& l, const PresetLibrary& library)
{
    juce::StringArray lines;
    // The root is described with an empty name, so its lines start with a slash, as in "/00
    // INIT.kelo"; a tagged preset of a pack reads "Bass/Sub.kelo tag=r".
    const auto describeFiles = [&] (const juce::String& where, const juce::Array<juce::File>& files)
    {
        for (const auto& f : files)
        {
            auto line = where + "/" + f.getFileName();
            if (l.getTagText (f).isNotEmpty())
                line << " tag=" << l.getTagText (f);
            if (l.hasMpeMarker (f))
                line << " mpe";
            lines.add (line);
        }
    };
    describeFiles ("", l.getFiles (library.getPresetsRoot()));
    for (const auto& pack : l.getPacks())
    {
        lines.add ("[" + pack.getFileName() + "] picture=" + l.findPackImage (pack.getFileName()).getFileName());
        describeFiles (pack.getFileName(), l.getFiles (pack));
    }
    lines.add ("presets=" + juce::String (l.getPresetCount()));
    return lines.joinIntoString ("\n");
}

// With no earlier listing to build on, everything comes from the disk. This is the yardstick that
// the partial reads are compared with.
std::shared_ptr<const LibraryListing> readWhole (const PresetLibrary& library)
{
    return LibraryListing::read (library, nullptr, Changes::all());
}

// Names the packs to read again. root says that the presets folder itself gained or lost an entry;
// a removed pack is reported by root alone, since there is no folder left to name.
Changes packsChanged (std::initializer_list<const char*> names, bool root = false)
{
    Changes c;
    c.root = root;
    for (auto* n : names)
        c.packs.insert (n);
    return c;
}
} // namespace

// A small library with one of each thing a listing has to tell apart: a preset outside the packs,
// a file that is no preset, a folder that is no pack, a tag, a marker, and pictures from both
// image folders.
struct ListingFixture : LibraryFixture
{
    juce::File sub, warm, air, init;

    ListingFixture()
    {
        init = preset ("", "00 INIT.kelo");
        sub = preset ("Bass", "Sub.kelo");
        preset ("Bass", "notes.txt");
        warm = preset ("Pads", "Warm.kelo");
        air = preset ("Pads", "Air.kelo");
        // This folder lies where packs lie but is not one: the tests expect its preset neither
        // listed nor counted.
        preset ("subeffect", "Hidden.kelo");
        library.writeTag (sub, "r");
        library.updateMpeMarker (warm, true);
        // One pack has its picture in the thumbnails folder and the other in the custom images
        // folder, so both places have to be searched.
        write (library.getThumbnailsFolder().getChildFile ("Bass.jpg"), "jpg");
        write (library.getCustomImagesFolder().getChildFile ("Pads.png"), "png");
    }
};

TEST_F (ListingFixture, AWholeReadListsPacksFilesTagsMarkersAndPictures)
{
    const auto listing = readWhole (library);
    // Names are ordered without regard to case: "notes.txt" comes before "Sub.kelo", though a
    // capital S sorts before a small n by character code. Five files are listed but the count is
    // 3, so being listed is not the same as being counted.
    EXPECT_EQ (describe (*listing, library), juce::StringArray ({ "/00 INIT.kelo",
                                                                 "[Bass] picture=Bass.jpg", "Bass/notes.txt", "Bass/Sub.kelo tag=r",
                                                                 "[Pads] picture=Pads.png", "Pads/Air.kelo", "Pads/Warm.kelo mpe",
                                                                 "presets=3" }).joinIntoString ("\n"));
    EXPECT_TRUE (listing->isPack (presets.getChildFile ("Bass")));
    EXPECT_FALSE (listing->isPack (presets.getChildFile ("subeffect")));
    EXPECT_FALSE (listing->isPack (presets.getChildFile ("Gone")));
    // Asking for the files of a folder that is not a pack gives an empty array, even though a
    // preset lies in it.
    EXPECT_TRUE (listing->getFiles (presets.getChildFile ("subeffect")).isEmpty());
    EXPECT_TRUE (listing->hasFile (warm));
    EXPECT_FALSE (listing->hasFile (presets.getChildFile ("Pads")));
    // Filters the given folders down to listed packs: the folder outside the library and the one
    // that is no pack both drop out.
    EXPECT_EQ (listing->keepListedPacks ({ presets.getChildFile ("Pads"), incoming, presets.getChildFile ("subeffect") }),
               juce::Array<juce::File> { presets.getChildFile ("Pads") });
}

// Runs a chain of changes on one library. Each partial read starts from the listing that the
// previous one produced, so an error carried along would show in a later comparison as well.
TEST_F (ListingFixture, AReadOfTheChangedPartsSaysWhatAWholeReadWould)
{
    // Pairs a change on disk with the parts that are reported as changed; the read is told no more
    // than that.
    struct Case
    {
        const char* what;
        std::function<void()> change;
        Changes changes;
    };
    const auto tagsChanged = [] (std::initializer_list<juce::String> keys)
    {
        Changes c;
        c.tags.insert (keys.begin(), keys.end());
        return c;
    };
    Changes markers, images, allTags;
    markers.markers = true;
    images.images = true;
    allTags.allTags = true;

    // The order matters, because the changes pile up: the cases that use warm and air come before
    // "Pads" is renamed, and those that use sub before "Bass" is removed. Some reports are
    // deliberately sparse. The first case names the pack but not the new preset's tag, and the
    // rename names only the new folder, so the old pack has to vanish because of root.
    const Case cases[] = {
        { "a preset saved, its tag with it", [&] { library.writeTag (preset ("Bass", "Wobble.kelo"), "y"); }, packsChanged ({ "Bass" }) },
        { "a preset deleted", [&] { air.deleteFile(); }, packsChanged ({ "Pads" }) },
        { "a tag changed", [&] { library.writeTag (warm, "o"); }, tagsChanged ({ PresetLibrary::getTagKey (warm) }) },
        { "a tag removed", [&] { tagFile (sub).deleteFile(); }, tagsChanged ({ PresetLibrary::getTagKey (sub) }) },
        { "every tag rewritten", [&] { library.writeTag (sub, "w"); library.writeTag (warm, "g"); }, allTags },
        { "a marker added", [&] { library.updateMpeMarker (sub, true); }, markers },
        { "a picture given", [&] { write (library.getCustomImagesFolder().getChildFile ("Bass.png"), "png"); }, images },
        { "a new pack", [&] { preset ("Keys", "Rhodes.kelo"); }, packsChanged ({ "Keys" }, true) },
        { "a pack renamed", [&] { ASSERT_TRUE (presets.getChildFile ("Pads").moveFileTo (presets.getChildFile ("Pads 2"))); },
          packsChanged ({ "Pads 2" }, true) },
        { "a pack removed", [&] { presets.getChildFile ("Bass").deleteRecursively(); }, packsChanged ({}, true) },
        { "a root preset added", [&] { preset ("", "Loose.kelo"); }, packsChanged ({}, true) },
    };

    auto listing = readWhole (library);
    for (const auto& c : cases)
    {
        c.change();
        listing = LibraryListing::read (library, listing, c.changes);
        // Has to be fatal, since the next line dereferences the listing and the next case builds
        // on it.
        ASSERT_NE (listing, nullptr) << c.what;
        EXPECT_EQ (describe (*listing, library), describe (*readWhole (library), library)) << c.what;
    }
}

TEST_F (ListingFixture, AReadForTheMessageThreadLeavesTheTagsOfNewFilesToTheWorker)
{
    const auto listing = readWhole (library);
    // Written after the listing was read and before the rename, so the tag belongs to the old
    // path. The key depends on the pack's name, which is why the renamed preset gets a tag of its
    // own below.
    library.writeTag (air, "y");
    ASSERT_TRUE (presets.getChildFile ("Pads").moveFileTo (presets.getChildFile ("Renamed")));
    const auto renamed = presets.getChildFile ("Renamed");
    library.writeTag (renamed.getChildFile ("Air.kelo"), "o");

    // Named tags are read at once; the others' keys are handed back unread.
    auto changes = packsChanged ({ "Renamed" }, true);
    changes.tags.insert (PresetLibrary::getTagKey (renamed.getChildFile ("Air.kelo")));
    std::set<juce::String> left;
    // The stop callback answers false throughout, so the read runs to its end. The last argument
    // collects the keys of tags it did not read.
    const auto read = LibraryListing::read (library, listing, changes, [] { return false; }, &left);
    EXPECT_EQ (read->getTagText (renamed.getChildFile ("Air.kelo")), "o");
    // Warm.kelo is new under this path and its tag was not named, so its key is handed back,
    // although no tag was written for it.
    EXPECT_EQ (left, (std::set<juce::String> { PresetLibrary::getTagKey (renamed.getChildFile ("Warm.kelo")) }));
    EXPECT_EQ (read->getFiles (renamed).size(), 2);
}

TEST_F (ListingFixture, AReadThatIsToldToStopGivesNoListing)
{
    int asked = 0;
    // The first question is answered with false and the second with true, so the read is stopped
    // after it has begun. It must then give null, not a listing of the part it got through.
    EXPECT_EQ (LibraryListing::read (library, nullptr, Changes::all(), [&] { return ++asked > 1; }), nullptr);
    EXPECT_GT (asked, 1);
}

//==============================================================================
struct CatalogueFixture : ListingFixture
{
    // Sets up JUCE's message loop, which listed() pumps. As a member it outlives the catalogue
    // that a test body holds.
    juce::ScopedJuceInitialiser_GUI gui;

    // Pumps messages until the current listing meets the condition. The null check comes first
    // because a new catalogue may have no listing yet.
    static bool listed (LibraryCatalogue& catalogue, const std::function<bool (const LibraryListing&)>& condition)
    {
        return uitest::pumpUntil ([&] { return catalogue.getListing() != nullptr && condition (*catalogue.getListing()); });
    }
};

TEST_F (CatalogueFixture, OneCatalogueForEveryBrowserOfALibraryFollowsTheDiskByItself)
{
    auto catalogue = LibraryCatalogue::forLibrary (library);
    EXPECT_EQ (LibraryCatalogue::forLibrary (library), catalogue);
    // The same settings folder with another presets root is another library, so it gets its own
    // catalogue.
    EXPECT_NE (LibraryCatalogue::forLibrary (PresetLibrary (presets.getSiblingFile ("Other"), settings)), catalogue);

    struct Listener : LibraryCatalogue::Listener
    {
        int heard = 0;
        void libraryListed() override { ++heard; }
    } listener;
    catalogue->addListener (&listener);
    ASSERT_TRUE (listed (*catalogue, [] (const LibraryListing& l) { return l.getPacks().size() == 2; }));
    EXPECT_GE (listener.heard, 1);

    // Another instance or a file manager: a preset, a pack, a tag, a marker and a picture.
    const auto keys = preset ("Keys", "Rhodes.kelo");
    const auto wobble = preset ("Bass", "Wobble.kelo");
    library.writeTag (warm, "y");
    library.updateMpeMarker (air, true);
    write (library.getThumbnailsFolder().getChildFile ("Keys.png"), "png");
    // The changes may arrive over several listings, so the wait is for one listing that shows all
    // five together.
    EXPECT_TRUE (listed (*catalogue, [&] (const LibraryListing& l)
    {
        return l.hasFile (keys) && l.hasFile (wobble) && l.getTagText (warm) == "y" && l.hasMpeMarker (air)
            && l.findPackImage ("Keys").getFileName() == "Keys.png";
    }));

    // ... and the pack goes again.
    presets.getChildFile ("Keys").deleteRecursively();
    EXPECT_TRUE (listed (*catalogue, [&] (const LibraryListing& l) { return ! l.isPack (presets.getChildFile ("Keys")); }));
    // The listener is a local declared after the catalogue pointer and so is destroyed first; it
    // has to be taken off before that.
    catalogue->removeListener (&listener);
}

TEST_F (CatalogueFixture, WhatTheMessageThreadChangedIsListedAtOnce)
{
    auto catalogue = LibraryCatalogue::forLibrary (library);
    ASSERT_TRUE (listed (*catalogue, [] (const LibraryListing&) { return true; }));

    const auto saved = preset ("Pads", "Saved.kelo");
    library.writeTag (saved, "w");
    Changes changes = packsChanged ({ "Pads" });
    // The tag is named along with its pack, so that it is read in this call and not left for
    // later.
    changes.tags.insert (PresetLibrary::getTagKey (saved));
    catalogue->refreshNow (changes);
    // No messages are pumped after refreshNow(), so the new listing has to be in place when it
    // returns.
    EXPECT_TRUE (catalogue->getListing()->hasFile (saved));
    EXPECT_EQ (catalogue->getListing()->getTagText (saved), "w");
    EXPECT_EQ (catalogue->findListedPackImage ("Pads"), std::optional<juce::File> (library.getCustomImagesFolder().getChildFile ("Pads.png")));
}

} // namespace library_listing_test
