// The write layer on a real folder: what lands where, and, with the file-system
// shim preloaded (the FaultyDisk cases, which ctest runs that way), that every
// failing call leaves the old file as it was, no temporary file behind, and a
// failure reported.
#include "kelo/FileWrites.h"
#include "PresetManager/InstallLeftovers.h"
#include "support/FileShimControl.h"
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include <vector>

namespace file_writes_test
{

using kelo::Placement;
using Step = kelo::WriteResult::Step;

namespace
{
struct FileWrites : ::testing::Test
{
    juce::File folder = [] { auto f = juce::File::createTempFile ("file-writes"); f.createDirectory(); return f; }();

    ~FileWrites() override { folder.deleteRecursively (false); }

    juce::File write (const juce::String& name, const juce::MemoryBlock& bytes)
    {
        const auto f = folder.getChildFile (name);
        f.getParentDirectory().createDirectory();
        EXPECT_TRUE (f.replaceWithData (bytes.getData(), bytes.getSize()));
        return f;
    }

    static juce::MemoryBlock bytesOf (const juce::File& f)
    {
        juce::MemoryBlock b;
        f.loadFileAsData (b);
        return b;
    }

    /** JUCE's comparison hands an empty block's null data to memcmp. */
    static bool sameBytes (const juce::MemoryBlock& a, const juce::MemoryBlock& b)
    {
        return a.getSize() == b.getSize() && (a.isEmpty() || a == b);
    }

    /** Content of several stream buffers, none alike, so a short or shifted file shows. */
    static juce::MemoryBlock content (size_t size, int seed)
    {
        juce::MemoryBlock b (size);
        juce::Random random (seed);
        for (size_t i = 0; i < size; ++i)
            static_cast<char*> (b.getData())[i] = (char) random.nextInt (256);
        return b;
    }

    juce::StringArray namesIn (const juce::File& f) const
    {
        juce::StringArray names;
        for (const auto& e : f.findChildFiles (juce::File::findFilesAndDirectories, false, "*", juce::File::FollowSymlinks::no))
            names.add (e.getFileName());
        names.sort (false);
        return names;
    }
};
} // namespace

TEST_F (FileWrites, EachWriteLeavesExactlyItsBytesAndNothingBeside)
{
    const auto old = write ("Alpha.kelo", content (47557, 1));
    const auto source = write ("source/picture.png", content (70000, 2));
    juce::XmlElement xml ("Vandrel2");
    xml.setAttribute ("version", "2.2");
    xml.createNewChildElement ("PARAM")->setAttribute ("id", "Mix\nline");

    // The bytes JUCE's own calls would write for the same content.
    const auto reference = folder.getChildFile ("reference");
    const auto juceText = [&] (const juce::String& text) { reference.replaceWithText (text, false, false, "\r\n"); return bytesOf (reference); };
    const auto juceXml = [&] { xml.writeTo (reference); return bytesOf (reference); };

    const struct
    {
        const char* what;
        std::function<kelo::WriteResult (const juce::File&)> write;
        juce::MemoryBlock expected;
    } cases[] = {
        { "bytes", [] (const juce::File& t) { const auto b = content (100000, 3); return kelo::replaceFileWithData (t, b.getData(), b.getSize()); }, content (100000, 3) },
        { "no bytes", [] (const juce::File& t) { return kelo::replaceFileWithData (t, nullptr, 0); }, {} },
        { "text", [] (const juce::File& t) { return kelo::replaceFileWithText (t, "g\nline\r\n"); }, juceText ("g\nline\r\n") },
        { "xml", [&xml] (const juce::File& t) { return kelo::replaceFileWithXml (t, xml); }, juceXml() },
        { "copy", [&source] (const juce::File& t) { return kelo::replaceFileWithCopy (t, source, 1 << 20); }, bytesOf (source) },
    };
    reference.deleteFile();

    for (const auto& c : cases)
    {
        // Over an old file and into a free place alike.
        for (const auto& target : { old, folder.getChildFile ("New.kelo") })
        {
            const auto before = namesIn (folder);
            const auto result = c.write (target);
            EXPECT_TRUE (result.wasOk()) << c.what << " " << result.describe();
            EXPECT_TRUE (sameBytes (bytesOf (target), c.expected)) << c.what;
            auto expectedNames = before;
            expectedNames.addIfNotAlreadyThere (target.getFileName());
            expectedNames.sort (false);
            EXPECT_EQ (namesIn (folder), expectedNames) << c.what;
        }
        folder.getChildFile ("New.kelo").deleteFile();
    }
}

TEST_F (FileWrites, TheTemporaryIsHiddenAndNamedAsTheLeftoverCleanUpKnowsIt)
{
    const auto target = folder.getChildFile ("Warm Pad.kelo");
    for (int i = 0; i < 50; ++i)
    {
        juce::StringArray seen;
        ASSERT_TRUE (kelo::writeFile (target, [&] (juce::OutputStream& out)
        {
            seen = namesIn (folder);
            seen.removeString (target.getFileName());
            return out.writeText ("x", false, false, nullptr);
        }));
        ASSERT_EQ (seen.size(), 1);
        EXPECT_TRUE (seen[0].startsWithChar ('.')) << seen[0];
        EXPECT_TRUE (PresetManager::InstallLeftovers::isTemporaryNameOf (seen[0], target)) << seen[0];
    }

    EXPECT_EQ (namesIn (folder), juce::StringArray ({ target.getFileName() }));
}

TEST_F (FileWrites, AWriteThatGivesUpOrCannotStartLeavesEverythingAsItWas)
{
    const auto old = write ("Alpha.kelo", content (5000, 4));
    const auto before = namesIn (folder);

    const auto gaveUp = kelo::writeFile (old, [] (juce::OutputStream& out) { out.writeText ("half", false, false, nullptr); return false; });
    EXPECT_EQ (gaveUp.getStep(), Step::source);
    EXPECT_TRUE (bytesOf (old) == content (5000, 4));

    // A source that is no regular file, or larger than allowed, is never copied.
    EXPECT_EQ (kelo::replaceFileWithCopy (old, folder.getChildFile ("missing.png"), 1 << 20).getStep(), Step::source);
    EXPECT_EQ (kelo::replaceFileWithCopy (old, folder, 1 << 20).getStep(), Step::source);
    EXPECT_EQ (kelo::replaceFileWithCopy (folder.getChildFile ("copy.kelo"), old, 4999).getStep(), Step::source);

    // No target, a relative one, a missing folder, a folder in the target's place.
    for (const auto& target : { juce::File(), folder.getChildFile ("gone/Alpha.kelo") })
        EXPECT_EQ (kelo::replaceFileWithText (target, "x").getStep(), Step::target);
    ASSERT_TRUE (folder.getChildFile ("Folder.kelo").createDirectory());
    EXPECT_EQ (kelo::replaceFileWithText (folder.getChildFile ("Folder.kelo"), "x").getStep(), Step::place);
    EXPECT_TRUE (folder.getChildFile ("Folder.kelo").isDirectory());
    folder.getChildFile ("Folder.kelo").deleteFile();

    EXPECT_EQ (namesIn (folder), before);
}

TEST_F (FileWrites, OnlyWhereNothingIsNeverReplacesAnything)
{
    const auto tag = write ("Pads Warm.kelo", content (1, 5));
    const auto result = kelo::replaceFileWithText (tag, "g", "\r\n", Placement::onlyWhereNothingIs);
    EXPECT_EQ (result.getStep(), Step::exists);
    EXPECT_TRUE (bytesOf (tag) == content (1, 5));
    EXPECT_EQ (namesIn (folder), juce::StringArray ({ tag.getFileName() }));

    // Nor a link that leads nowhere: it stands there all the same.
    const auto link = folder.getChildFile ("Pads Air.kelo");
    ASSERT_TRUE (folder.getChildFile ("nowhere").createSymbolicLink (link, true));
    EXPECT_EQ (kelo::replaceFileWithText (link, "g", "\r\n", Placement::onlyWhereNothingIs).getStep(), Step::exists);
    EXPECT_TRUE (link.isSymbolicLink());

    const auto free = folder.getChildFile ("Pads Sub.kelo");
    EXPECT_TRUE (kelo::replaceFileWithText (free, "g", "\r\n", Placement::onlyWhereNothingIs));
    EXPECT_EQ (free.loadFileAsString(), "g");
}

TEST_F (FileWrites, RenamesAndMovesAreRenames)
{
    const auto a = write ("a.png", content (10, 6));
    const auto b = write ("b.png", content (20, 7));

    // A file over another, when asked to replace it; otherwise refused.
    EXPECT_EQ (kelo::renameEntry (a, b, Placement::onlyWhereNothingIs).getStep(), Step::exists);
    EXPECT_TRUE (bytesOf (b) == content (20, 7));
    EXPECT_TRUE (kelo::renameEntry (a, b, Placement::replace));
    EXPECT_FALSE (a.exists());
    EXPECT_TRUE (bytesOf (b) == content (10, 6));

    // A folder only ever to a free place, an empty folder there included.
    const auto pack = folder.getChildFile ("Pack");
    write ("Pack/Lead.kelo", content (30, 8));
    const auto other = folder.getChildFile ("Other");
    ASSERT_TRUE (other.createDirectory());
    EXPECT_EQ (kelo::renameEntry (pack, other, Placement::replace).getStep(), Step::exists);
    EXPECT_TRUE (pack.getChildFile ("Lead.kelo").existsAsFile());
    const auto renamed = folder.getChildFile ("Renamed");
    EXPECT_TRUE (kelo::renameEntry (pack, renamed, Placement::onlyWhereNothingIs));
    EXPECT_TRUE (bytesOf (renamed.getChildFile ("Lead.kelo")) == content (30, 8));
    EXPECT_FALSE (pack.exists());

    // A move of a file is its rename; nothing but a regular file moves.
    const auto moved = folder.getChildFile ("Other/b.png");
    EXPECT_TRUE (kelo::moveFile (b, moved, 1 << 20, Placement::onlyWhereNothingIs));
    EXPECT_TRUE (bytesOf (moved) == content (10, 6));
    EXPECT_FALSE (b.exists());
    EXPECT_EQ (kelo::moveFile (renamed, folder.getChildFile ("x"), 1 << 20, Placement::replace).getStep(), Step::source);
    EXPECT_TRUE (renamed.isDirectory());
}

TEST_F (FileWrites, FoldersMadeByThreadsAtOnceAreAllMade)
{
    // Threads that make one deep folder at the same moment, as a card's folder
    // job and a save do: each must find it made, whoever made which level.
    constexpr int threads = 8, rounds = 40;
    int failures = 0;
    for (int round = 0; round < rounds; ++round)
    {
        const auto deep = folder.getChildFile ("r" + juce::String (round) + "/a/b/c/d/e/f");
        std::atomic<bool> go { false };
        std::atomic<int> failed { 0 };
        std::vector<std::thread> makers;
        for (int t = 0; t < threads; ++t)
            makers.emplace_back ([&] { while (! go.load()) {} if (! kelo::makeFolder (deep) || ! deep.isDirectory()) ++failed; });
        go = true;
        for (auto& m : makers)
            m.join();
        failures += failed.load();
    }
    EXPECT_EQ (failures, 0);
    EXPECT_TRUE (kelo::makeFolder (folder.getChildFile ("r0/a")));
    EXPECT_FALSE (kelo::makeFolder (write ("plain", content (4, 9)).getChildFile ("inside")));
}

//==============================================================================
// With the shim preloaded: the calls under the folder fail as a full or failing
// disk's do.
namespace
{
struct FaultyDiskWrites : FileWrites
{
    void SetUp() override
    {
        if (fileshim::find() == nullptr)
            GTEST_SKIP() << "needs the file shim preloaded (ctest runs these cases so)";
    }
};

/** Every call a write makes, failing alone and together; "@1" lets the first
    through, so a disk fills in the middle of the file. */
const char* const faultRules[] = {
    "open=ENOSPC", "open=EACCES", "open=EIO",
    "write=ENOSPC", "write=EIO", "write=ENOSPC@1", "write=EIO@2",
    "fsync=EIO", "fsync=ENOSPC",
    "rename=EIO", "rename=ENOSPC", "link=EPERM,rename=EIO",
    "rename=EIO,write=ENOSPC", "rename=EIO,fsync=EIO", "rename=EIO,write=ENOSPC@1,fsync=EIO",
};
} // namespace

TEST_F (FaultyDiskWrites, EveryFailingCallLeavesTheOldFileWholeAndIsReported)
{
    const auto old = write ("Fresh Pack/Alpha.kelo", content (47557, 9));
    const auto source = write ("incoming/picture.png", content (70000, 10));
    const auto pack = folder.getChildFile ("Fresh Pack");

    const struct
    {
        const char* what;
        std::function<kelo::WriteResult()> write;
    } writes[] = {
        { "bytes", [&] { const auto b = content (60000, 11); return kelo::replaceFileWithData (old, b.getData(), b.getSize()); } },
        { "text", [&] { return kelo::replaceFileWithText (old, juce::String::repeatedString ("line\n", 9000)); } },
        { "copy", [&] { return kelo::replaceFileWithCopy (old, source, 1 << 20); } },
        { "free place", [&] { return kelo::replaceFileWithText (pack.getChildFile ("New.kelo"), "g", "\r\n", Placement::onlyWhereNothingIs); } },
    };

    for (const auto* rules : faultRules)
        for (const auto& w : writes)
        {
            const auto before = namesIn (pack);
            kelo::WriteResult result;
            long failed = 0;
            {
                const fileshim::ScopedFaults faults (pack, rules);
                ASSERT_TRUE (faults.isConfigured()) << rules;
                result = w.write();
                failed = faults.failed();
            }
            const auto where = juce::String (rules) + " " + w.what;
            // A rule for a call this write never makes (a link where the rename works) proves nothing here.
            if (failed == 0)
                continue;
            EXPECT_FALSE (result.wasOk()) << where;
            EXPECT_TRUE (result.describe().isNotEmpty()) << where;
            EXPECT_TRUE (bytesOf (old) == content (47557, 9)) << where;
            EXPECT_EQ (namesIn (pack), before) << where;
        }
}

TEST_F (FaultyDiskWrites, TheFailuresAreTheDisksAndEachRuleReallyFails)
{
    // Each rule makes a copy fail (its writes go out a buffer at a time): the table above tests something.
    const auto old = write ("Fresh Pack/Alpha.kelo", content (47557, 9));
    const auto source = write ("incoming/picture.png", content (70000, 10));
    for (const auto* rules : faultRules)
    {
        const fileshim::ScopedFaults faults (old.getParentDirectory(), rules);
        EXPECT_FALSE (kelo::replaceFileWithCopy (old, source, 1 << 20).wasOk()) << rules;
        EXPECT_GT (faults.failed(), 0) << rules;
    }

    const struct { const char* rules; Step step; const char* said; } cases[] = {
        { "write=ENOSPC", Step::write, "the disk is full" },
        { "open=EACCES", Step::temporary, "the folder cannot be written" },
        { "fsync=EIO", Step::sync, "the disk reported an error" },
        { "rename=EIO", Step::place, "the disk reported an error" },
    };
    for (const auto& c : cases)
    {
        const fileshim::ScopedFaults faults (old.getParentDirectory(), c.rules);
        const auto result = kelo::replaceFileWithText (old, "x");
        EXPECT_EQ (result.getStep(), c.step) << c.rules;
        EXPECT_EQ (result.describe(), c.said) << c.rules;
    }
}

TEST_F (FaultyDiskWrites, AMoveBetweenVolumesCopiesFirstAndRemovesTheSourceLast)
{
    const auto from = write ("scratch/Lead.kelo", content (40000, 13));
    const auto to = folder.getChildFile ("Pack/Lead.kelo");
    to.getParentDirectory().createDirectory();

    {
        // The first rename is the move's own: the disk says it crosses volumes.
        const fileshim::ScopedFaults faults (folder, "rename=EXDEV#1");
        EXPECT_TRUE (kelo::moveFile (from, to, 1 << 20, Placement::onlyWhereNothingIs));
        EXPECT_EQ (faults.failed(), 1);
    }
    EXPECT_TRUE (bytesOf (to) == content (40000, 13));
    EXPECT_FALSE (from.exists());

    // A copy that fails keeps the source where it was, and nothing lands.
    const auto again = write ("scratch/Pad.kelo", content (40000, 14));
    {
        const fileshim::ScopedFaults faults (folder, "rename=EXDEV#1,write=ENOSPC");
        EXPECT_FALSE (kelo::moveFile (again, folder.getChildFile ("Pack/Pad.kelo"), 1 << 20, Placement::onlyWhereNothingIs).wasOk());
        EXPECT_GT (faults.failed(), 1);
    }
    EXPECT_TRUE (bytesOf (again) == content (40000, 14));
    EXPECT_FALSE (folder.getChildFile ("Pack/Pad.kelo").exists());
    EXPECT_TRUE (fileshim::temporariesBelow (folder).isEmpty());

    // Any other failure of the rename is no reason to copy.
    {
        const fileshim::ScopedFaults faults (folder, "rename=EIO");
        EXPECT_EQ (kelo::moveFile (again, folder.getChildFile ("Pack/Pad.kelo"), 1 << 20, Placement::replace).getStep(), Step::place);
        EXPECT_EQ (faults.calls ("write"), 0);
    }
    EXPECT_TRUE (again.existsAsFile());
}

} // namespace file_writes_test
