// The reading layer on Windows: a name that opens a device in any folder
// ("NUL.kelo", "com1.png") and a folder are refused before anything is read;
// a regular file reads whole within its limit, also under a non-ASCII name.
#include "kelo/FileBytes.h"
#include "kelo/TextBytes.h"
#include <gtest/gtest.h>

namespace
{
juce::File scratch()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory).getChildFile ("vandrel-file-bytes");
    folder.createDirectory();
    return folder;
}

TEST (FileBytesWindows, DeviceNamesAndFoldersAreRefusedUnopened)
{
    const auto folder = scratch();
    for (auto name : { "NUL", "nul.kelo", "CON", "con.png", "COM1.zkelo", "lpt3", "AUX.kelo", "PRN", "CONIN$" })
    {
        const auto device = folder.getChildFile (name);
        EXPECT_EQ (kelo::getFileKind (device), kelo::FileKind::other) << name;
        juce::MemoryBlock bytes;
        EXPECT_FALSE (kelo::readFileBytes (device, 1024, bytes)) << name;
        EXPECT_TRUE (kelo::openFileForReading (device, 1024) == nullptr) << name;
        EXPECT_EQ (kelo::readTextFile (device, 1024), juce::String()) << name;
    }

    const auto sub = folder.getChildFile ("Folder.kelo");
    ASSERT_TRUE (sub.createDirectory());
    EXPECT_EQ (kelo::getFileKind (sub), kelo::FileKind::folder);
    juce::MemoryBlock bytes;
    EXPECT_FALSE (kelo::readFileBytes (sub, 1024, bytes));
    EXPECT_EQ (kelo::getFileKind (folder.getChildFile ("missing.kelo")), kelo::FileKind::missing);

    // Names that only start like a device are files like any other.
    EXPECT_EQ (kelo::getFileKind (folder.getChildFile ("CONSOLE.kelo")), kelo::FileKind::missing);
    EXPECT_EQ (kelo::getFileKind (folder.getChildFile ("COM10.kelo")), kelo::FileKind::missing);
    folder.deleteRecursively();
}

TEST (FileBytesWindows, ARegularFileReadsWithinItsLimit)
{
    const auto folder = scratch();
    const auto file = folder.getChildFile (juce::String (juce::CharPointer_UTF8 ("Pr\xc3\xa9set \xd0\x94.kelo")));
    ASSERT_TRUE (file.replaceWithText ("<a/>", false, false, nullptr));

    EXPECT_EQ (kelo::getFileKind (file), kelo::FileKind::regularFile);
    juce::MemoryBlock bytes;
    ASSERT_TRUE (kelo::readFileBytes (file, 4, bytes));
    EXPECT_EQ (bytes.toString(), "<a/>");
    EXPECT_FALSE (kelo::readFileBytes (file, 3, bytes));

    auto stream = kelo::openFileForReading (file, 4);
    ASSERT_TRUE (stream != nullptr);
    EXPECT_EQ (stream->getTotalLength(), 4);
    EXPECT_TRUE (stream->setPosition (2));
    EXPECT_EQ (stream->readEntireStreamAsString(), "/>");
    stream.reset();
    folder.deleteRecursively();
}
} // namespace
