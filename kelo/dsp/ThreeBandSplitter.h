#pragma once

#include <juce_dsp/juce_dsp.h>

namespace kelo
{

/** Splits each of up to two channels into low, mid and high bands with two fourth-order
    Linkwitz-Riley crossovers; the low band also passes an allpass at the high crossover so that
    the three bands sum to an allpass of the input. Crossover changes apply at once (no glide);
    they are plain stores, made on the audio thread.

    Each second-order section is the trapezoidal state-variable filter (the form of JUCE's
    LinkwitzRileyFilter), written as its state-space update: every new state and output is one
    weighted sum of the input and the two old states. That keeps the sample-to-sample
    dependency to one multiply and two adds, where the chained form needs seven operations.
    Four sections run per frame, each on four lanes: the low crossover's two sections on
    [left, right, -, -], then the low-band allpass and the high crossover's first section side
    by side on [low left, low right, high left, high right] (both sit at the high crossover),
    then the high crossover's second section on lanes 2 and 3. */
class ThreeBandSplitter
{
public:
    static constexpr int maxChannels = 2;

    /** Crossovers at their defaults for 44.1 kHz, state cleared (any thread, construction). */
    ThreeBandSplitter() noexcept { updateCrossovers(); }

    /** Stores the rate and clears the state; channels beyond the first two are not
        kept (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Low/mid crossover in Hz, taken by updateCrossovers (audio thread). */
    void setLowCrossover (float hz) noexcept;
    /** Mid/high crossover in Hz, taken by updateCrossovers (audio thread). */
    void setHighCrossover (float hz) noexcept;
    /** Recomputes the section coefficients from the stored crossovers (audio thread). */
    void updateCrossovers() noexcept;
    /** Clears the filter states (audio thread, or message thread while not processing). */
    void reset() noexcept;
    /** Zeroes filter states too small to hear, so a decaying tail never turns denormal (audio thread). */
    void snapToZero() noexcept;

    /** One sample of channel 0 or 1 into its three bands (audio thread). */
    void split (int channel, float x, float& low, float& mid, float& high) noexcept
    {
        jassert (channel == 0 || channel == 1);
        const auto c = channel, d = channel + 2;
        float yL, allpass, yL2, unused;
        lowFirst.run (lowCoefficients, c, x, yL, allpass);
        lowSecond.run (lowCoefficients, c, yL, yL2, unused);
        const auto high0 = allpass - yL2;

        float hL, hAllpass, lowAllpass;
        shared.run (highCoefficients, c, yL2, unused, lowAllpass);
        shared.run (highCoefficients, d, high0, hL, hAllpass);
        highSecond.run (highCoefficients, d, hL, mid, unused);
        low = lowAllpass;
        high = hAllpass - mid;
    }

    /** One frame of both channels; the same as split on channel 0 then channel 1 (audio thread). */
    void splitStereo (float left, float right, float (&low)[2], float (&mid)[2], float (&high)[2]) noexcept
    {
        Lanes yL, allpass, yL2, unused;
        lowFirst.run (lowCoefficients, Lanes { left, right, 0.0f, 0.0f }, yL, allpass);
        lowSecond.run (lowCoefficients, yL, yL2, unused);
        const auto high0 = allpass - yL2;

        // Lanes 0, 1: the low-band allpass; lanes 2, 3: the high crossover's first section.
        shared.run (highCoefficients, Lanes { yL2[0], yL2[1], high0[0], high0[1] }, yL, allpass);
        highSecond.run (highCoefficients, yL * upperLanes, yL2, unused);
        const auto rest = allpass - yL2;

        low[0] = allpass[0];
        low[1] = allpass[1];
        mid[0] = yL2[2];
        mid[1] = yL2[3];
        high[0] = rest[2];
        high[1] = rest[3];
    }

    /** The stored low crossover (audio thread). */
    float getLowCrossover() const noexcept { return lowCrossover; }
    /** The stored high crossover (audio thread). */
    float getHighCrossover() const noexcept { return highCrossover; }

private:
    typedef float Lanes __attribute__ ((vector_size (16)));

    /** One section at one crossover, the same on all four lanes: the weights of the input and
        the old states in the new states, the low-pass output and the allpass output (the
        section's low + high - sqrt (2) x band). */
    struct Weights
    {
        Lanes x {}, s1 {}, s2 {};
    };

    struct Coefficients
    {
        Weights s1, s2, low, allpass;
    };

    /** One section's states; the same sums on one lane or on all four, so that split and
        splitStereo agree to the bit. The states' terms are summed first, so each output waits
        on its input for one multiply and one add only. */
    struct Section
    {
        Lanes s1 {}, s2 {};

        void run (const Coefficients& k, Lanes x, Lanes& low, Lanes& allpass) noexcept
        {
            low = k.low.x * x + (k.low.s1 * s1 + k.low.s2 * s2);
            allpass = k.allpass.x * x + (k.allpass.s1 * s1 + k.allpass.s2 * s2);
            const auto n1 = k.s1.x * x + (k.s1.s1 * s1 + k.s1.s2 * s2);
            s2 = k.s2.x * x + (k.s2.s1 * s1 + k.s2.s2 * s2);
            s1 = n1;
        }

        void run (const Coefficients& k, int i, float x, float& low, float& allpass) noexcept
        {
            low = k.low.x[i] * x + (k.low.s1[i] * s1[i] + k.low.s2[i] * s2[i]);
            allpass = k.allpass.x[i] * x + (k.allpass.s1[i] * s1[i] + k.allpass.s2[i] * s2[i]);
            const auto n1 = k.s1.x[i] * x + (k.s1.s1[i] * s1[i] + k.s1.s2[i] * s2[i]);
            s2[i] = k.s2.x[i] * x + (k.s2.s1[i] * s1[i] + k.s2.s2[i] * s2[i]);
            s1[i] = n1;
        }
    };

    static constexpr Lanes upperLanes { 0.0f, 0.0f, 1.0f, 1.0f };

    static Coefficients coefficientsFor (float hz, double sampleRate) noexcept;

    double sampleRate = 44100.0;
    Coefficients lowCoefficients, highCoefficients;
    // lowFirst, lowSecond: lanes 0, 1; shared: allpass on lanes 0, 1, the high crossover's first
    // section on lanes 2, 3; highSecond: lanes 2, 3.
    Section lowFirst, lowSecond, shared, highSecond;
    float lowCrossover = 83.3f;
    float highCrossover = 2500.0f;
};

} // namespace kelo
