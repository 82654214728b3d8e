/*
 * Produces reproducible damage for loading tests: one seeded generator picks a kind of damage,
 * applies it to a fresh copy of a valid state and records what loading must do. The layout is
 * measured once on the valid blob, and every cut and false length is derived from it, which is
 * what lets a case promise refusal or a partial load. Where the outcome depends on which bytes
 * were hit, the case promises nothing. Draws come from one sequence, so an added or reordered draw
 * changes the cases after it.
 */
#include "StateBlobDamage.h"
#include "StateEditing.h"

namespace host_test
{
namespace
{
const juce::String privateBlockMagic { "JUCEPrivateData" };

struct Layout
{
    size_t closingTag = 0;      // where the root's closing tag starts: cut before it, the text is broken
    size_t privateLength = 0;   // offset of the wrapper block's 64-bit length, 0 without a block
};

// Searches backwards, so it finds the last closing tag however many bytes follow it. Without a tag
// the offset stays 0, which the caller asserts against.
Layout layoutOf (const juce::MemoryBlock& blob)
{
    Layout layout;
    const auto* bytes = static_cast<const char*> (blob.getData());
    const juce::String closing { "</Vandrel2>" };
    for (auto i = blob.getSize() - (size_t) closing.length(); i > stateHeaderSize; --i)
        if (std::memcmp (bytes + i, closing.toRawUTF8(), (size_t) closing.length()) == 0)
        {
            layout.closingTag = i;
            break;
        }

    // The magic is the blob's last 15 bytes with the 64-bit length just before it: in a blob of
    // 1000 bytes the length starts at 1000 - 15 - 8 = 977.
    const auto magicSize = (size_t) privateBlockMagic.length();
    if (blob.getSize() > magicSize + 2 * sizeof (juce::uint64)
        && std::memcmp (bytes + blob.getSize() - magicSize, privateBlockMagic.toRawUTF8(), magicSize) == 0)
        layout.privateLength = blob.getSize() - magicSize - sizeof (juce::uint64);
    return layout;
}

juce::uint8* bytesOf (juce::MemoryBlock& blob) { return static_cast<juce::uint8*> (blob.getData()); }

void writeLength (juce::MemoryBlock& blob, juce::uint32 length)
{
    const auto le = juce::ByteOrder::swapIfBigEndian (length);
    blob.copyFrom (&le, 4, sizeof (le));
}

void writePrivateLength (juce::MemoryBlock& blob, size_t offset, juce::uint64 length)
{
    const auto le = juce::ByteOrder::swapIfBigEndian (length);
    blob.copyFrom (&le, (int) offset, sizeof (le));
}

// A number from 0 to limit - 1. The cast to unsigned comes before the remainder, so a negative
// draw still gives a valid offset; a limit of 0 gives 0 instead of a division by zero.
size_t below (juce::Random& random, size_t limit) { return (size_t) random.nextInt64() % std::max<size_t> (1, limit); }
} // namespace

std::vector<DamagedBlob> damageStateBlob (const juce::MemoryBlock& valid, int count, juce::int64 seed)
{
    using Expect = DamagedBlob::Expect;
    juce::Random random (seed);
    const auto layout = layoutOf (valid);
    jassert (layout.closingTag > stateHeaderSize);
    const auto size = valid.getSize();
    // Counts the text up to the closing tag, not its full length: with the tag at 900 this is 892,
    // and a length below that leaves the root open.
    const auto textLength = (juce::uint32) (layout.closingTag - stateHeaderSize);

    std::vector<DamagedBlob> damaged;
    while ((int) damaged.size() < count)
    {
        // Each pass starts from the valid blob and adds one case, so damage never piles up. Kind 7
        // is drawn only when there is a wrapper block to edit.
        auto blob = valid;
        const auto kind = random.nextInt (layout.privateLength != 0 ? 8 : 7);

        switch (kind)
        {
            case 0:
            {
                // Keeps 0 to closingTag - 1 bytes, so the whole closing tag is lost.
                const auto cut = below (random, layout.closingTag);
                blob.setSize (cut);
                damaged.push_back ({ blob, Expect::refused, "cut to " + juce::String (cut) + " bytes" });
                break;
            }
            case 1:
            {
                // The cut falls inside the closing tag or after it, so the root may be broken or
                // complete.
                const auto cut = layout.closingTag + below (random, size - layout.closingTag);
                blob.setSize (cut);
                damaged.push_back ({ blob, Expect::anything, "cut to " + juce::String (cut) + " bytes" });
                break;
            }
            case 2:
            {
                // Bits 0 to 31 are the magic number in the first four bytes: bit 13 is mask 0x20
                // in byte 1.
                const auto bit = random.nextInt (32);
                bytesOf (blob)[bit / 8] ^= (juce::uint8) (1 << (bit % 8));
                damaged.push_back ({ blob, Expect::refused, "header bit " + juce::String (bit) + " flipped" });
                break;
            }
            case 3:
            {
                // No text, a negative length, or one that ends before the root does.
                const juce::uint32 lengths[] = { 0, 0x80000000u | (juce::uint32) random.nextInt(), 0xffffffffu,
                                                 (juce::uint32) below (random, textLength) };
                const auto length = lengths[random.nextInt (4)];
                writeLength (blob, length);
                damaged.push_back ({ blob, Expect::refused, "text length set to " + juce::String ((juce::int64) length) });
                break;
            }
            case 4:
            {
                // At least all the bytes after the header, so the text claims the tail too or runs
                // past the end: 992 to 1049567 for a blob of 1000 bytes. The cap keeps the length
                // positive as a signed 32-bit number.
                const auto length = (juce::uint32) std::min<juce::uint64> (0x7fffffff, size - stateHeaderSize + below (random, 1u << 20));
                writeLength (blob, length);
                damaged.push_back ({ blob, Expect::anything, "text length set to " + juce::String ((juce::int64) length) });
                break;
            }
            case 5:
            {
                juce::String flipped;
                // One to four flips, all behind the header. Two may hit the same bit and cancel
                // out, which this expectation allows.
                for (int n = 1 + random.nextInt (4); --n >= 0;)
                {
                    const auto at = stateHeaderSize + below (random, size - stateHeaderSize);
                    const auto bit = random.nextInt (8);
                    bytesOf (blob)[at] ^= (juce::uint8) (1 << bit);
                    flipped << " " << (juce::int64) at << ":" << bit;
                }
                damaged.push_back ({ blob, Expect::anything, "bits flipped at" + flipped });
                break;
            }
            case 6:
            {
                const auto at = below (random, size);
                // Up to 64 bytes, clipped at the blob's end: from offset 990 of 1000 at most 10
                // are written. The header can be hit as well.
                const auto span = std::min (size - at, 1 + below (random, 64));
                for (size_t i = 0; i < span; ++i)
                    bytesOf (blob)[at + i] = (juce::uint8) random.nextInt (256);
                damaged.push_back ({ blob, Expect::anything, juce::String ((juce::int64) span) + " bytes overwritten at " + juce::String ((juce::int64) at) });
                break;
            }
            default:
            {
                // Lengths the block cannot have: longer than the blob, or than all of it but the block's own fields.
                const auto fields = (juce::uint64) privateBlockMagic.length() + 2 * sizeof (juce::uint64);
                // The fields take 15 + 16 = 31 bytes, so in a blob of 1000 the fourth length
                // starts at 970, one more than the 969 left beside them. The fifth has bit 40 set
                // and is thus at least 2^40.
                const juce::uint64 lengths[] = { ~(juce::uint64) 0, (juce::uint64) 1 << 63, (juce::uint64) size,
                                                 (juce::uint64) size - fields + 1 + (juce::uint64) below (random, 4096),
                                                 ((juce::uint64) random.nextInt64() | ((juce::uint64) 1 << 40)) };
                const auto length = lengths[random.nextInt (5)];
                writePrivateLength (blob, layout.privateLength, length);
                damaged.push_back ({ blob, Expect::pluginPartLoads, "wrapper block length set to " + juce::String::toHexString ((juce::int64) length) });
                break;
            }
        }
    }
    return damaged;
}

} // namespace host_test
