// Effects whose phase follows the host's position: rendered from a transport
// start at one position, they give the same output however long the transport
// stood before, while their LFOs, smoothing and cycles ran on silence; and the
// synced LFOs started before 0 (a count-in, a host's pre-roll of any length)
// meet the host's grid there. The Reverser, whose fade follows the tempo, gives
// the same output whether its smoothing was set before or after the host first
// told the tempo. (The effects that run free by design are listed in the README.)
#include "EffectTestKit.h"
#include "Source/main/VReverser.h"

namespace transport_start_test
{

using namespace effect_test;

namespace
{
constexpr double rate = 48000.0, bpm = 123.0, startPosition = 5.3;
constexpr int blockSize = 512, renderLength = 16384;
// Long enough for every setting to arrive: the delay time glides over half a second.
constexpr int settleSamples = 48000;

struct Case
{
    const char* what;
    int id;
    std::vector<std::pair<const char*, float>> settings;
};

const std::vector<Case>& positionFollowers()
{
    // Sync on at "1/4" (index 4), with depths that make the LFO plain in the output.
    static const std::vector<Case> cases {
        { "Tremolo, square", ProcessorId::Tremolo, { { "TreRatm", 1 }, { "TreRats", 4 }, { "TreShap", 3 }, { "TreAmt", 90 } } },
        { "Tremolo, sine", ProcessorId::Tremolo, { { "TreRatm", 1 }, { "TreRats", 4 }, { "TreShap", 0 }, { "TreAmt", -70 } } },
        { "Autopan", ProcessorId::Pan, { { "PanRatm", 1 }, { "PanRats", 4 }, { "PanShap", 3 }, { "PanAmt", 90 } } },
        { "Phaser", ProcessorId::Phaser, { { "PhaRatm", 1 }, { "PhaRats", 4 }, { "PhaDep", 80 } } },
        { "Flanger", ProcessorId::Flanger, { { "FlRatm", 1 }, { "FlRats", 4 }, { "FlDep", 80 } } },
        { "Pump", ProcessorId::Pump, { { "PuRate", 2 }, { "PuAmt", 80 } } },
        { "Delay", ProcessorId::Delay, { { "DelTm", 1 }, { "DelTs", 6 }, { "DelMix", 60 } } },
        { "Reverser", ProcessorId::Reverser, { { "RevTm", 1 }, { "RevLkBackTs", 6 }, { "VerMix", 70 } } },
    };
    return cases;
}

/** Equal sample for sample, or where they first part. */
::testing::AssertionResult sameSamples (const std::vector<float>& expected, const std::vector<float>& actual)
{
    const auto parted = std::mismatch (expected.begin(), expected.end(), actual.begin(), actual.end());
    if (parted.first == expected.end() && parted.second == actual.end())
        return ::testing::AssertionSuccess();
    if (expected.size() != actual.size())
        return ::testing::AssertionFailure() << "lengths " << expected.size() << " and " << actual.size();
    return ::testing::AssertionFailure() << "from sample " << (parted.first - expected.begin()) << " on: "
                                         << *parted.first << " against " << *parted.second;
}

/** Quarter notes in a number of samples at the test's tempo. */
double beatsIn (double samples)
{
    return samples / rate * bpm / 60.0;
}

/** The effect with its settings settled, then standing stopped at the start position for
    idleSamples more of silence, then started leadInSamples before it (the lead-in's
    silence with the record at 0 or above and the lead-in beside it, as the processor
    keeps it) and fed noise from the start position on as the processor does: the host
    record handed over at the start and at every new bar. */
std::vector<float> renderFromStart (const Case& c, int idleSamples, double from = startPosition, int leadInSamples = 0)
{
    EffectHarness h (c.id);
    h.host.bpm = bpm;
    h.host.ppq = from;
    h.prepare (rate, blockSize);
    for (const auto& [id, value] : c.settings)
        h.set (id, value);

    h.host.playingChanged = true;
    h.hostChanged();
    h.host.playingChanged = false;
    auto idle = constant (settleSamples + idleSamples, 0.0f);
    h.processInBlocks (idle, blockSize);

    const auto placeAt = [&h] (double ppq)
    {
        h.host.ppq = std::max (0.0, ppq);
        h.host.leadIn = std::max (0.0, -ppq);
    };
    placeAt (from - beatsIn (leadInSamples));
    h.host.isPlaying = true;
    h.host.playingChanged = true;
    h.hostChanged();
    h.host.playingChanged = false;

    // A host splits the lead-in's last block where the position reaches the start.
    for (int done = 0; done < leadInSamples; done += blockSize)
    {
        placeAt (from - beatsIn (leadInSamples - done));
        auto silence = constant (std::min (blockSize, leadInSamples - done), 0.0f);
        h.process (silence);
    }

    const auto in = fixtures::noise (renderLength, 11);
    auto out = stereo (in);
    for (int start = 0; start < renderLength; start += blockSize)
    {
        juce::AudioBuffer<float> view (out.getArrayOfWritePointers(), 2, start, blockSize);
        const auto bar = (int) (h.host.ppq / 4.0);
        placeAt (from + beatsIn (start));
        if ((int) (h.host.ppq / 4.0) != bar)
            h.hostChanged();
        h.process (view);
    }

    std::vector<float> samples (out.getReadPointer (0), out.getReadPointer (0) + renderLength);
    samples.insert (samples.end(), out.getReadPointer (1), out.getReadPointer (1) + renderLength);
    return samples;
}

/** The largest difference of two renders from sample `from` of each channel on. */
float largestDifference (const std::vector<float>& a, const std::vector<float>& b, int from)
{
    float worst = 0.0f;
    for (size_t i = 0; i < std::min (a.size(), b.size()); ++i)
        if ((int) (i % (size_t) renderLength) >= from)
            worst = std::max (worst, std::abs (a[i] - b[i]));
    return worst;
}
} // namespace

TEST (TransportStart, PositionFollowersRenderTheSameWhateverRanBefore)
{
    for (const auto& c : positionFollowers())
    {
        SCOPED_TRACE (c.what);
        const auto first = renderFromStart (c, 0);
        // An odd stretch: the LFOs stand at other phases, the smoothing on other gains.
        EXPECT_TRUE (sameSamples (first, renderFromStart (c, 17 * blockSize + 301)));
        EXPECT_TRUE (sameSamples (first, renderFromStart (c, 1)));
    }
}

TEST (TransportStart, SyncedLfosStartedBeforeZeroMeetTheGridThere)
{
    // A start sets the smoothing as if the gain had long rested at its phase; after a
    // lead-in it follows the LFO's own path, and the two meet within 5 ms.
    constexpr int settled = 240;
    // The Phaser and the Flanger keep their phases in single precision, which drift
    // apart by about 6e-4 of output over a bar; a lead-in's length of phase lead gives
    // 2.4e-2 and more.
    constexpr float tolerance = 2.0e-3f;

    // The Delay's time and the Reverser's cycle count from the transport start itself.
    for (const auto& c : positionFollowers())
    {
        if (c.id == ProcessorId::Delay || c.id == ProcessorId::Reverser)
            continue;
        SCOPED_TRACE (c.what);
        const auto fromZero = renderFromStart (c, 0, 0.0);
        // One engine cycle of a host's pre-roll, a few blocks, a count-in of a bar and a bit.
        for (const int leadIn : { 256, 4 * blockSize + 3, (int) (rate * 60.0 / bpm * 4.0) + 301 })
            EXPECT_LT (largestDifference (fromZero, renderFromStart (c, 0, 0.0, leadIn), settled), tolerance)
                << leadIn << " samples before 0";
    }
}

TEST (TransportStart, TheReverserFadeFollowsTheTempoWhicheverCameFirst)
{
    std::vector<std::vector<float>> outputs;
    for (const bool tempoFirst : { false, true })
    {
        EffectHarness h (ProcessorId::Reverser);
        h.prepare (rate, blockSize);
        h.set ("RevTm", 0);
        h.set ("RevLkBackTf", 0.2f);
        h.host.bpm = 60.0;
        h.host.isPlaying = true;
        h.host.playingChanged = true;
        if (tempoFirst)
            h.hostChanged();
        h.set ("VerSmth", 90);
        if (! tempoFirst)
            h.hostChanged();
        // 0.9 x 0.99 + 0.01 over 60 x 0.3: about 50 ms.
        EXPECT_NEAR (h.as<VReverser>().getSmoothing(), 0.0501f, 1.0e-4f) << (tempoFirst ? "tempo first" : "smoothing first");

        auto out = stereo (fixtures::noise (3 * 9600, 3));
        h.processInBlocks (out, blockSize);
        outputs.emplace_back (out.getReadPointer (0), out.getReadPointer (0) + out.getNumSamples());
    }
    EXPECT_TRUE (sameSamples (outputs[0], outputs[1]));
}

} // namespace transport_start_test
