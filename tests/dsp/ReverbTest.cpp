/*
 * Checks a reverb network from its parts up to its whole sound: the eight-channel Hadamard mix,
 * the delays and gains that follow from size and decay, the ramps, seeding, clearing, allocation
 * and accuracy. Most tests go through ReverbRun, which sets a kernel up fully wet, plays a buffer
 * through it in place and leaves the output to be measured. Diffusion delays depend on a random
 * seed, so tests either read them back from the kernel or compare instances sharing a seed. The
 * last two tests hold the kernel to a reference: a double-precision model within rounding, then
 * sample-by-sample processing to the bit.
 */
#include "kelo/dsp/MultiChannelFilter.h"
#include "kelo/dsp/Reverb.h"
#include "tests/dsp/ReverbDelayTestHelpers.h"
#include "tests/support/AllocationCounter.h"
#include <gtest/gtest.h>

namespace reverb_test
{

using namespace reverb_delay_tests;

namespace
{
// A seeded reverb with its own input gain. Wet and gain are both 1, so the dry signal is gone from
// the output and what a test measures is the network alone.
struct ReverbRun
{
    explicit ReverbRun (double sampleRate = 48000.0, double size = 0.05, double decay = 1.0, juce::int64 seed = 17)
        : rate (sampleRate)
    {
        // The seed goes in before prepare, here and in the tests below, so that everything prepare
        // sets up already depends on it.
        reverb.setRandomSeed (seed);
        reverb.prepare (sampleRate, 1.0);
        reverb.setHighPassCutoff (300.0f);
        reverb.setLowPassCutoff (12500.0f);
        reverb.setDecay (decay);
        reverb.setSize (size);
        reverb.setWet (1.0);
        // Comes after the setters so that the run starts from their values instead of gliding
        // towards them; the tests compare from the first sample on.
        reverb.reset();
        gain.setCurrentAndTargetValue (1.0f);
    }

    /** Runs the reverb over the buffer in place, sample by sample. */
    void run (juce::AudioBuffer<float>& buffer)
    {
        auto* l = buffer.getWritePointer (0);
        auto* r = buffer.getWritePointer (1);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            reverb.processSample (l[i], r[i], gain);
    }

    juce::AudioBuffer<float> impulseResponse (int length)
    {
        auto buffer = stereo (fixtures::impulse (length));
        run (buffer);
        return buffer;
    }

    double rate;
    kelo::Reverb reverb;
    juce::SmoothedValue<float> gain;
};

// Index of the first sample at or after from where either channel exceeds the threshold, or -1 if
// neither does.
int firstSound (const juce::AudioBuffer<float>& buffer, int from, float threshold = 1e-9f)
{
    for (int i = from; i < buffer.getNumSamples(); ++i)
        if (std::abs (buffer.getSample (0, i)) > threshold || std::abs (buffer.getSample (1, i)) > threshold)
            return i;
    return -1;
}

// Level of the left channel only. The floor of -300 dB keeps a silent stretch finite, so
// differences between two levels stay usable.
double rmsDb (const juce::AudioBuffer<float>& buffer, int start, int length)
{
    return juce::Decibels::gainToDecibels ((double) buffer.getRMSLevel (0, start, length), -300.0);
}
} // namespace

TEST (Hadamard8, IsOrthonormalAndItsOwnInverse)
{
    // Mixed signs, a zero and magnitudes from 0.001 to 4 make a lost or swapped channel show up
    // after the round trip.
    double frame[8] = { 0.3, -1.0, 2.5, 0.0, 0.125, -0.7, 4.0, 1e-3 };
    const auto original = std::vector<double> (frame, frame + 8);
    kelo::hadamard8 (frame);
    kelo::hadamard8 (frame);
    for (int i = 0; i < 8; ++i)
        EXPECT_NEAR (frame[i], original[(size_t) i], 1e-12);

    // Natural (Sylvester) order: row k has sign (-1)^popcount (k & i).
    for (int k = 0; k < 8; ++k)
    {
        // A unit impulse on channel k brings out row k of the matrix, which is symmetric, so rows
        // and columns agree.
        double unit[8] = {};
        unit[k] = 1.0;
        kelo::hadamard8 (unit);
        for (int i = 0; i < 8; ++i)
        {
            // For k = 3 and i = 5 the shared bits are 1, an odd count, so the entry is -1 / sqrt
            // (8), about -0.354. For k = 3 and i = 4 no bits are shared and it is positive.
            const auto sign = (juce::countNumberOfBits ((juce::uint32) (k & i)) % 2) == 0 ? 1.0 : -1.0;
            EXPECT_NEAR (unit[i], sign / std::sqrt (8.0), 1e-12) << k << ", " << i;
        }
    }
}

TEST (Reverb, TheLargestRoomPreparedForChangesNoRoomBelowIt)
{
    // Rooms of up to 0.2 s, changed while the tail rings and after clears, sound the same
    // in a network prepared for 1 s as in one prepared for a quarter of a second.
    for (const auto rate : { 44100.0, 48000.0, 192000.0 })
    {
        juce::AudioBuffer<float> outputs[2];
        int index = 0;
        for (const auto largest : { 1.0, 0.25 })
        {
            kelo::Reverb reverb;
            // Both networks take the same seed, so the prepared maximum is the only difference
            // between them.
            reverb.setRandomSeed (5);
            reverb.prepare (rate, largest);
            reverb.setDecay (4.0);
            reverb.setWet (0.7);
            juce::SmoothedValue<float> gain (1.0f);

            auto& out = outputs[index++];
            out = stereo (fixtures::noise ((int) (rate * 1.2), 9, 0.5f));
            auto* l = out.getWritePointer (0);
            auto* r = out.getWritePointer (1);
            // Every size stays below the smaller maximum of 0.25 s. The 0.2 s room comes twice,
            // once entered with the tail ringing and once right before a clear.
            const double sizes[] = { 0.005, 0.2, 0.07, 0.2, 0.13, 0.011 };
            const auto stretch = out.getNumSamples() / 6;
            for (int part = 0; part < 6; ++part)
            {
                reverb.setSize (sizes[part]);
                if (part == 3)
                    reverb.clear();
                // Each part lasts a sixth of 1.2 s, that is 9600 samples at 48 kHz, and starts
                // where the last one ended, so the tail carries over each size change except at
                // the clear.
                reverb.process (l + part * stretch, r + part * stretch, stretch, gain);
            }
        }

        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < outputs[0].getNumSamples(); ++i)
                ASSERT_EQ (outputs[0].getSample (c, i), outputs[1].getSample (c, i)) << rate << " Hz, sample " << i;
    }
}

TEST (Reverb, DelaysFollowTheSize)
{
    ReverbRun r (48000.0, 0.1);
    const auto& loop = r.reverb.getFeedbackLoop();
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (loop.getDelay (i), (int) (0.1 * 48000.0 * std::pow (2.0, i / 8.0))) << i;

    // Step j spreads over 2^-j of the size; channel k lands in the k-th eighth.
    for (int j = 0; j < 4; ++j)
    {
        // The steps cover 2400, 1200, 600 and 300 samples, each half of the one before.
        const auto range = (int) (std::pow (2.0, -(j + 1)) * 0.1 * 48000.0);
        for (int k = 0; k < 8; ++k)
        {
            // The lower bound divides in integers and the upper one in floating point. In the last
            // step channel 0 may lie from 0 up to 37.5, so a delay of 37 passes, where an integer
            // bound of 37 would reject it.
            const auto d = r.reverb.getDiffuser().getStep (j).getDelay (k);
            EXPECT_GE (d, range * k / 8) << j << ", " << k;
            EXPECT_LT (d, range * (k + 1) / 8.0) << j << ", " << k;
        }
    }

    // Size 0 must collapse every range to a delay of 0 rather than leave a minimum behind.
    r.reverb.setSize (0.0);
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (loop.getDelay (i), 0);
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ (r.reverb.getDiffuser().getStep (j).getDelay (i), 0);
    }
}

TEST (Reverb, WetSoundArrivesAfterTheShortestLoopDelay)
{
    // Size 0: every delay is 0 and the loop's read comes before its write, so the wet
    // path lags by exactly one sample.
    {
        ReverbRun r (48000.0, 0.0);
        const auto ir = r.impulseResponse (100);
        EXPECT_EQ (ir.getSample (0, 0), 0.0f);
        EXPECT_EQ (ir.getSample (1, 0), 0.0f);
        EXPECT_EQ (firstSound (ir, 0), 1);
    }

    // 0.1 s: after the shortest loop line (4800 samples) plus the shortest diffusion
    // path, which lies in the first eighth of each step's range.
    ReverbRun r (48000.0, 0.1);
    // Long enough for the arrival: at most about 4801 + 562 samples.
    const auto ir = r.impulseResponse (8000);
    int shortestPath = 0;
    // Channel 0 has the shortest delay of each step, and since the Hadamard mix has no zero
    // entries, sound can stay on channel 0 through all four.
    for (int j = 0; j < 4; ++j)
        shortestPath += r.reverb.getDiffuser().getStep (j).getDelay (0);
    // The extra sample comes from the loop reading before it writes, as at size 0.
    EXPECT_EQ (firstSound (ir, 1), 4800 + 1 + shortestPath);
    EXPECT_LT (shortestPath, (2400 + 1200 + 600 + 300) / 8);
}

TEST (Reverb, DecayGainAndSizeScale)
{
    ReverbRun r (48000.0, 0.1, 1.0);
    // 10^-0.45 is a loss of 9 dB per pass, which is what a fall of 60 dB per second takes off in
    // 0.15 s, one and a half times the size.
    EXPECT_NEAR (r.reverb.getDecayGain(), std::pow (10.0, -0.45), 1e-12);

    // Twice the decay time halves the loss to 4.5 dB, and so halves the exponent.
    r.reverb.setDecay (2.0);
    EXPECT_NEAR (r.reverb.getDecayGain(), std::pow (10.0, -0.225), 1e-12);

    // The scale grows from 1 at size 0 to 3 at 0.06 s and stays there for larger rooms.
    struct Case { double size; float scale; };
    for (const auto& c : { Case { 0.0, 1.0f }, Case { 0.02, 1.4766f }, Case { 0.054, 2.97f }, Case { 0.06, 3.0f }, Case { 0.2, 3.0f } })
    {
        r.reverb.setSize (c.size);
        EXPECT_NEAR (r.reverb.getSizeScaleRamp().getTargetValue(), c.scale, 0.01f) << c.size;
    }
}

TEST (Reverb, TailFallsAtAboutTheDecayRate)
{
    // Eight loop lengths over an octave: broadband the tail loses 60 dB in 0.75 to 1
    // decay times (longer lines lose less per second).
    ReverbRun r (48000.0, 0.05, 1.0);
    const auto ir = r.impulseResponse (48000);
    // The windows start 0.5 s apart. Losing 60 dB in one decay time gives 30 dB between them, and
    // losing it in 0.75 gives 40 dB, hence the two limits below.
    const auto drop = rmsDb (ir, 9600, 4800) - rmsDb (ir, 33600, 4800); // 0.2 s to 0.7 s
    EXPECT_GT (drop, 30.0);
    EXPECT_LT (drop, 40.0);
}

TEST (Reverb, ZeroWetOrZeroInputGainPassesTheDryExactly)
{
    const auto in = fixtures::noise (20000, 21);

    // The wet share is a product of gain and wet level, so either factor at 0 has to leave the
    // input bit for bit unchanged.
    ReverbRun silentWet;
    silentWet.reverb.setWet (0.0); // at once, no ramp
    auto a = stereo (in);
    silentWet.run (a);
    EXPECT_EQ (channel (a, 0), in);
    EXPECT_EQ (silentWet.reverb.getMix(), 0.0f);

    ReverbRun noInput;
    noInput.gain.setCurrentAndTargetValue (0.0f);
    auto b = stereo (in);
    noInput.run (b);
    EXPECT_EQ (channel (b, 1), in);
}

TEST (Reverb, WetRampsAfterPrepareAndReset)
{
    struct Case { double sampleRate; int afterPrepare; int wetAfterReset; int scaleAfterReset; };
    // After prepare both ramps last 50 ms. After reset the wet ramp lasts 3 ms, 132.3 steps cut to
    // 132 at 44.1 kHz, and the scale ramp about 15 ms.
    for (const auto& c : { Case { 44100.0, 2205, 132, 661 }, Case { 48000.0, 2400, 144, 719 } })
    {
        kelo::Reverb reverb;
        reverb.prepare (c.sampleRate, 1.0);
        EXPECT_EQ (countRampSteps (reverb.getWetRamp()), c.afterPrepare);
        EXPECT_EQ (countRampSteps (reverb.getSizeScaleRamp()), c.afterPrepare);
        reverb.reset();
        EXPECT_EQ (countRampSteps (reverb.getWetRamp()), c.wetAfterReset);
        EXPECT_EQ (countRampSteps (reverb.getSizeScaleRamp()), c.scaleAfterReset);
    }

    // The wet share is the input gain times the wet ramp.
    ReverbRun r;
    r.reverb.setWet (0.5);
    r.gain.setCurrentAndTargetValue (0.5f);
    // 200 samples outlast the 144 steps of the wet ramp at 48 kHz, so the mix has settled at 0.5 *
    // 0.5.
    auto buffer = stereo (std::vector<float> (200, 0.0f));
    r.run (buffer);
    EXPECT_FLOAT_EQ (r.reverb.getMix(), 0.25f);
}

TEST (Reverb, SeedsMakeTailsReproducibleAndUnseededInstancesDiffer)
{
    const auto in = fixtures::noise (9600, 5);
    auto render = [&] (kelo::Reverb& reverb)
    {
        juce::SmoothedValue<float> gain (1.0f);
        auto buffer = stereo (in);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            reverb.processSample (buffer.getWritePointer (0)[i], buffer.getWritePointer (1)[i], gain);
        return channel (buffer, 0);
    };
    // The wet level is left at its default, which has to be above 0 for this test: a dry output
    // would be the same for every seed.
    auto prepared = [] (kelo::Reverb& reverb)
    {
        reverb.prepare (48000.0, 1.0);
        reverb.setHighPassCutoff (300.0f);
        reverb.setLowPassCutoff (12500.0f);
        reverb.setSize (0.03);
        reverb.reset();
    };

    kelo::Reverb a, b, c, d;
    a.setRandomSeed (3);
    b.setRandomSeed (3);
    c.setRandomSeed (4);
    for (auto* r : { &a, &b, &c, &d })
        prepared (*r);
    kelo::Reverb e;
    prepared (e);

    const auto ra = render (a);
    EXPECT_EQ (ra, render (b));
    EXPECT_NE (ra, render (c));
    EXPECT_NE (render (d), render (e)); // seeded from the clock and their own addresses
}

TEST (Reverb, ClearEmptiesTheTailResetKeepsIt)
{
    auto tail = [] (bool clearNetwork)
    {
        ReverbRun r (48000.0, 0.02, 3.0);
        r.impulseResponse (4800);
        // Only clear empties the delay lines; reset leaves the sound in them.
        clearNetwork ? r.reverb.clear() : r.reverb.reset();
        // Two samples are enough to feed the impulse in. Its first reflection then falls beyond
        // the window measured below, which ends at sample 900 of the silence.
        r.impulseResponse (2); // a new impulse into a network that is cleared or not
        juce::AudioBuffer<float> silence (2, 4800);
        silence.clear();
        r.run (silence);
        // The loop's shelves ring out their last few samples; after that only the old
        // tail could sound before the new impulse's first reflection at 960 samples.
        return peakOf (silence, 100, 800);
    };
    EXPECT_GT (tail (false), 1e-3f);
    EXPECT_LT (tail (true), 1e-9f);
}

TEST (Reverb, LongDecaySquareStaysBoundedSilenceDecaysWithoutAllocating)
{
    juce::ScopedNoDenormals noDenormals; // as in the processor's block
    ReverbRun r (48000.0, 0.2, 15.0);
    auto buffer = stereo (fixtures::square (80.0, 48000.0, 48000 * 5));
    juce::AudioBuffer<float> silence (2, 48000 * 4);
    silence.clear();
    {
        // The buffers are made before the counter starts, so only allocations by the reverb itself
        // can be counted.
        testing_support::ScopedAllocationCounter allocations;
        r.run (buffer);
        // A size glide on the audio thread redraws delays without allocating.
        for (int i = 0; i < 480; ++i)
            r.reverb.setSizeIfChanged (0.2 - i * 1e-4);
        // Four seconds of silence are eight decay times, far more than the final limit of -120 dB
        // needs.
        r.reverb.setDecay (0.5);
        r.run (silence);
        EXPECT_EQ (allocations.count(), 0u);
    }
    // Finiteness comes first because the std::max in peakOf drops a NaN, which could then pass the
    // limit.
    ASSERT_TRUE (fixtures::allFinite (buffer));
    EXPECT_LT (peakOf (buffer, 0, buffer.getNumSamples()), 8.0f);
    EXPECT_FALSE (fixtures::hasDenormals (silence));
    EXPECT_LT (peakOf (silence, silence.getNumSamples() - 4800, 4800), 1e-6f);
}

namespace
{
/** The network as first built, all in double precision except the filters, fed with the
    delays and polarities the kernel drew: what the single-precision kernel must match. */
struct DoubleReference
{
    // Takes a snapshot of delays, polarities and gains, so the kernel must have its final size and
    // decay by now; later changes do not reach the model.
    explicit DoubleReference (const kelo::Reverb& reverb, double sampleRate)
    {
        for (int j = 0; j < 4; ++j)
            for (int k = 0; k < 8; ++k)
            {
                const auto& step = reverb.getDiffuser().getStep (j);
                // One slot more than the delay, so that the oldest value needed is still there
                // after the newest has been written.
                diffusion[(size_t) j][(size_t) k] = { std::vector<double> ((size_t) step.getDelay (k) + 1), 0, step.getDelay (k) };
                polarity[(size_t) j][(size_t) k] = step.getPolarity (k);
            }
        for (int i = 0; i < 8; ++i)
        {
            const auto d = reverb.getFeedbackLoop().getDelay (i);
            loop[(size_t) i] = { std::vector<double> ((size_t) d + 1), 0, d };
            shelves[(size_t) i].setFilterType (kelo::HighShelf);
            shelves[(size_t) i].setCutoff (10000.0f);
            shelves[(size_t) i].setGain (juce::Decibels::decibelsToGain (-6.0f));
            shelves[(size_t) i].setSampleRate (sampleRate);
        }
        decayGain = reverb.getDecayGain();
        // The model applies the target from its first sample, so the kernel's scale must not be
        // gliding during a comparison.
        scale = reverb.getSizeScaleRamp().getTargetValue();
    }

    struct Ring
    {
        std::vector<double> data;
        size_t index;
        int delay;

        // Advances first and then stores, so index always points at the newest sample.
        void write (double x) { index = (index + 1) % data.size(); data[index] = x; }
        // Adding the size before subtracting keeps the unsigned index from wrapping below 0. With
        // 5 slots, delay 4 and index 1 it gives slot 2, the oldest. A delay of 0 returns the
        // latest write.
        double read() const { return data[(index + data.size() - (size_t) delay) % data.size()]; }
    };

    /** One band-limited stereo sample in, the fully wet stereo sample out. */
    std::pair<float, float> process (float l, float r)
    {
        // Even channels carry the left input and odd ones the right; the output sums below split
        // the same way.
        std::array<double, 8> frame { l, r, l, r, l, r, l, r };
        for (size_t j = 0; j < 4; ++j)
        {
            for (size_t k = 0; k < 8; ++k)
            {
                // Diffusion writes before it reads, so a delay of 0 passes straight through,
                // unlike in the loop.
                diffusion[j][k].write (frame[k]);
                frame[k] = diffusion[j][k].read();
            }
            kelo::hadamard8 (frame.data());
            for (size_t k = 0; k < 8; ++k)
                frame[k] *= polarity[j][k];
        }

        std::array<double, 8> y;
        double sum = 0.0;
        // All eight lines are read before any is written, since each line's feedback needs the
        // full sum. Reading first also makes a line lag by its delay plus one sample.
        for (size_t i = 0; i < 8; ++i)
            sum += y[i] = loop[i].read();
        float sums[2] = {};
        for (size_t i = 0; i < 8; ++i)
        {
            // Subtracting a quarter of the sum is a Householder reflection for eight channels,
            // which keeps the energy: eight ones have the sum 8 and become eight times -1. The
            // decay gain and the shelves alone set the loss.
            auto u = (double) shelves[i].processSample ((float) (y[i] - 0.25 * sum));
            u = std::abs (u) < 1.0e-25 ? 0.0 : u;
            // The output is tapped before the decay gain, which acts only on what goes back into
            // the loop.
            sums[i % 2] += (float) u;
            loop[i].write (u * decayGain + frame[i]);
        }
        return { 1.1f * sums[0] * scale * 0.25f, 1.1f * sums[1] * scale * 0.25f };
    }

    std::array<std::array<Ring, 8>, 4> diffusion;
    std::array<std::array<double, 8>, 4> polarity;
    std::array<Ring, 8> loop;
    std::array<kelo::SingleChannelFilter, 8> shelves;
    double decayGain = 0.0;
    float scale = 1.0f;
};
} // namespace

TEST (Reverb, SinglePrecisionNetworkStaysWithinRoundingOfTheDoubleOne)
{
    // Error energy over signal energy of the whole wet output, both channels.
    struct Case { double size, decay; int seconds; };
    for (const auto& c : { Case { 0.05, 1.0, 2 }, Case { 0.2, 15.0, 4 }, Case { 0.005, 0.5, 1 } })
    {
        ReverbRun run (48000.0, c.size, c.decay);
        DoubleReference reference (run.reverb, 48000.0);
        // The model starts behind the band limiting, so the same two filters, at the cutoffs
        // ReverbRun uses, have to run in front of it.
        kelo::MultiChannelFilter highPass, lowPass;
        for (auto* f : { &highPass, &lowPass })
            f->prepare ({ 48000.0, 1, 2 });
        highPass.setFilterType (kelo::HighPass);
        lowPass.setFilterType (kelo::LowPass);
        highPass.setCutoff (300.0f);
        lowPass.setCutoff (12500.0f);
        highPass.reset();
        lowPass.reset();

        const auto n = 48000 * c.seconds;
        auto in = fixtures::noise (n / 4, 41);
        in.resize ((size_t) n, 0.0f); // a quarter of noise, then the tail
        // The left channel falls silent after a quarter while the right keeps its noise to the
        // end.
        auto buffer = stereo (in, fixtures::noise (n, 42));
        std::vector<float> expected;
        for (int i = 0; i < n; ++i)
        {
            const auto out = reference.process (lowPass.processSample (0, highPass.processSample (0, buffer.getSample (0, i))),
                                                lowPass.processSample (1, highPass.processSample (1, buffer.getSample (1, i))));
            expected.push_back (out.first);
            expected.push_back (out.second);
        }
        // Runs only after the model has read its input, because it overwrites the buffer.
        run.run (buffer);

        double error = 0.0, energy = 0.0;
        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                // The expected samples are interleaved, left then right, hence 2 * i + ch.
                const auto e = (double) expected[(size_t) (2 * i + ch)];
                error += juce::square ((double) buffer.getSample (ch, i) - e);
                energy += e * e;
            }
        ASSERT_GT (energy, 0.0);
        // The floor under the error keeps the logarithm finite if both outputs are identical. The
        // limit of -120 dB is an energy ratio of 1e-12, or one millionth in amplitude.
        const auto db = 10.0 * std::log10 (std::max (error, 1e-300) / energy);
        EXPECT_LT (db, -120.0) << c.size << " s: " << db << " dB";
    }
}

TEST (Reverb, BlockProcessingMatchesSampleBySampleToTheBit)
{
    // Blocks of every length around the network's own block, with the input gain ramping,
    // against the same input one sample at a time.
    const auto n = 48000;
    auto in = fixtures::noise (n / 2, 5);
    in.resize ((size_t) n, 0.0f);
    for (const auto size : { 0.005, 0.05, 0.2 })
    {
        // Both runs use the default seed and therefore the same delays, without which no exact
        // match is possible.
        ReverbRun bySample (48000.0, size, 3.0), byBlock (48000.0, size, 3.0);
        for (auto* run : { &bySample, &byBlock })
        {
            // The ramp length is set before the target, so the gain climbs from 0 to 1 over 4000
            // samples and spans many block borders.
            run->gain.reset (4000);
            run->gain.setCurrentAndTargetValue (0.0f);
            run->gain.setTargetValue (1.0f);
        }
        auto expected = stereo (in, fixtures::noise (n, 6));
        // Copied before the first run replaces the input with its output.
        auto actual = expected;
        bySample.run (expected);

        juce::Random random (3);
        for (int start = 0; start < n;)
        {
            // Lengths run from 1 to three times the network's block, so calls fall short of it,
            // meet it and span several; the last is cut to what remains.
            const auto length = std::min (n - start, random.nextInt (3 * kelo::Reverb::blockLength) + 1);
            byBlock.reverb.process (actual.getWritePointer (0, start), actual.getWritePointer (1, start), length, byBlock.gain);
            start += length;
        }
        // Exact equality over the whole signal: a gain step or delay position off by one at a
        // block border would show here.
        EXPECT_EQ (channel (actual, 0), channel (expected, 0)) << size;
        EXPECT_EQ (channel (actual, 1), channel (expected, 1)) << size;
    }
}

} // namespace reverb_test
