/*
 * Feeds hostile and ordinary names to the name checks, then to pack creation and renaming on a
 * real folder. One table of refused names drives both levels, so an entry added there is tried
 * against checkName and createPack, and against renamePack where its dots allow. The disk test
 * compares snapshots to show that a refusal leaves no trace.
 */
#include "LibraryFixture.h"
#include "PresetManager/PackOperations.h"
#include "PresetManager/PresetNames.h"

namespace preset_names_test
{

using namespace PresetManager;

namespace
{
// Covers names empty after trimming, path and control characters, a trailing dot, the library's
// own folder and file names, and Windows device names in either case, with an extension or with a
// space behind.
const char* const refusedNames[] = {
    "", "   ", ".", "..", " .. ", "a/b", "a\\b", "a:b", "a*b", "a?b", "a\"b", "a<b", "a>b", "a|b",
    "tab\there", "line\nbreak", "bell\x07", "ends with dot.", "subeffect", "SubEffect", "wavetables.kelo",
    "wavetables", "00 INIT.kelo", "00 INIT", "tmp_op", "TMP_OP", "CON", "con", "nul.kelo", "Com1", "LPT9.txt", "aux ",
};
}

TEST (PresetNames, RefusesEveryUnsafeNameWithAReason)
{
    for (const auto* typed : refusedNames)
    {
        const auto check = checkName (typed);
        EXPECT_FALSE (check.isValid()) << typed;
        EXPECT_TRUE (check.reason.isNotEmpty()) << typed;
        // The name stays empty on refusal, so a caller cannot pick up half-cleaned text.
        EXPECT_TRUE (check.name.isEmpty()) << typed;
    }

    EXPECT_FALSE (checkName (juce::String::repeatedString ("x", 101)).isValid());
}

TEST (PresetNames, AcceptsOrdinaryNamesTrimmed)
{
    // Near misses of the refused table: "COM10" has one digit too many for a device name, and
    // "..x" only begins like the parent folder.
    const std::pair<const char*, const char*> cases[] = {
        { "My.Preset", "My.Preset" }, { "  Pads  ", "Pads" }, { "Drum's Kit", "Drum's Kit" },
        { "Console", "Console" }, { "COM10", "COM10" }, { "..x", "..x" }, { "Grüße", "Grüße" },
    };
    for (const auto& [typed, expected] : cases)
    {
        const auto check = checkName (juce::String::fromUTF8 (typed));
        EXPECT_TRUE (check.isValid()) << typed << ": " << check.reason;
        EXPECT_EQ (check.name, juce::String::fromUTF8 (expected));
    }

    // The longest name allowed, in characters, not bytes; the spaces around it do not count.
    for (const auto* character : { "x", "\xc3\xa9" })
    {
        const auto longest = juce::String::repeatedString (juce::String::fromUTF8 (character), maxNameLength);
        const auto check = checkName ("  " + longest + " ");
        EXPECT_TRUE (check.isValid()) << check.reason;
        EXPECT_EQ (check.name, longest);
    }
}

TEST_F (LibraryFixture, RenameStripsDotsAndQuotesAndRefusesATakenName)
{
    const auto drums = pack ("Drums");
    pack ("Taken");

    EXPECT_EQ (checkPackRename ("Drum's.Kit").name, "DrumsKit");
    EXPECT_EQ (checkPackRename ("Drums").name, "Drums");
    EXPECT_FALSE (PackOperations::renamePack (library, drums, "Taken").result.wasOk());
    // Loses its dots and becomes "Taken", so the clash must be looked for after the cleaning.
    EXPECT_FALSE (PackOperations::renamePack (library, drums, "T.a.k.e.n").result.wasOk());
    EXPECT_FALSE (checkPackRename ("...").isValid()); // nothing left
    EXPECT_FALSE (checkPackRename ("'.'").isValid());
}

TEST_F (LibraryFixture, HostileNamesChangeNothingOnDisk)
{
    const auto drums = pack ("Drums");
    preset ("Drums", "Kick.kelo");
    const auto before = snapshot();

    for (const auto* typed : refusedNames)
    {
        EXPECT_TRUE (PackOperations::createPack (library, typed).result.failed()) << typed;
        // The rename strips dots first, which turns "nul.kelo" into a fine name.
        if (! juce::String (typed).trim().containsChar ('.') || juce::String (typed).trim().containsOnly ("."))
        {
            EXPECT_TRUE (PackOperations::renamePack (library, drums, typed).result.failed()) << typed;
        }
    }
    // Stripping dots leaves the slashes, "../Escaped" becoming "/Escaped", so the rename has to
    // refuse these too.
    for (const auto* typed : { "../Escaped", "../../outside", "/tmp/abs" })
    {
        EXPECT_TRUE (PackOperations::createPack (library, typed).result.failed()) << typed;
        EXPECT_TRUE (PackOperations::renamePack (library, drums, typed).result.failed()) << typed;
    }

    EXPECT_TRUE (drums.isDirectory());
    EXPECT_EQ (changes (before, snapshot()).joinIntoString (", "), "");
}

} // namespace preset_names_test
