/*
 * Checks the binary state a processor saves and loads: a magic number, a text length, XML as UTF-8
 * and a closing zero byte. The helpers build such blobs or damage one field of a good one, and
 * setState() feeds them in as a host would. A refused blob must leave the state as it was, which
 * the tests check by comparing stateBlob() before and after. An accepted one is read leniently:
 * unknown ids are skipped and unreadable values replaced.
 */
#include "TestProcessor.h"
#include <gtest/gtest.h>

namespace state_blob_test
{

namespace
{
// Writes both integers in little-endian order. The length counts UTF-8 bytes, not characters, and
// leaves out the header and the closing zero.
juce::MemoryBlock blobFromText (const juce::String& xml, juce::uint32 magic = 0x21324356)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt ((int) magic);
    out.writeInt ((int) xml.getNumBytesAsUTF8());
    out << xml;
    out.writeByte (0);
    return block;
}

// Works on its own copy, so the caller's blob stays intact. Bytes 4 to 7 hold the length, so the
// block needs at least 8 bytes.
juce::MemoryBlock withLength (juce::MemoryBlock block, juce::uint32 length)
{
    static_cast<juce::uint32*> (block.getData())[1] = juce::ByteOrder::swapIfBigEndian (length);
    return block;
}

juce::MemoryBlock withByte (juce::MemoryBlock block, size_t index, juce::uint8 byte)
{
    static_cast<juce::uint8*> (block.getData())[index] = byte;
    return block;
}

void setState (TestProcessor& p, const juce::MemoryBlock& b)
{
    p.setStateInformation (b.getData(), (int) b.getSize());
}
} // namespace

TEST (StateBlob, LayoutAndRoundTripKeepValuesAndTypes)
{
    TestProcessor a;
    a.getParameterMap().setValue ("DelTs", 3.0f);
    a.getParameterMap().setValue ("TriggerStart", 1.0f);
    a.getCustomState().setValue ("ROn", 4);
    a.getCustomState().setValue ("Preset", "Pack/My \"best\".kelo");
    a.getCustomState().setValue ("Dark", true);

    const auto blob = a.stateBlob();
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes), 0x21324356u);
    // The 9 bytes outside the text are 4 of magic, 4 of length and the closing zero.
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (bytes + 4), (juce::uint32) blob.getSize() - 9);
    EXPECT_EQ (bytes[blob.getSize() - 1], 0);

    TestProcessor b;
    setState (b, blob);
    EXPECT_FLOAT_EQ (b.getParameterMap().getValue ("DelTs"), 3.0f);
    EXPECT_FLOAT_EQ (b.getParameterMap().getValue ("TriggerStart"), 1.0f);
    // XML attributes hold only text, so the type has to come back from how the value is written.
    // Custom values are read as JSON, which tells the number 4 from a quoted string and from true.
    const auto ron = b.getCustomState().getValue ("ROn");
    EXPECT_TRUE (ron.isInt());
    EXPECT_EQ ((int) ron, 4);
    EXPECT_TRUE (b.getCustomState().getValue ("Preset").isString());
    EXPECT_EQ (b.getCustomState().getValue ("Preset").toString(), "Pack/My \"best\".kelo");
    EXPECT_TRUE (b.getCustomState().getValue ("Dark").isBool());
    // Saving what was loaded gives the same bytes, so neither order nor formatting may drift
    // between saves.
    EXPECT_EQ (b.stateBlob(), blob);
}

TEST (StateBlob, RejectedBlobsLeaveTheStateByteIdentical)
{
    TestProcessor p;
    p.getParameterMap().setValue ("DelTs", 5.0f);
    p.getCustomState().setValue ("ROn", 2);
    const auto before = p.stateBlob();

    const auto good = p.stateBlob();
    // A well-formed blob whose ROn is 5 where p holds 2: if a damaged copy were applied after all,
    // the comparison would show it.
    const auto otherValues = [] { TestProcessor q; q.getCustomState().setValue ("ROn", 5); return q.stateBlob(); }();

    struct Case { const char* name; juce::MemoryBlock blob; };
    const Case cases[] = {
        { "empty", {} },
        { "eight bytes", juce::MemoryBlock (good.getData(), 8) },
        { "wrong magic", blobFromText ("<Vandrel2 version=\"2.2\"/>", 0x21324357) },
        { "zero length", withLength (otherValues, 0) },
        { "negative length", withLength (otherValues, 0x80000000u) },
        { "bad xml", blobFromText ("<Vandrel2 version=\"2.2\"><PARAMSv2>") },
        { "not xml", blobFromText ("hello") },
        { "root with a space", blobFromText ("<?xml version=\"1.0\"?> <Vandrel 2 version=\"2.2\"/>") },
        { "wrong root", blobFromText ("<Other><CPARAMSv2><PARAM id=\"ROn\" value=\"5\"/></CPARAMSv2></Other>") },
        { "root case differs", blobFromText ("<vandrel2><CPARAMSv2><PARAM id=\"ROn\" value=\"5\"/></CPARAMSv2></vandrel2>") },
        // A three-byte lead as the last character: decoding it would read past the blob.
        { "damaged UTF-8 at the end", withByte (otherValues, otherValues.getSize() - 2, 0xee) },
        { "damaged UTF-8 inside", withByte (otherValues, 40, 0xff) },
    };

    for (const auto& c : cases)
    {
        setState (p, c.blob);
        EXPECT_EQ (p.stateBlob(), before) << c.name;
    }
}

TEST (StateBlob, LengthBeyondTheDataReadsOnlyWhatIsThere)
{
    TestProcessor a;
    a.getCustomState().setValue ("ROn", 3);
    // The largest positive 32-bit length is cut to the bytes present, while zero and negative
    // lengths are refused. A bounds check that first added the 8 header bytes in a 32-bit int
    // would overflow here.
    const auto blob = withLength (a.stateBlob(), 0x7fffffff);

    TestProcessor b;
    setState (b, blob);
    EXPECT_EQ ((int) b.getCustomState().getValue ("ROn"), 3);
}

TEST (StateBlob, LoadAppliesCustomStateFirstAndSkipsUnknownIds)
{
    TestProcessor p;
    const auto xml = "<Vandrel2 version=\"2.2\">"
                     "<PARAMSv2><PARAM id=\"F12Cut\"/><PARAM id=\"Nope\" value=\"1\"/><PARAM id=\"TriggerStart\" value=\"1\"/>"
                     "<PARAM id=\"DelTs\" value=\"nan\"/></PARAMSv2>"
                     "<CPARAMSv2><PARAM id=\"ROn\" value=\"{bad json\"/><PARAM id=\"Unknown\" value=\"1\"/>"
                     "<PARAM id=\"Preset\" value=\"&quot;x&quot;\"/></CPARAMSv2></Vandrel2>";
    // The XML puts PARAMSv2 before CPARAMSv2, so the order of calls checked at the end comes from
    // the loader and not from the document.
    p.calls.clear();
    setState (p, blobFromText (xml));
    p.applyAudioChanges();

    // A missing value and a non-number read as 0, snapped into the range.
    EXPECT_FLOAT_EQ (p.getParameterMap().getValue ("F12Cut"), 20.0f);
    EXPECT_FLOAT_EQ (p.getParameterMap().getValue ("DelTs"), 0.0f);
    // A hidden id in the visible section is applied all the same.
    EXPECT_FLOAT_EQ (p.getParameterMap().getValue ("TriggerStart"), 1.0f);
    EXPECT_TRUE (p.getCustomState().getValue ("ROn").isVoid());
    // XML decoding turns the entities into a quoted x, and JSON reading then removes the quotes.
    EXPECT_EQ (p.getCustomState().getValue ("Preset").toString(), "x");

    ASSERT_GE (p.calls.size(), 3u);
    EXPECT_EQ (p.calls[0], "ROn");
    EXPECT_EQ (p.calls[1], "Preset");
}

TEST (StateBlob, HostileBlobsNeverCrashAndRejectedOnesChangeNothing)
{
    TestProcessor source;
    source.getCustomState().setValue ("ROn", 1);
    const auto good = source.stateBlob();
    const juce::String presetXml = "<?xml version=\"1.0\"?><Vandrel2 version=\"0.2\"><PARAMSv2><PARAM id=\"DelTs\" value=\"9\"/>"
                                   "</PARAMSv2><CPARAMSv2><PARAM id=\"ROn\" value=\"[1,2,{&quot;a&quot;:3}]\"/></CPARAMSv2></Vandrel2>";

    // A fixed seed makes each run produce the same blobs, so the index printed on failure is
    // enough to find the round again.
    juce::Random random (42);
    TestProcessor p;

    for (int i = 0; i < 3000; ++i)
    {
        // The source repeats every 3 rounds and the damage every 4, so 12 rounds cover each
        // pairing. Kind 3 changes nothing: round 3 loads the preset text whole and round 7 the
        // good blob.
        juce::MemoryBlock blob = (i % 3 == 0) ? blobFromText (presetXml) : good;
        const auto kind = i % 4;

        if (kind == 0)
            blob.setSize ((size_t) random.nextInt ((int) blob.getSize() + 1));
        else if (kind == 1)
            for (int f = 0; f < 1 + random.nextInt (8); ++f)
            {
                auto* b = static_cast<juce::uint8*> (blob.getData());
                b[random.nextInt ((int) blob.getSize())] ^= (juce::uint8) (1 << random.nextInt (8));
            }
        else if (kind == 2)
        {
            blob.setSize ((size_t) random.nextInt (64));
            random.fillBitsRandomly (blob.getData(), blob.getSize());
        }

        const auto before = p.stateBlob();
        setState (p, blob);

        // Only a blob whose text parses to a tree of our root type may change anything.
        const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
        // The size test comes first, so the two reads of the header stay inside the blob.
        const bool headerOk = blob.getSize() >= 9 && juce::ByteOrder::littleEndianInt (bytes) == 0x21324356u
                              && (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4) > 0;
        bool acceptable = false;
        if (headerOk)
        {
            // Cuts an overlong length to the data present, as the loader does. The size is at
            // least 9 here, so the subtraction cannot wrap.
            const auto len = std::min ((size_t) (juce::int32) juce::ByteOrder::littleEndianInt (bytes + 4), blob.getSize() - 8);
            if (auto xml = juce::parseXML (juce::String::fromUTF8 ((const char*) bytes + 8, (int) len)))
                acceptable = xml->hasTagName ("Vandrel2");
        }

        // Checks one direction only: a blob that parses here may still be refused by the loader,
        // for example over damaged UTF-8.
        if (! acceptable)
        {
            ASSERT_EQ (p.stateBlob(), before) << "blob " << i;
        }
    }
}

} // namespace state_blob_test
