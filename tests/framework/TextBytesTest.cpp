/*
 * Checks how raw bytes and files become text. A table of byte strings goes through fromBytes and
 * is compared with the expected text, then a real file is read at, below and without its size
 * limit being met. Refusal shows as an empty string, the same result as empty input.
 */
#include "kelo/TextBytes.h"
#include <gtest/gtest.h>

namespace text_bytes_test
{

namespace
{
juce::String fromBytes (const std::string& bytes)
{
    // A heap copy of exactly the bytes, so reading past them is caught by the sanitizer build.
    const auto copy = std::make_unique<char[]> (bytes.size());
    std::memcpy (copy.get(), bytes.data(), bytes.size());
    return kelo::textFromBytes (copy.get(), bytes.size());
}
} // namespace

TEST (TextBytes, ValidTextIsKeptAndDamagedTextRefused)
{
    struct Case { const char* name; std::string bytes; juce::String expected; };
    // Entries holding a NUL pass their length, as std::string would otherwise stop there: 4 + 1 +
    // 4 = 9 bytes for the first one.
    const Case cases[] = {
        { "ascii", "<a b=\"1\"/>", "<a b=\"1\"/>" },
        { "two-byte character", "\xc3\x84mount", juce::String::fromUTF8 ("\xc3\x84mount") },
        { "UTF-8 byte-order mark skipped", "\xef\xbb\xbf<a/>", "<a/>" },
        { "NUL ends the text", std::string ("<a/>\0<b/>", 9), "<a/>" },
        { "damage after a NUL is not read", std::string ("<a/>\0\xee", 6), "<a/>" },
        { "UTF-16 little endian", std::string ("\xff\xfe<\0a\0/\0>\0", 10), "<a/>" },
        { "three-byte lead at the end", "<a/>\xee", {} },
        { "three-byte lead one short", "<a/>\xee\x80", {} },
        { "lead bytes without continuations", "<a>\xee\xee\xee\xee</a>", {} },
        { "stray continuation byte", "<a>\x80</a>", {} },
        { "0xff", "<a>\xff</a>", {} },
        { "empty", "", {} },
    };

    for (const auto& c : cases)
        EXPECT_EQ (fromBytes (c.bytes), c.expected) << c.name;
}

TEST (TextBytes, FilesAboveTheLimitOrMissingReadAsEmpty)
{
    const auto file = juce::File::createTempFile ("txt");
    ASSERT_TRUE (file.replaceWithText ("<a/>"));

    // The limit is inclusive: the file holds 4 bytes, so 4 reads it and 3 does not.
    EXPECT_EQ (kelo::readTextFile (file, 4), "<a/>");
    EXPECT_EQ (kelo::readTextFile (file, 3), juce::String());
    file.deleteFile();
    // Repeats the limit that worked before, so only the missing file can explain the empty result.
    EXPECT_EQ (kelo::readTextFile (file, 4), juce::String());
}

} // namespace text_bytes_test
