/*
 * Checks the half-bin FFT against a direct sum, then drives the stretcher with impulses, sines,
 * noise and silence and measures what comes out. Apart from the time-stretching test, which needs
 * three samples out for each one in, the stretcher tests build a StretcherFixture, which prepares
 * and seeds the engine; many then push a whole signal through run block by block. The engine's
 * state carries over from one run to the next, so a test that needs a fresh start builds another
 * fixture. Output lags the input by one frame, so level and pitch are judged only after the start
 * has been cut off.
 */
#include "kelo/dsp/FftwPlanner.h"
#include "kelo/dsp/HalfBinRealFft.h"
#include "kelo/dsp/SpectralStretcher.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/SignalFixtures.h"
#include "tests/dsp/ShortTermMagnitude.h"
#include <gtest/gtest.h>

namespace spectral_stretcher_test
{

namespace
{
/** The stretcher as the spectral pitch effect sets it up: 0.2 s frames every 0.04 s. */
struct StretcherFixture
{
    explicit StretcherFixture (double rate, float pitchFactor = 1.0f) : sampleRate (rate)
    {
        // At 48 kHz this makes frames of 9600 samples, one every 1920. The frame length is also
        // the latency the tests expect.
        stretcher.prepare (2, (int) (rate * 0.2), (int) (rate * 0.04));
        stretcher.setPitchFactor (pitchFactor);
        // With a fixed seed, two fixtures of equal settings draw the same random numbers and can
        // be compared sample by sample.
        stretcher.seedRandom (1);
    }

    /** Same signal on both channels, equal counts in and out, blocks cycling through the sizes. */
    std::vector<float> run (const std::vector<float>& input, std::vector<int> blockSizes = { 512 })
    {
        // The right channel is processed but dropped. blockSizes needs at least one positive
        // entry: an empty list would divide by zero below, and a list of zeros would never
        // advance.
        std::vector<float> outLeft (input.size()), outRight (input.size());
        size_t start = 0;
        for (size_t b = 0; start < input.size(); ++b)
        {
            // The last block is cut to what is left: 96000 samples in blocks of 512, 100 and 1999
            // end with one of 1392.
            const auto n = std::min ((size_t) blockSizes[b % blockSizes.size()], input.size() - start);
            const float* in[] = { input.data() + start, input.data() + start };
            float* out[] = { outLeft.data() + start, outRight.data() + start };
            stretcher.process (in, (int) n, out, (int) n);
            start += n;
        }
        return outLeft;
    }

    double sampleRate;
    kelo::SpectralStretcher stretcher;
};

// The start index must not lie beyond the end of x.
std::vector<float> tail (const std::vector<float>& x, size_t from) { return { x.begin() + (long) from, x.end() }; }

/** Forward against the direct sum on noise, then inverse back to size times the input. */
void expectMatchesDirectSum (kelo::HalfBinRealFft& fft)
{
    const auto size = fft.getSize();
    const auto x = fixtures::noise (size, size);
    // Bins sit at k + 0.5, so a real signal has neither a DC nor a Nyquist bin, and size / 2
    // complex values hold all of it. The size must be even.
    std::vector<std::complex<float>> spectrum ((size_t) size / 2);
    fft.forward (x.data(), spectrum.data());

    for (int k = 0; k < size / 2; ++k)
    {
        // The reference is summed in double, so its own rounding stays far below the tolerance.
        // For size 6 and bin 0 the phase turns by -30 degrees per sample.
        std::complex<double> expected;
        for (int n = 0; n < size; ++n)
            expected += (double) x[(size_t) n] * std::polar (1.0, -juce::MathConstants<double>::twoPi * (k + 0.5) * n / size);
        EXPECT_NEAR (spectrum[(size_t) k].real(), expected.real(), 1.0e-4) << size << " bin " << k;
        EXPECT_NEAR (spectrum[(size_t) k].imag(), expected.imag(), 1.0e-4) << size << " bin " << k;
    }

    // The inverse does not divide by the size, so the result is compared with size times the input
    // and the tolerance grows with it: 0.0096 for size 96.
    std::vector<float> back ((size_t) size);
    fft.inverse (spectrum.data(), back.data());
    for (int n = 0; n < size; ++n)
        EXPECT_NEAR (back[(size_t) n], (float) size * x[(size_t) n], 1.0e-4f * (float) size) << size << " sample " << n;
}
} // namespace

TEST (HalfBinRealFft, MatchesTheDirectSumBothWays)
{
    for (int size : { 6, 24, 36, 64, 96 })
    {
        kelo::HalfBinRealFft fft;
        fft.prepare (size);
        expectMatchesDirectSum (fft);
    }
}

// The planner's memory is released with the last plan, never while one lives.
TEST (HalfBinRealFft, PlansOutliveOtherTransformsAndThePlannerIsReleasedWithTheLast)
{
    // Counts are taken relative to this value, so plans held elsewhere in the process do not upset
    // the test.
    const auto before = kelo::fftwPlanner::getNumLivePlans();
    {
        auto first = std::make_unique<kelo::HalfBinRealFft>();
        kelo::HalfBinRealFft second;
        first->prepare (64);
        second.prepare (96);
        // Two prepared transforms add four plans, two for each.
        EXPECT_EQ (kelo::fftwPlanner::getNumLivePlans(), before + 4);

        // Preparing again must give back the old pair of plans; otherwise the count would rise to
        // six above the start.
        first->prepare (36);
        EXPECT_EQ (kelo::fftwPlanner::getNumLivePlans(), before + 4);
        // Destroying one transform while the other lives must leave the survivor's plans usable,
        // which the direct sum then proves.
        first.reset();
        expectMatchesDirectSum (second);
    }
    EXPECT_EQ (kelo::fftwPlanner::getNumLivePlans(), before);

    // After a release the planner starts afresh.
    kelo::HalfBinRealFft again;
    again.prepare (24);
    expectMatchesDirectSum (again);
}

TEST (SpectralStretcher, TransformSizeIsMadeOfTwosAndThreesPerSampleRate)
{
    // The frames here are 8820, 9600, 17640, 19200 and 38400 samples long, and each transform is
    // at least as long as its frame. 9216 is 1024 times 9, and 12288 is 4096 times 3.
    const std::pair<double, int> cases[] = { { 44100.0, 9216 }, { 48000.0, 12288 }, { 88200.0, 18432 },
                                             { 96000.0, 24576 }, { 192000.0, 49152 } };
    for (auto [rate, size] : cases)
    {
        StretcherFixture f (rate);
        EXPECT_EQ (f.stretcher.getFftSize(), size) << rate;
        EXPECT_EQ (f.stretcher.getLatencySamples(), (int) (rate * 0.2)) << rate;
    }

    EXPECT_EQ (kelo::SpectralStretcher::chooseFftSize (40), 48);
    EXPECT_EQ (kelo::SpectralStretcher::chooseFftSize (8), 8);
}

TEST (SpectralStretcher, UnitPitchIsTheInputDelayedByOneFrame)
{
    StretcherFixture f (48000.0);
    const auto latency = (size_t) f.stretcher.getLatencySamples();

    // With a latency of 9600 samples the pulse has to peak at 14600.
    const auto pulse = f.run (fixtures::impulse (30000, 5000));
    EXPECT_EQ (fixtures::peakIndex (pulse), 5000 + (int) latency);
    EXPECT_NEAR (pulse[5000 + latency], 1.0f, 0.05f);

    // A second fixture keeps the pulse out of the noise measurement.
    StretcherFixture g (48000.0);
    const auto input = fixtures::noise (96000, 21, 0.5f);
    const auto output = g.run (input, { 512, 100, 1999 });
    double error = 0.0, signal = 0.0;
    // Skips two frames, 19200 samples, then compares each output sample with the input one frame
    // earlier.
    for (size_t i = 2 * latency; i < output.size(); ++i)
    {
        error += std::pow (output[i] - input[i - latency], 2.0);
        signal += std::pow (input[i - latency], 2.0);
    }
    // Both sums are of squares, so the root is an amplitude ratio: -60 dB means an error below a
    // thousandth of the signal.
    EXPECT_LT (juce::Decibels::gainToDecibels (std::sqrt (error / signal)), -60.0);
}

TEST (SpectralStretcher, ShiftedSineComesOutAtTheTransposedFrequency)
{
    constexpr double sr = 44100.0;
    const auto input = fixtures::sine (440.0, sr, (int) (2 * sr), 0.5f);

    for (auto semitones : { 12.0, 7.0, -5.0, -12.0 })
    {
        // 12 semitones give a factor of 2 and move 440 Hz to 880; -12 give 0.5 and 220 Hz.
        const auto factor = std::pow (2.0, semitones / 12.0);
        StretcherFixture f (sr, (float) factor);
        // The first half second, 22050 samples, covers the latency and the onset and is left out.
        const auto output = tail (f.run (input), (size_t) sr / 2);
        EXPECT_GT (pitchtests::shortTermMagnitude (output, 440.0 * factor, sr), 0.4) << semitones;
        // The old pitch must be gone as well, not just joined by the new one.
        EXPECT_LT (pitchtests::shortTermMagnitude (output, 440.0, sr), 0.03) << semitones;
    }
}

TEST (SpectralStretcher, OutputDoesNotDependOnTheBlockSplit)
{
    const auto input = fixtures::noise (60000, 4, 0.3f);
    StretcherFixture whole (44100.0, 1.3f);
    // Same factor and same seed as the other fixture, so only the block sizes can make the outputs
    // differ.
    StretcherFixture split (44100.0, 1.3f);
    const auto a = whole.run (input, { 4096 });
    const auto b = split.run (input, { 1, 512, 77, 3000 });
    for (size_t i = 0; i < a.size(); ++i)
        ASSERT_NEAR (a[i], b[i], 1.0e-6f) << i;
}

TEST (SpectralStretcher, LongSilencePassesStraightThrough)
{
    StretcherFixture f (48000.0);
    f.stretcher.reset();

    // Below the silence threshold: copied at once, repeating when more output is asked for.
    const std::vector<float> whisper { 1.0e-9f, -2.0e-9f, 3.0e-9f };
    const float* in[] = { whisper.data(), whisper.data() };
    std::vector<float> left (7), right (7);
    float* out[] = { left.data(), right.data() };
    f.stretcher.process (in, 3, out, 7);
    EXPECT_EQ (left, (std::vector<float> { 1.0e-9f, -2.0e-9f, 3.0e-9f, 1.0e-9f, -2.0e-9f, 3.0e-9f, 1.0e-9f }));

    // With no input at all the output must still be written: left holds the whisper from the call
    // before, so a zero peak shows it was overwritten.
    f.stretcher.process (in, 0, out, 7);
    EXPECT_EQ (fixtures::peak (left), 0.0f);

    // Sound after the silence comes out one frame late again.
    const auto latency = (size_t) f.stretcher.getLatencySamples();
    const auto output = f.run (fixtures::sine (1000.0, 48000.0, 48000, 0.5f));
    // The check stops 2000 samples before the latency, at 7600, so the onset itself is not held to
    // this limit.
    EXPECT_LT (fixtures::peak ({ output.begin(), output.begin() + (long) latency - 2000 }), 1.0e-3f);
    EXPECT_GT (fixtures::magnitudeAt (tail (output, 2 * latency), 1000.0, 48000.0), 0.45);
}

TEST (SpectralStretcher, StretchingKeepsPitchAndIsRepeatableWithASeed)
{
    constexpr double sr = 48000.0;
    const auto input = fixtures::sine (600.0, sr, (int) sr, 0.5f);

    // Three times as much output as input: the per-band time factors are randomised.
    const auto stretch = [&] (std::uint32_t seed)
    {
        kelo::SpectralStretcher s;
        s.prepare (2, (int) (sr * 0.2), (int) (sr * 0.04));
        s.seedRandom (seed);
        // 48000 input samples make 200 blocks of 240, each yielding 720, which fills the 144000
        // outputs exactly. The input length must stay a multiple of 240, or the last block would
        // read past its end.
        std::vector<float> out ((size_t) input.size() * 3), right (out.size());
        for (size_t block = 0; block * 240 < input.size(); ++block)
        {
            const float* in[] = { input.data() + block * 240, input.data() + block * 240 };
            float* o[] = { out.data() + block * 720, right.data() + block * 720 };
            s.process (in, 240, o, 720);
        }
        return out;
    };

    // Equal seeds must match bit for bit. A different seed must change the output, which shows
    // that the random factors really take part.
    const auto a = stretch (5), b = stretch (5), c = stretch (6);
    EXPECT_EQ (a, b);
    EXPECT_NE (a, c);
    EXPECT_TRUE (fixtures::allFinite (a));
    const auto settled = tail (a, (size_t) sr);
    EXPECT_GT (fixtures::magnitudeAt (settled, 600.0, sr), 0.2);
    // 200 Hz is where plain slowing down by three would put the 600 Hz tone, so hardly anything
    // may be left there.
    EXPECT_LT (fixtures::magnitudeAt (settled, 200.0, sr), 0.02);
}

TEST (SpectralStretcher, UnusablePitchFactorKeepsTheLastGoodOne)
{
    constexpr double sr = 44100.0;
    const auto input = fixtures::sine (440.0, sr, (int) (1.5 * sr), 0.5f);

    for (auto bad : { 0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity() })
    {
        // The good factor of 2 goes in first, so a refused one must leave the tone at 880 Hz.
        StretcherFixture f (sr, 2.0f);
        f.stretcher.setPitchFactor (bad);
        const auto output = f.run (input);
        EXPECT_TRUE (fixtures::allFinite (output)) << bad;
        EXPECT_GT (fixtures::magnitudeAt (tail (output, (size_t) sr / 2), 880.0, sr), 0.4) << bad;
    }

    // Factors far outside the useful range stay finite too.
    for (auto extreme : { 1.0e-20f, 1.0e20f })
    {
        StretcherFixture f (sr, extreme);
        EXPECT_TRUE (fixtures::allFinite (f.run (input))) << extreme;
    }
}

TEST (SpectralStretcher, StaysBoundedOnSilenceAndFullScaleInput)
{
    constexpr double sr = 44100.0;
    const auto square = fixtures::square (110.0, sr, (int) (4 * sr));
    const std::vector<float> silence ((size_t) (4 * sr), 0.0f);

    for (auto factor : { 0.5f, 1.0f, 1.5f, 4.0f })
    {
        // One fixture serves both runs, so the silence starts with the loud signal still inside
        // the stretcher.
        StretcherFixture f (sr, factor);
        const auto loud = f.run (square, { 441 });
        EXPECT_TRUE (fixtures::allFinite (loud)) << factor;
        EXPECT_LT (fixtures::peak (loud), 4.0f) << factor;

        const auto quiet = f.run (silence, { 441 });
        EXPECT_TRUE (fixtures::allFinite (quiet)) << factor;
        // The first second is left for the old sound to drain.
        EXPECT_LT (fixtures::peak (tail (quiet, (size_t) sr)), 1.0e-6f) << factor;
    }
}

TEST (SpectralStretcher, ProcessAllocatesNothing)
{
    StretcherFixture f (48000.0, 1.5f);
    const auto input = fixtures::noise (512, 8, 0.5f);
    // All buffers exist before the counter starts, so only setPitchFactor and process are counted.
    std::vector<float> left (1024), right (1024);
    const float* in[] = { input.data(), input.data() };
    float* out[] = { left.data(), right.data() };

    testing_support::ScopedAllocationCounter counter;
    for (int block = 0; block < 300; ++block)
    {
        // The change to unit pitch halfway and the doubled output on every third block bring both
        // pitch settings and both output ratios under the counter.
        f.stretcher.setPitchFactor (block < 150 ? 1.5f : 1.0f);
        f.stretcher.process (in, 512, out, block % 3 == 0 ? 1024 : 512);
    }
    EXPECT_EQ (counter.count(), 0u);
}

} // namespace spectral_stretcher_test
