/*
 * Checks kelo's size-limited file readers on real files: anything but a regular file is refused, a
 * regular file is read whole or not at all, and an opened stream keeps the length found at
 * opening. Each test works in a temporary folder of its own, which the fixture makes and removes,
 * and compares what it put there with what the readers give back. The limit passed to a reader is
 * the largest size accepted, so a file of exactly that size still passes.
 */
#include "kelo/FileBytes.h"
#include "kelo/TextBytes.h"
#include "support/SpecialFiles.h"

namespace file_bytes_test
{

namespace
{
struct FileBytes : ::testing::Test
{
    juce::File folder = [] { auto f = juce::File::createTempFile ("file-bytes"); f.createDirectory(); return f; }();

    // False means that links are not followed: a link made by a test is deleted, not what it
    // points to.
    ~FileBytes() override { folder.deleteRecursively (false); }

    juce::File write (const juce::String& name, const juce::String& text)
    {
        const auto f = folder.getChildFile (name);
        // No UTF-16, no byte-order mark and no line-ending conversion, so "<a/>" is exactly 4
        // bytes and the limits below can be exact.
        EXPECT_TRUE (f.replaceWithText (text, false, false, nullptr));
        return f;
    }
};
} // namespace

TEST_F (FileBytes, EverythingButARegularFileIsRefusedWithoutBlocking)
{
    using special_files::Kind;
    // A link is judged by where it leads: one to a FIFO counts as other, while one that never
    // arrives anywhere counts as missing.
    const struct { Kind kind; kelo::FileKind expected; } cases[] = {
        { Kind::fifo, kelo::FileKind::other },
        { Kind::linkToFifo, kelo::FileKind::other },
        { Kind::deviceLink, kelo::FileKind::other },
        { Kind::folder, kelo::FileKind::folder },
        { Kind::linkLoop, kelo::FileKind::missing },
        { Kind::danglingLink, kelo::FileKind::missing },
    };

    for (const auto& c : cases)
    {
        const auto at = folder.getChildFile ("x.kelo");
        special_files::make (c.kind, at);
        const auto* name = special_files::describe (c.kind);

        EXPECT_EQ (kelo::getFileKind (at), c.expected) << name;
        EXPECT_FALSE (kelo::isRegularFile (at)) << name;

        // Filled beforehand, so the size check below shows that a refused read empties the block
        // instead of leaving old bytes in it.
        juce::MemoryBlock bytes ("left over", 9);
        EXPECT_FALSE (kelo::readFileBytes (at, 1 << 20, bytes)) << name;
        EXPECT_EQ (bytes.getSize(), (size_t) 0) << name;
        EXPECT_EQ (kelo::readTextFile (at, 1 << 20), juce::String()) << name;
        EXPECT_TRUE (kelo::openFileForReading (at, 1 << 20) == nullptr) << name;
        special_files::remove (at);
    }

    EXPECT_EQ (kelo::getFileKind (juce::File()), kelo::FileKind::missing);
    EXPECT_FALSE (kelo::isRegularFile (juce::File ("/dev/null")));
}

TEST_F (FileBytes, ARegularFileIsReadWholeUpToItsLimitAlsoThroughALink)
{
    const auto file = write ("a.kelo", "<a/>");
    const auto link = folder.getChildFile ("link.kelo");
    ASSERT_TRUE (file.createSymbolicLink (link, true));
    const auto empty = write ("empty.kelo", "");

    for (const auto& f : { file, link })
    {
        EXPECT_EQ (kelo::getFileKind (f), kelo::FileKind::regularFile);
        juce::MemoryBlock bytes;
        ASSERT_TRUE (kelo::readFileBytes (f, 4, bytes));
        EXPECT_EQ (bytes.toString(), "<a/>");
        // One byte under the size refuses the whole file. The block still holds the 4 bytes of the
        // read before, so it must be emptied here too.
        EXPECT_FALSE (kelo::readFileBytes (f, 3, bytes));
        EXPECT_EQ (bytes.getSize(), (size_t) 0);
    }

    juce::MemoryBlock bytes;
    // An empty file fits a limit of 0 and is a success with no bytes, unlike the two refusals
    // below.
    EXPECT_TRUE (kelo::readFileBytes (empty, 0, bytes));
    EXPECT_EQ (bytes.getSize(), (size_t) 0);
    EXPECT_FALSE (kelo::readFileBytes (folder.getChildFile ("missing"), 10, bytes));
    EXPECT_FALSE (kelo::readFileBytes (file, -1, bytes));

    // Larger than one read step: read in steps to the end.
    juce::MemoryBlock big (3000000);
    for (size_t i = 0; i < big.getSize(); ++i)
        big[i] = (char) ('0' + i % 10);
    const auto bigFile = folder.getChildFile ("big");
    ASSERT_TRUE (bigFile.replaceWithData (big.getData(), big.getSize()));
    ASSERT_TRUE (kelo::readFileBytes (bigFile, (juce::int64) big.getSize(), bytes));
    EXPECT_EQ (bytes, big);
}

TEST_F (FileBytes, TheStreamKeepsToTheLengthTheFileHadWhenOpened)
{
    const auto file = write ("s.bin", "0123456789");
    EXPECT_TRUE (kelo::openFileForReading (file, 9) == nullptr);

    auto stream = kelo::openFileForReading (file, 10);
    ASSERT_TRUE (stream != nullptr);
    EXPECT_EQ (stream->getTotalLength(), 10);

    // Whatever is appended afterwards is not the stream's.
    ASSERT_TRUE (file.appendText ("abcdef", false, false, nullptr));
    ASSERT_EQ (file.getSize(), 16);

    char buffer[32] = {};
    EXPECT_EQ (stream->read (buffer, 4), 4);
    EXPECT_EQ (juce::String (buffer, 4), "0123");
    EXPECT_TRUE (stream->setPosition (8));
    // Ten bytes less position 8 leaves 2, though 32 are asked for and the file now has 16.
    EXPECT_EQ (stream->read (buffer, 32), 2);
    EXPECT_EQ (juce::String (buffer, 2), "89");
    EXPECT_TRUE (stream->isExhausted());
    EXPECT_EQ (stream->read (buffer, 32), 0);

    // Positions are clamped to 0 and the length at opening: 100 becomes 10, and -5 becomes 0, from
    // where the whole text is read.
    EXPECT_TRUE (stream->setPosition (100));
    EXPECT_EQ (stream->getPosition(), 10);
    EXPECT_TRUE (stream->setPosition (-5));
    EXPECT_EQ (stream->readEntireStreamAsString(), "0123456789");

    // readFileBytes reads what is there now, within its limit.
    juce::MemoryBlock bytes;
    // The file now has 10 + 6 = 16 bytes, so 15 is just too small and 16 just enough.
    EXPECT_FALSE (kelo::readFileBytes (file, 15, bytes));
    EXPECT_TRUE (kelo::readFileBytes (file, 16, bytes));
}

} // namespace file_bytes_test
