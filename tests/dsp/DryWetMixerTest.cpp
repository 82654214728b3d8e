/*
 * Checks kelo::DryWetMixer from the outside: how far it delays the dry signal, how its two gain
 * ramps move, what it reports when a fade-out ends, and that its block path does not allocate.
 * Most tests go through runMono, which pushes a dry block and then mixes the matching wet block in
 * place. Impulses expose the delay, constant signals the gains, and noise the order of samples and
 * channels. The order of the setters matters here, because prepare puts both ramps on the dry side
 * and setRampLength makes them jump to their targets.
 */
#include "kelo/dsp/DryWetMixer.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>

namespace dry_wet_mixer_test
{

namespace
{

juce::dsp::ProcessSpec makeSpec (double sampleRate, int blockSize, int channels = 1)
{
    return { sampleRate, (juce::uint32) blockSize, (juce::uint32) channels };
}

/** Feeds `dry` as the input and `wet` as the effect's output of one channel,
    in blocks of the given sizes (cycled); returns the mixer's output and,
    per block, what mixWetSamples reported. */
struct MonoRun
{
    std::vector<float> output;
    std::vector<bool> reports;
};

// The output starts as a copy of wet because the mixer writes its result over the wet samples. wet
// must be at least as long as dry, and the block sizes must be positive, since a list of zeros
// would never move start forward. The mixer is not reset here, so its delay memory and ramps carry
// over from one run to the next.
MonoRun runMono (kelo::DryWetMixer& mixer, const std::vector<float>& dry, const std::vector<float>& wet,
                 const std::vector<int>& blockSizes)
{
    MonoRun run;
    run.output = wet;
    size_t next = 0;

    for (size_t start = 0; start < dry.size();)
    {
        // next wraps through the sizes and the last block is cut to what remains: 400 samples in
        // blocks of 64 give six full blocks and one of 16.
        const auto n = std::min ((size_t) blockSizes[next++ % blockSizes.size()], dry.size() - start);
        const float* in[] = { dry.data() + start };
        float* out[] = { run.output.data() + start };

        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (in, 1, n));
        run.reports.push_back (mixer.mixWetSamples (juce::dsp::AudioBlock<float> (out, 1, n)));
        start += n;
    }

    return run;
}

// The seed makes the split repeatable. nextInt (512) gives 0 to 511, so the added 1 keeps the
// sizes from 1 to 512: no empty block, and none larger than the 512 its callers prepare for.
std::vector<int> randomSplit (int seed)
{
    juce::Random random (seed);
    std::vector<int> sizes;
    for (int i = 0; i < 64; ++i)
        sizes.push_back (1 + random.nextInt (512));
    return sizes;
}

} // namespace

struct LatencyCase
{
    int maximum;
    // Must be a whole number: the test casts it to int to find the sample where the impulse lands.
    float latency;
    int blockSize;
};

class DryWetMixerLatency : public ::testing::TestWithParam<LatencyCase>
{
};

TEST_P (DryWetMixerLatency, DryImpulseArrivesAfterTheWetLatency)
{
    const auto param = GetParam();
    kelo::DryWetMixer mixer (param.maximum);
    mixer.prepare (makeSpec (48000.0, 512));
    mixer.setWetLatency (param.latency);

    const int position = 5;
    // The extra 600 samples leave room for the delayed impulse. With a maximum of 5000 the signal
    // has 5600 samples, and a latency of 4320 puts the impulse at 4325.
    const auto dry = fixtures::impulse (param.maximum + 600, position);
    const std::vector<float> wet (dry.size(), 0.0f);

    for (const auto& split : { std::vector<int> { param.blockSize }, randomSplit (param.maximum) })
    {
        // Both splits use the same mixer, so the second has to start from the same state as the
        // first.
        mixer.reset();
        const auto out = runMono (mixer, dry, wet, split).output;
        const auto expected = position + (int) param.latency;

        EXPECT_EQ (fixtures::peakIndex (out), expected);
        EXPECT_EQ (out[(size_t) expected], 1.0f);
        EXPECT_FLOAT_EQ (fixtures::peak (out), 1.0f);
        // A single 1 among N samples has a mean square of 1/N, so the RMS is sqrt (1/N), about
        // 0.0408 for 600 samples. Small leftovers that the peak checks miss would raise it.
        EXPECT_NEAR (fixtures::rms (out), std::sqrt (1.0 / (double) out.size()), 1e-9) << "energy outside the delayed impulse";
    }
}

// The cases cover a maximum of 0, no latency with memory to spare, a latency shorter than the
// block (37 in 64), the full maximum spread over several blocks (100 in 16), and a latency many
// blocks long (4320 in 512).
INSTANTIATE_TEST_SUITE_P (Cases, DryWetMixerLatency,
                          ::testing::Values (LatencyCase { 0, 0.0f, 64 },
                                             LatencyCase { 100, 0.0f, 64 },
                                             LatencyCase { 100, 37.0f, 64 },
                                             LatencyCase { 100, 100.0f, 16 },
                                             LatencyCase { 2048, 54.0f, 512 },
                                             LatencyCase { 5000, 4320.0f, 512 }));

TEST (DryWetMixer, FractionalLatencySplitsTheImpulseLinearly)
{
    kelo::DryWetMixer mixer (16);
    mixer.prepare (makeSpec (48000.0, 64));
    mixer.setWetLatency (2.25f);

    // An impulse at 5 delayed by 2.25 falls between samples 7 and 8. Sample 7 gets 1 - 0.25 = 0.75
    // and sample 8 gets 0.25, so the sum stays 1.
    const auto out = runMono (mixer, fixtures::impulse (64, 5), std::vector<float> (64, 0.0f), { 64 }).output;

    EXPECT_FLOAT_EQ (out[7], 0.75f);
    EXPECT_FLOAT_EQ (out[8], 0.25f);
    EXPECT_FLOAT_EQ (out[7] + out[8], 1.0f);
}

TEST (DryWetMixer, LatencyStaysWithinTheMemoryThereIs)
{
    kelo::DryWetMixer mixer (10);
    mixer.prepare (makeSpec (48000.0, 64));

    mixer.setWetLatency (50.0f);
    EXPECT_EQ (mixer.getWetLatency(), 10.0f);
    auto out = runMono (mixer, fixtures::impulse (64, 0), std::vector<float> (64, 0.0f), { 64 }).output;
    EXPECT_EQ (fixtures::peakIndex (out), 10);

    mixer.setWetLatency (-3.0f);
    EXPECT_EQ (mixer.getWetLatency(), 0.0f);
    // A NaN compares false with both limits, so it needs its own check: it has to read as no
    // latency.
    mixer.setWetLatency (std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ (mixer.getWetLatency(), 0.0f);

    // A larger maximum counts once prepare has made room; before that the
    // delay is held at what the memory allows.
    mixer.setMaximumWetLatency (300);
    mixer.setWetLatency (300.0f);
    // The getter returns the latency asked for, not the delay in use: it gives 300 here while the
    // run below still delays by 10.
    EXPECT_EQ (mixer.getWetLatency(), 300.0f);
    mixer.reset();
    out = runMono (mixer, fixtures::impulse (400, 0), std::vector<float> (400, 0.0f), { 64 }).output;
    EXPECT_EQ (fixtures::peakIndex (out), 10);

    // The latency is not set again: the 300 from before takes effect once prepare has enlarged the
    // memory.
    mixer.prepare (makeSpec (48000.0, 64));
    out = runMono (mixer, fixtures::impulse (400, 0), std::vector<float> (400, 0.0f), { 64 }).output;
    EXPECT_EQ (fixtures::peakIndex (out), 300);
}

struct RampCase
{
    double sampleRate;
    float seconds; // 0: the mixer's own default
    // The two default rows, 4800 steps at 48 kHz and 4410 at 44.1 kHz, both amount to 0.1 s.
    // Fractions are cut off: 44100 x 0.008 = 352.8 gives 352.
    int steps;
};

class DryWetMixerRamp : public ::testing::TestWithParam<RampCase>
{
};

TEST_P (DryWetMixerRamp, WetGainArrivesAfterExactlyTheRampSteps)
{
    const auto param = GetParam();
    kelo::DryWetMixer mixer;
    mixer.prepare (makeSpec (param.sampleRate, 512));
    // This has to come before the proportion is set. setRampLength jumps to the target, so calling
    // it afterwards would leave no ramp to measure.
    if (param.seconds > 0.0f)
        mixer.setRampLength (param.seconds);

    // The indexes below are derived from param.steps, so the test stops here if the mixer counts
    // differently.
    ASSERT_EQ (mixer.getRampSteps(), param.steps);

    // Dry silent and wet at 1: the output is the wet gain itself.
    const auto length = param.steps + 100;
    mixer.setWetMixProportion (1.0f);
    const auto out = runMono (mixer, std::vector<float> ((size_t) length, 0.0f), std::vector<float> ((size_t) length, 1.0f), { 512 }).output;

    // Sample k holds (k + 1) / steps, as the ramp moves before the first sample is written. With
    // 4800 steps, sample 0 is 1/4800, sample 4798 is still below 1 and sample 4799 is exactly 1.
    EXPECT_NEAR (out[0], 1.0f / (float) param.steps, 1e-6f);
    EXPECT_LT (out[(size_t) param.steps - 2], 1.0f);
    EXPECT_EQ (out[(size_t) param.steps - 1], 1.0f);
    EXPECT_EQ (out.back(), 1.0f);
}

// The lengths are floor(rate x seconds) with the seconds widened from float:
// 0.08 s is 3839 steps at 48 kHz, not 3840.
INSTANTIATE_TEST_SUITE_P (Cases, DryWetMixerRamp,
                          ::testing::Values (RampCase { 48000.0, 0.0f, 4800 },
                                             RampCase { 44100.0, 0.0f, 4410 },
                                             RampCase { 48000.0, 0.008f, 384 },
                                             RampCase { 44100.0, 0.008f, 352 },
                                             RampCase { 48000.0, 0.08f, 3839 },
                                             RampCase { 192000.0, 0.008f, 1536 }));

TEST (DryWetMixer, MixZeroIsTheDelayedDryAndMixOneIsTheWet)
{
    kelo::DryWetMixer mixer (64);
    mixer.prepare (makeSpec (48000.0, 512));
    mixer.setWetLatency (7.0f);

    const auto dry = fixtures::noise (4096, 1);
    const auto wet = fixtures::noise (4096, 2);

    // No proportion has been sent, so the gains are as prepare left them, dry 1 and wet 0. The
    // result must be bit-exact, and the first 7 samples are skipped because they come from before
    // the input began.
    auto out = runMono (mixer, dry, wet, randomSplit (3)).output;
    for (size_t i = 7; i < dry.size(); ++i)
        ASSERT_EQ (out[i], dry[i - 7]) << "at " << i;

    mixer.setWetMixProportion (1.0f);
    mixer.setRampLength (0.008f); // snaps
    out = runMono (mixer, dry, wet, randomSplit (4)).output;
    // The wet path has no delay, so this compares from sample 0. The dry samples left in the delay
    // memory by the previous run do not show, as the dry gain is exactly 0.
    EXPECT_EQ (out, wet);

    mixer.reset();
    mixer.setWetMixProportion (0.25f);
    mixer.setRampLength (0.008f);
    out = runMono (mixer, dry, wet, { 256 }).output;
    // The two gains add up to 1: a delayed dry sample of 0.4 and a wet sample of 0.8 give 0.3 +
    // 0.2 = 0.5.
    for (size_t i = 7; i < dry.size(); ++i)
        ASSERT_NEAR (out[i], 0.75f * dry[i - 7] + 0.25f * wet[i], 1e-6f) << "at " << i;
}

TEST (DryWetMixer, ProportionIsClampedAndPrepareSnapsToTheDrySide)
{
    kelo::DryWetMixer mixer;
    mixer.setWetMixProportion (1.5f);
    EXPECT_EQ (mixer.getWetMixProportion(), 1.0f);
    mixer.setWetMixProportion (-0.5f);
    EXPECT_EQ (mixer.getWetMixProportion(), 0.0f);

    mixer.setWetMixProportion (1.0f);
    // prepare keeps the stored proportion of 1 but puts current and target values of both ramps on
    // the dry side, so the stored proportion and the gains disagree until it is sent again.
    mixer.prepare (makeSpec (48000.0, 64));
    EXPECT_EQ (mixer.getDryGainRamp().getCurrentValue(), 1.0f);
    EXPECT_EQ (mixer.getDryGainRamp().getTargetValue(), 1.0f);
    EXPECT_EQ (mixer.getWetGainRamp().getCurrentValue(), 0.0f);
    EXPECT_EQ (mixer.getWetGainRamp().getTargetValue(), 0.0f);

    // The owner re-sends its proportion after preparing; only then the wet side opens.
    mixer.setWetMixProportion (mixer.getWetMixProportion());
    EXPECT_TRUE (mixer.getWetGainRamp().isSmoothing());
    EXPECT_EQ (mixer.getWetGainRamp().getTargetValue(), 1.0f);
    EXPECT_EQ (mixer.getDryGainRamp().getTargetValue(), 0.0f);
}

TEST (DryWetMixer, ReportsTheFadeOutInTheBlockWhereItEnds)
{
    kelo::DryWetMixer mixer;
    mixer.prepare (makeSpec (48000.0, 64));
    mixer.setWetMixProportion (1.0f);
    mixer.setRampLength (0.008f); // 384 steps, snapped at full wet

    int callbacks = 0;
    // Counts the calls alongside the returned reports, so that both ways of telling about a
    // fade-out are checked.
    mixer.onFadeOut = [&] { ++callbacks; };

    const std::vector<float> signal (1024, 0.5f);

    // Fading out: the 384th step reaches 0 in the sixth block of 64.
    mixer.setWetMixProportion (0.0f);
    auto reports = runMono (mixer, signal, signal, { 64 }).reports;
    ASSERT_EQ (reports.size(), 16u);
    for (size_t b = 0; b < reports.size(); ++b)
        EXPECT_EQ (reports[b], b == 5) << "block " << b;
    // The ten blocks after the sixth stay at a wet gain of 0 and must not report again.
    EXPECT_EQ (callbacks, 1);

    // Fading in over 100 ms starts below the threshold but is no fade-out.
    mixer.setRampLength (0.1f);
    mixer.setWetMixProportion (1.0f);
    // The 0.1 s ramp has 4800 steps, so 6000 samples cover the whole rise and 1200 samples at full
    // wet.
    reports = runMono (mixer, std::vector<float> (6000, 0.5f), std::vector<float> (6000, 0.5f), { 64 }).reports;
    for (auto r : reports)
        EXPECT_FALSE (r);
    EXPECT_EQ (callbacks, 1);

    // The second form mixes alike but never reports.
    mixer.setRampLength (0.008f);
    mixer.setWetMixProportion (0.0f);
    std::vector<float> out (1024, 0.5f);
    for (size_t start = 0; start < out.size(); start += 64)
    {
        const float* in[] = { signal.data() + start };
        float* o[] = { out.data() + start };
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (in, 1, 64));
        mixer.mixWetSamplesWithoutReport (juce::dsp::AudioBlock<float> (o, 1, 64));
    }
    // The gain falls from 1 to 0 in 384 of the 1024 samples, so a fade-out did end here and the
    // unchanged count shows that this form keeps quiet about it.
    EXPECT_EQ (callbacks, 1);
    EXPECT_EQ (mixer.getWetGainRamp().getCurrentValue(), 0.0f);
}

TEST (DryWetMixer, StereoChannelsKeepTheirOwnDryPath)
{
    kelo::DryWetMixer mixer (8);
    mixer.prepare (makeSpec (48000.0, 128, 2));
    mixer.setWetLatency (3.0f);

    // Different seeds make the sides differ, so swapped or shared delay memory would show.
    auto left = fixtures::noise (128, 5);
    auto right = fixtures::noise (128, 6);
    juce::AudioBuffer<float> dry (2, 128), wet (2, 128);
    dry.copyFrom (0, 0, left.data(), 128);
    dry.copyFrom (1, 0, right.data(), 128);
    // A new AudioBuffer holds undefined samples. Even at a wet gain of 0, a stray NaN would spoil
    // the sum.
    wet.clear();

    mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (dry));
    mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));

    for (int i = 3; i < 128; ++i)
    {
        ASSERT_EQ (wet.getSample (0, i), left[(size_t) i - 3]);
        ASSERT_EQ (wet.getSample (1, i), right[(size_t) i - 3]);
    }
}

TEST (DryWetMixer, BlockPathAllocatesNothing)
{
    kelo::DryWetMixer mixer (5000);
    mixer.prepare (makeSpec (48000.0, 512, 2));
    // The half sample makes the delay interpolate inside the counted section.
    mixer.setWetLatency (2160.5f);
    mixer.setRampLength (0.008f);
    int callbacks = 0;
    mixer.onFadeOut = [&] { ++callbacks; };

    juce::AudioBuffer<float> dry (2, 512), wet (2, 512);
    dry.clear();
    wet.clear();

    // Counting starts only now, after prepare, the buffers and the callback have had their chance
    // to allocate.
    testing_support::ScopedAllocationCounter counter;
    for (int block = 0; block < 20; ++block)
    {
        // Two blocks wet, then two blocks dry. The 384-step ramp fits in one block of 512, so the
        // fade-outs end in blocks 2, 6, 10, 14 and 18.
        mixer.setWetMixProportion (block % 4 < 2 ? 1.0f : 0.0f);
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (dry));
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (wet));
    }
    EXPECT_EQ (counter.count(), 0u);
    // Makes sure that the path that calls onFadeOut was part of what was counted.
    EXPECT_GT (callbacks, 0);
}

} // namespace dry_wet_mixer_test
