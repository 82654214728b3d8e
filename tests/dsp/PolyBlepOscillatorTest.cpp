/*
 * Checks the oscillator's pitch, phase handling and waveforms, mostly by setting its public phase
 * and reading a single sample. Longer renders serve to count cycles, to look for runaway values
 * and to compare aliasing with uncorrected waveforms through an FFT. The tests also fix two rules
 * of the oscillator: from a quarter of the sample rate the output is a plain sine, and a waveform
 * number outside 0 to 13 is silent below that.
 */
#include "kelo/dsp/PolyBlepOscillator.h"
#include "support/AllocationCounter.h"

#include <JuceHeader.h>
#include <gtest/gtest.h>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace poly_blep_oscillator_test
{

namespace
{
using Osc = kelo::PolyBlepOscillator;
constexpr double sampleRate = 48000.0;

// Advances the oscillator it is given, so a second call would continue where this one stopped.
std::vector<double> render (Osc& osc, int n)
{
    std::vector<double> out ((size_t) n);
    for (auto& v : out)
        v = osc.nextSample();
    return out;
}

// Power of everything below a quarter of the sample rate that is not a harmonic of
// f0 (the aliases, where they are most audible), relative to the power of the
// harmonics, in dB. Blackman-Harris window; bins within a few of a harmonic count
// as harmonic.
double aliasToSignalDb (const std::vector<double>& x, double f0)
{
    constexpr int order = 16, size = 1 << order;
    juce::dsp::FFT fft (order);
    // Twice the transform size, because JUCE's real transform works in place and needs the extra
    // room.
    std::vector<float> data (2 * size, 0.0f);

    for (int i = 0; i < size; ++i)
    {
        const auto w = juce::MathConstants<double>::twoPi * i / (size - 1);
        const auto window = 0.35875 - 0.48829 * std::cos (w) + 0.14128 * std::cos (2 * w) - 0.01168 * std::cos (3 * w);
        data[(size_t) i] = (float) (x[(size_t) i] * window);
    }
    fft.performFrequencyOnlyForwardTransform (data.data());

    const auto binHz = sampleRate / size;
    double harmonic = 0, alias = 0;
    // Starts at bin 8 to leave out DC and the window's spread around it, and stops at size / 4,
    // which is 12 kHz at this sample rate.
    for (int k = 8; k < size / 4; ++k)
    {
        const auto f = k * binHz;
        // The nearest multiple of f0 decides the bin's side. A bin is 48000 / 65536 = 0.73 Hz
        // wide, so six bins accept about 4.4 Hz around each harmonic.
        const auto nearest = std::round (f / f0) * f0;
        const auto power = (double) data[(size_t) k] * data[(size_t) k];
        (std::abs (f - nearest) <= 6 * binHz ? harmonic : alias) += power;
    }
    return 10.0 * std::log10 (alias / harmonic);
}

double frac (double x) { return x - std::floor (x); }
} // namespace

TEST (PolyBlepOscillator, SineRunsAtItsFrequency)
{
    Osc osc (sampleRate, 1000.0);
    EXPECT_DOUBLE_EQ (osc.getFrequency(), 1000.0);

    const auto x = render (osc, (int) sampleRate);
    int rising = 0;
    for (size_t i = 1; i < x.size(); ++i)
        rising += x[i - 1] < 0.0 && x[i] >= 0.0 ? 1 : 0;
    // One second is rendered, so the count equals the frequency. The first crossing has no sample
    // before it and may be missed, hence the tolerance of 1.
    EXPECT_NEAR (rising, 1000, 1);
}

TEST (PolyBlepOscillator, SampleRateChangeKeepsTheFrequency)
{
    Osc osc (sampleRate, 440.0);
    osc.setSampleRate (96000.0);
    EXPECT_DOUBLE_EQ (osc.getFrequency(), 440.0);
    // The increment is stored per sample, so it has to halve when the sample rate doubles, or the
    // pitch would jump an octave.
    EXPECT_DOUBLE_EQ (osc.increment, 440.0 / 96000.0);
}

TEST (PolyBlepOscillator, UnusableRatesKeepTheLastGoodOnes)
{
    const double bad[] = { -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() };

    Osc osc (sampleRate, 440.0);
    for (auto v : bad)
    {
        osc.setFrequency (v);
        osc.setSampleRate (v);
    }
    // Zero is kept out of the list because it is unusable as a sample rate but accepted as a
    // frequency.
    osc.setSampleRate (0.0);
    osc.sync (std::numeric_limits<double>::quiet_NaN());
    osc.sync (std::numeric_limits<double>::infinity());

    EXPECT_DOUBLE_EQ (osc.sampleRate, sampleRate);
    EXPECT_DOUBLE_EQ (osc.getFrequency(), 440.0);
    EXPECT_DOUBLE_EQ (osc.phase, 0.0);

    // 0 Hz is a held value, not a fault.
    osc.setFrequency (0.0);
    EXPECT_DOUBLE_EQ (osc.increment, 0.0);
    EXPECT_TRUE (std::isfinite (osc.nextSample()));
}

TEST (PolyBlepOscillator, SyncWrapsThePhase)
{
    Osc osc (sampleRate, 440.0);
    osc.sync (2.25);
    EXPECT_DOUBLE_EQ (osc.phase, 0.25);
    osc.sync (-0.25);
    EXPECT_DOUBLE_EQ (osc.phase, 0.75);
    EXPECT_NEAR (osc.sample(), -1.0, 1e-12); // sine at three quarters
}

TEST (PolyBlepOscillator, AtAQuarterOfTheRateEveryWaveformIsASine)
{
    // At this pitch the second harmonic already sits at half the sample rate, so just the
    // fundamental is left. The range includes the unknown numbers -1 and 14, which shows that the
    // sine is chosen before the waveform is looked at.
    for (int waveform = -1; waveform <= 14; ++waveform)
    {
        Osc osc (sampleRate, sampleRate / 4.0);
        osc.setWaveform (waveform);
        osc.amplitude = 0.5;
        for (double p : { 0.1, 0.3, 0.55, 0.9 })
        {
            osc.phase = p;
            EXPECT_NEAR (osc.sample(), 0.5 * std::sin (juce::MathConstants<double>::twoPi * p), 1e-12) << waveform;
        }
    }
}

TEST (PolyBlepOscillator, UnknownWaveformsAreSilent)
{
    // -1 and 14 are the nearest values outside the valid range. The 440 Hz pitch keeps clear of
    // the sine used from 12 kHz up.
    for (int waveform : { -1, 14, 100 })
    {
        Osc osc (sampleRate, 440.0);
        osc.setWaveform (waveform);
        for (double p : { 0.0, 0.25, 0.5, 0.999 })
        {
            osc.phase = p;
            EXPECT_EQ (osc.sample(), 0.0) << waveform;
        }
    }
}

TEST (PolyBlepOscillator, SquareIsCorrectedOnlyNearItsEdges)
{
    Osc osc (sampleRate, 480.0); // one hundred samples per cycle
    osc.setWaveform (Osc::square);
    const auto dt = osc.increment;

    osc.phase = 0.25;
    EXPECT_EQ (osc.sample(), 1.0);
    osc.phase = 0.75;
    EXPECT_EQ (osc.sample(), -1.0);

    // Half a sample after each edge the residual has rounded the jump half-way back.
    osc.phase = 0.5 * dt;
    EXPECT_NEAR (osc.sample(), 1.0 - 0.25, 1e-12);
    osc.phase = 0.5 + 0.5 * dt;
    EXPECT_NEAR (osc.sample(), -1.0 + 0.25, 1e-12);

    // A rectangle of pulse width 0.5 is the same square.
    Osc rect (sampleRate, 480.0);
    rect.setWaveform (Osc::rectangle);
    rect.setPulseWidth (0.5);
    // Mixes flat parts with points on the edges and within one increment of 0.01 from them, so the
    // corrected zones are compared as well.
    for (double p : { 0.0, 0.003, 0.25, 0.499, 0.5, 0.502, 0.75, 0.999 })
    {
        osc.phase = rect.phase = p;
        EXPECT_NEAR (rect.sample(), osc.sample(), 1e-12) << p;
    }
}

TEST (PolyBlepOscillator, AliasingIsFarBelowANaiveOscillator)
{
    struct Case
    {
        int waveform;
        // The same shape without any edge correction, as a function of the phase from 0 to 1.
        std::function<double (double)> naive;
        double minimumGainDb;
    };

    const Case cases[] = {
        { Osc::sawtooth, [] (double t) { return 2.0 * frac (t + 0.5) - 1.0; }, 20.0 },
        { Osc::square, [] (double t) { return t < 0.5 ? 1.0 : -1.0; }, 20.0 },
        { Osc::triangle, [] (double t) {
             const auto x = 4.0 * t;
             // Starts at 0, peaks at a quarter and bottoms at three quarters: t = 0.5 gives 2 - 2
             // = 0, and t = 0.9 gives 3.6 - 4 = -0.4.
             return x >= 3.0 ? x - 4.0 : (x > 1.0 ? 2.0 - x : x);
         }, 20.0 },
    };

    // A pitch whose harmonics fold back between the harmonics.
    const auto f0 = 2217.3;
    const int n = 1 << 16;

    for (const auto& c : cases)
    {
        Osc osc (sampleRate, f0);
        osc.setWaveform (c.waveform);
        const auto band = render (osc, n);

        std::vector<double> naive ((size_t) n);
        for (int i = 0; i < n; ++i)
            naive[(size_t) i] = c.naive (frac (i * f0 / sampleRate));

        const auto bandDb = aliasToSignalDb (band, f0);
        const auto naiveDb = aliasToSignalDb (naive, f0);
        EXPECT_LT (bandDb, naiveDb - c.minimumGainDb) << "waveform " << c.waveform << ": " << bandDb << " vs " << naiveDb;
    }
}

TEST (PolyBlepOscillator, EveryWaveformStaysFiniteAndBounded)
{
    for (int waveform = 0; waveform < 14; ++waveform)
        for (double pw : { 0.0, 0.1, 0.5, 0.9, 1.0 })
            for (double hz : { 20.0, 440.0, 5000.0, 11999.0 })
            {
                Osc osc (sampleRate, hz);
                osc.setWaveform (waveform);
                osc.setPulseWidth (pw);
                double peak = 0;
                for (int i = 0; i < 4800; ++i)
                {
                    const auto v = osc.nextSample();
                    ASSERT_TRUE (std::isfinite (v)) << waveform << " " << pw << " " << hz;
                    peak = std::max (peak, std::abs (v));
                }
                EXPECT_LT (peak, 3.0) << waveform << " " << pw << " " << hz;
            }
}

TEST (PolyBlepOscillator, RenderingAllocatesNothing)
{
    Osc osc (sampleRate, 440.0);
    osc.setWaveform (Osc::variableTrapezoid);
    testing_support::ScopedAllocationCounter counter;
    // Summing uses each sample, and the final check would show a single broken one.
    double sum = 0;
    for (int i = 0; i < 48000; ++i)
        sum += osc.nextSample();
    EXPECT_EQ (counter.count(), 0u);
    EXPECT_TRUE (std::isfinite (sum));
}

} // namespace poly_blep_oscillator_test
