/*
 * Checks the delay mostly by sending in an impulse and comparing what comes back with echoes
 * computed apart from it, using the same kind of tone filters. prepareOpen sets up a delay whose
 * ramps have settled, run processes a buffer in place, and expectedEchoes adds up the predicted
 * repeats. An echo normally arrives at time x sample rate - 1, which is where positions such as
 * 479 or 4799 come from. Several tests depend on reset settling the ramps while keeping the
 * recorded line, whereas clear empties it.
 */
#include "kelo/dsp/Delay.h"
#include "tests/dsp/ReverbDelayTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include <gtest/gtest.h>

namespace delay_test
{

using namespace reverb_delay_tests;

namespace
{
/** A delay with wide-open tone filters and its ramps already at their targets. */
void prepareOpen (kelo::Delay& delay, double sampleRate, float leftSeconds, float rightSeconds,
                  float feedback, float mix, int mode = 0, int channels = 2)
{
    // prepare must come first, because setMode depends on the channel count given here. reset
    // comes last so that the times, feedback, mix and filters set in between apply from the first
    // sample instead of gliding there.
    delay.prepare ({ sampleRate, 512, (juce::uint32) channels });
    delay.setLowPass (20000.0f, 0.71f);
    delay.setHighPass (2.0f, 0.71f);
    delay.setDelayTime (0, leftSeconds);
    delay.setDelayTime (1, rightSeconds);
    delay.setFeedback (feedback);
    delay.setMix (mix);
    delay.setMode (mode);
    delay.reset();
}

void run (kelo::Delay& delay, juce::AudioBuffer<float>& buffer)
{
    // The whole buffer goes through in a single call, even when it is far longer than the 512
    // samples announced to prepare.
    delay.process (buffer.getArrayOfWritePointers(), buffer.getNumSamples());
}

/** Index of the first sample that is not silent. */
int firstSound (const std::vector<float>& x)
{
    // The comparison with zero is exact, so even a tiny early leak counts as sound. An entirely
    // silent signal gives -1, which cannot match an expected position.
    for (size_t i = 0; i < x.size(); ++i)
        if (x[i] != 0.0f)
            return (int) i;
    return -1;
}

/** The loop is linear and time-invariant once its ramps sit at their targets, so an
    impulse comes out as a sum of terms: gain x (tone filters applied `passes` times)
    placed at `position`. */
struct EchoTerm
{
    int position;
    double gain;
    int passes;
};

std::vector<float> expectedEchoes (const std::vector<EchoTerm>& terms, int length, double sampleRate,
                                   float lowPassHz = 20000.0f, float highPassHz = 2.0f)
{
    kelo::SingleChannelFilter lowPass, highPass;
    lowPass.setSampleRate (sampleRate);
    highPass.setSampleRate (sampleRate);
    lowPass.setFilterType (kelo::LowPass);
    highPass.setFilterType (kelo::HighPass);
    lowPass.setCutoff (lowPassHz);
    highPass.setCutoff (highPassHz);

    // Terms are summed in double and narrowed to float only on return, so overlapping echoes do
    // not pile up rounding in the reference.
    std::vector<double> out ((size_t) length, 0.0);
    for (const auto& term : terms)
    {
        // Callers may list echoes that fall past the end; skipping them here also keeps the
        // impulse length below positive.
        if (term.position >= length)
            continue;

        auto shape = fixtures::impulse (length - term.position);
        for (int pass = 0; pass < term.passes; ++pass)
        {
            // One filter pair serves all passes and terms, so it is cleared before each pass;
            // otherwise the tail of the previous pass would leak into this one.
            lowPass.reset();
            highPass.reset();
            for (auto& x : shape)
                x = highPass.processSample (lowPass.processSample (x));
        }
        for (size_t i = 0; i < shape.size(); ++i)
            out[(size_t) term.position + i] += term.gain * shape[i];
    }
    return { out.begin(), out.end() };
}

void expectClose (const std::vector<float>& actual, const std::vector<float>& expected, const char* what)
{
    // The loop indexes both vectors by the first one's size, so a mismatch has to leave the helper
    // before it.
    ASSERT_EQ (actual.size(), expected.size());
    float worst = 0.0f;
    for (size_t i = 0; i < actual.size(); ++i)
        worst = std::max (worst, std::abs (actual[i] - expected[i]));
    EXPECT_LT (worst, 1e-3f) << what; // float rounding in the 2 Hz high-pass
}
} // namespace

TEST (Delay, EchoArrivesOneSampleEarlierThanTheTimeAt44100And48000)
{
    struct Case { double sampleRate; float seconds; int expected; };
    // The expected position is seconds x rate - 1: 12000 - 1, 11025 - 1 and 600 - 1. The ramp's
    // target already holds that reduced number of samples.
    const Case cases[] = { { 48000.0, 0.25f, 11999 }, { 44100.0, 0.25f, 11024 }, { 48000.0, 0.0125f, 599 } };

    for (const auto& c : cases)
    {
        kelo::Delay delay;
        prepareOpen (delay, c.sampleRate, c.seconds, c.seconds, 0.0f, 1.0f);
        EXPECT_EQ (delay.getDelayTimeRamp (0).getTargetValue(), (float) c.expected);

        auto buffer = stereo (fixtures::impulse (c.expected + 1000));
        run (delay, buffer);

        // 1.1 x the filtered input, delayed.
        const auto expected = expectedEchoes ({ { c.expected, 1.1, 1 } }, buffer.getNumSamples(), c.sampleRate);
        for (int ch = 0; ch < 2; ++ch)
        {
            EXPECT_EQ (firstSound (channel (buffer, ch)), c.expected) << c.sampleRate;
            expectClose (channel (buffer, ch), expected, "echo");
        }
    }
}

TEST (Delay, FeedbackScalesEachRepeat)
{
    kelo::Delay delay;
    prepareOpen (delay, 48000.0, 0.05f, 0.05f, 0.5f, 1.0f);
    auto buffer = stereo (fixtures::impulse (48000 / 20 * 5));
    run (delay, buffer);

    // Each repeat is the previous one filtered once more and halved.
    const auto period = 2399;
    std::vector<EchoTerm> terms;
    // The buffer has 12000 samples, so five repeats fit: the first at 2399 with gain 1.1, the
    // second at 4798 with 0.55, and the fifth at 11995. Repeat k has passed the tone filters k
    // times.
    for (int k = 1; k * period < buffer.getNumSamples(); ++k)
        terms.push_back ({ period * k, 1.1 * std::pow (0.5, k - 1), k });
    expectClose (channel (buffer, 0), expectedEchoes (terms, buffer.getNumSamples(), 48000.0), "repeats");
}

TEST (Delay, ZeroMixPassesTheInputWhileTheLineFills)
{
    kelo::Delay delay;
    prepareOpen (delay, 44100.0, 0.01f, 0.02f, 0.8f, 0.0f);
    const auto in = fixtures::noise (10000, 4);
    auto buffer = stereo (in);
    run (delay, buffer);
    EXPECT_EQ (channel (buffer, 0), in);
    EXPECT_EQ (channel (buffer, 1), in);

    // The echoes were recorded all along: opening the mix lets them through.
    delay.setMix (1.0f);
    // reset jumps the mix to 1 without erasing the line. The delays are 440 and 881 samples, so
    // 1000 samples of silence are enough for both channels to play what was recorded.
    delay.reset();
    juce::AudioBuffer<float> silence (2, 1000);
    silence.clear();
    run (delay, silence);
    EXPECT_GT (peakOf (silence, 0, 1000), 0.1f);
}

TEST (Delay, PingPongBouncesALeftEchoToTheRight)
{
    constexpr int left = 4799, right = 7199; // 0.1 s and 0.15 s at 48 kHz, less one sample
    kelo::Delay delay;
    prepareOpen (delay, 48000.0, 0.1f, 0.15f, 0.5f, 1.0f, 1);
    ASSERT_EQ (delay.getMode(), 1);

    auto buffer = stereo (fixtures::impulse (30000), std::vector<float> (30000, 0.0f));
    run (delay, buffer);

    // Left after the left time, right after both times (no feedback gain on the way
    // across), then left again scaled by the feedback, and so on.
    std::vector<EchoTerm> leftTerms, rightTerms;
    // The left echoes fall at 4799, 16797 and 28795 after 1, 3 and 5 filter passes, the right ones
    // at 11998 and 23996 after 2 and 4. The third right echo, at 35994, lies past the buffer and
    // is skipped. Unlike mode 0, these gains carry no factor of 1.1.
    for (int k = 0; k < 3; ++k)
    {
        leftTerms.push_back ({ (k + 1) * left + k * right, std::pow (0.5, k), 2 * k + 1 });
        rightTerms.push_back ({ (k + 1) * (left + right), std::pow (0.5, k), 2 * k + 2 });
    }
    EXPECT_EQ (firstSound (channel (buffer, 0)), left);
    EXPECT_EQ (firstSound (channel (buffer, 1)), left + right);
    expectClose (channel (buffer, 0), expectedEchoes (leftTerms, 30000, 48000.0), "left");
    expectClose (channel (buffer, 1), expectedEchoes (rightTerms, 30000, 48000.0), "right");
}

TEST (Delay, PingPongNeedsTwoChannels)
{
    kelo::Delay mono;
    prepareOpen (mono, 48000.0, 0.01f, 0.01f, 0.0f, 1.0f, 1, 1);
    EXPECT_EQ (mono.getMode(), 0);

    // A ping-pong setting made for stereo falls back to stereo mode when the layout turns mono.
    kelo::Delay delay;
    prepareOpen (delay, 48000.0, 0.01f, 0.01f, 0.0f, 1.0f, 1);
    ASSERT_EQ (delay.getMode(), 1);
    prepareOpen (delay, 48000.0, 0.01f, 0.01f, 0.0f, 1.0f, 0, 1);
    // The last prepare announced one channel, so a request for ping-pong ends up as mode 0.
    delay.setMode (1);
    EXPECT_EQ (delay.getMode(), 0);

    auto in = fixtures::impulse (1000);
    // The array holds a single pointer, so process may touch channel 0 only.
    float* channels[] = { in.data() };
    delay.process (channels, (int) in.size());
    EXPECT_EQ (firstSound (in), 479);
}

TEST (Delay, ChannelsBeyondTheSecondPassUntouched)
{
    kelo::Delay delay;
    prepareOpen (delay, 48000.0, 0.01f, 0.01f, 0.3f, 1.0f, 0, 3);
    delay.setDelayTime (2, 0.5f); // no third delay time exists: ignored

    juce::AudioBuffer<float> buffer (3, 2000);
    const auto in = fixtures::noise (2000, 9);
    for (int c = 0; c < 3; ++c)
        buffer.copyFrom (c, 0, in.data(), 2000);
    run (delay, buffer);
    EXPECT_EQ (channel (buffer, 2), in);
    EXPECT_NE (channel (buffer, 0), in);
}

TEST (Delay, TimeChangesGlideMultiplicativelyOverHalfASecond)
{
    struct Case { double sampleRate; int glide; int fifteenMs; };
    // The feedback and mix ramps take 719 steps at 48 kHz, one fewer than 0.015 x 48000 = 720, and
    // 661 at 44.1 kHz, where the product is 661.5.
    for (const auto& c : { Case { 44100.0, 22050, 661 }, Case { 48000.0, 24000, 719 } })
    {
        kelo::Delay delay;
        prepareOpen (delay, c.sampleRate, 0.1f, 0.1f, 0.0f, 0.5f);
        EXPECT_EQ (countRampSteps (delay.getFeedbackRamp()), c.fifteenMs);
        EXPECT_EQ (countRampSteps (delay.getMixRamp()), c.fifteenMs);

        // Doubling: halfway through the glide the time is the geometric mean.
        auto ramp = delay.getDelayTimeRamp (0);
        const auto from = ramp.getCurrentValue();
        const auto to = (float) (0.2f * c.sampleRate - 1.0);
        ramp.setTargetValue (to);
        EXPECT_EQ (countRampSteps (ramp, to), c.glide);
        ramp.skip (c.glide / 2);
        // At 48 kHz the time goes from 4799 to 9599 samples. The geometric mean is about 6787,
        // while a linear glide would be at 7199 by now, far outside the tolerance of 48.
        EXPECT_NEAR (ramp.getCurrentValue(), std::sqrt (from * to), 0.01f * from);
    }

    // After the glide an impulse comes back at the new time.
    kelo::Delay delay;
    prepareOpen (delay, 48000.0, 0.25f, 0.25f, 0.0f, 1.0f);
    delay.setDelayTime (0, 0.1f);
    juce::AudioBuffer<float> silence (2, 24000 + 24000); // glide plus the old echo time
    silence.clear();
    run (delay, silence);

    auto buffer = stereo (fixtures::impulse (6000));
    run (delay, buffer);
    EXPECT_EQ (firstSound (channel (buffer, 0)), 4799);
}

TEST (Delay, TimesBeyondTheLineAreHeldAtTenSeconds)
{
    constexpr double sampleRate = 8000.0;
    kelo::Delay delay;
    prepareOpen (delay, sampleRate, 12.0f, 12.0f, 0.0f, 1.0f);
    // At 8 kHz the open 20 kHz low-pass lies above the 4 kHz Nyquist limit, so a lower cutoff is
    // set and settled before any sample runs.
    delay.setLowPass (3000.0f, 0.71f);
    delay.reset();

    auto buffer = stereo (fixtures::impulse (80200));
    run (delay, buffer);
    ASSERT_TRUE (fixtures::allFinite (buffer));
    // 12 s would be 96000 samples; the held time is 10 x 8000 = 80000 exactly, without the
    // one-sample advance of shorter times.
    EXPECT_EQ (firstSound (channel (buffer, 0)), 80000);
}

TEST (Delay, LoudSquareWithHighFeedbackStaysFiniteAndBounded)
{
    juce::ScopedNoDenormals noDenormals; // as in the processor's block
    for (auto mode : { 0, 1 })
    {
        kelo::Delay delay;
        prepareOpen (delay, 48000.0, 0.02f, 0.03f, 0.9f, 1.0f, mode);
        delay.setLowPass (10000.0f, 0.71f);
        delay.setHighPass (250.0f, 0.71f);
        delay.reset();

        auto buffer = stereo (fixtures::square (50.0, 48000.0, 48000 * 5));
        {
            // The inner scope limits the count to the processing call, leaving out the buffers and
            // the checks around it.
            testing_support::ScopedAllocationCounter allocations;
            run (delay, buffer);
            EXPECT_EQ (allocations.count(), 0u);
        }
        ASSERT_TRUE (fixtures::allFinite (buffer));
        // For a steady unit input, feedback 0.9 builds up to 1 / (1 - 0.9) = 10, and mode 0
        // multiplies that by 1.1 to give 11.
        EXPECT_LT (peakOf (buffer, 0, buffer.getNumSamples()), 12.0f) << "mode " << mode;

        // Silence afterwards: the echoes die away.
        juce::AudioBuffer<float> silence (2, 48000 * 4);
        silence.clear();
        run (delay, silence);
        EXPECT_FALSE (fixtures::hasDenormals (silence));
        EXPECT_LT (peakOf (silence, silence.getNumSamples() - 4800, 4800), 1e-3f * peakOf (silence, 0, 4800)) << "mode " << mode;
    }
}

TEST (Delay, ClearSilencesTheLineResetKeepsIt)
{
    auto tailAfter = [] (bool clearLine)
    {
        kelo::Delay delay;
        prepareOpen (delay, 48000.0, 0.01f, 0.01f, 0.5f, 1.0f);
        // The 100 samples end before the echo at 479 is due, so it is still inside the line when
        // clear or reset is called and would surface in the silence that follows.
        auto buffer = stereo (fixtures::impulse (100));
        run (delay, buffer);
        clearLine ? delay.clear() : delay.reset();
        juce::AudioBuffer<float> rest (2, 2000);
        rest.clear();
        run (delay, rest);
        return peakOf (rest, 0, 2000);
    };
    EXPECT_GT (tailAfter (false), 0.5f);
    EXPECT_EQ (tailAfter (true), 0.0f);
}

TEST (Delay, AFadingTailEndsInExactSilenceWithoutDenormals)
{
    // No ScopedNoDenormals: the engine itself must not hand denormals on.
    for (auto mode : { 0, 1 })
    {
        kelo::Delay delay;
        // The loops are short on purpose of decay: 47 samples per halving in mode 0 and 47 + 71 =
        // 118 in mode 1. Some 126 halvings reach the smallest normal float, about 5900 and 14900
        // samples in, well before the last 1000 that must be exactly zero.
        prepareOpen (delay, 48000.0, 0.001f, 0.0015f, 0.5f, 1.0f, mode);
        delay.setHighPass (250.0f, 0.71f);
        delay.reset();
        auto buffer = stereo (fixtures::impulse (48000));
        run (delay, buffer);
        EXPECT_FALSE (fixtures::hasDenormals (buffer)) << "mode " << mode;
        EXPECT_EQ (peakOf (buffer, 47000, 1000), 0.0f) << "mode " << mode;
    }
}

} // namespace delay_test
