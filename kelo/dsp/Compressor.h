#pragma once

#include "kelo/dsp/ChannelGainRamps.h"
#include "kelo/dsp/LevelMathLanes.h"
#include "kelo/dsp/ThreeBandSplitter.h"
#include <juce_dsp/juce_dsp.h>

namespace kelo
{

/** Three-band upward and downward compressor for up to two channels: the Linkwitz-Riley
    split of ThreeBandEq, every band through its own RMS-driven Band, then band gains, an
    amount that blends with the unprocessed bands, and a ramped output gain per channel. */
class Compressor
{
public:
    static constexpr int numBands = 3;

    /** One band's gain computer: raises material below the low threshold and lowers
        material above the high threshold, following an RMS envelope per channel. The envelope
        is kept as a mean square and the curve is evaluated in the log domain:
        (env / threshold)^(1 / ratio - 1) = 2^((1 / ratio - 1) (log2 (mean square) / 2 - log2 threshold)),
        with LevelMath::log2 and exp2 (relative gain error below 2e-5, 0.0002 dB). */
    class Band
    {
    public:
        /** Takes the rate for the envelope's ballistics and clears it (message thread, never during processing). */
        void prepare (const juce::dsp::ProcessSpec& spec);
        /** Derives the reciprocals, logarithms and the envelope's ballistics from the stored values (audio thread). */
        void update() noexcept;

        /** Attack time of the envelope (audio thread). */
        void setAttack (float seconds) noexcept;
        /** Release time of the envelope (audio thread). */
        void setRelease (float seconds) noexcept;
        /** Ratio below the low threshold (audio thread). */
        void setUpwardRatio (float ratio) noexcept;
        /** Ratio above the high threshold (audio thread). */
        void setDownwardRatio (float ratio) noexcept;
        /** Decibels; -100 dB and below is 0 (audio thread). */
        void setLowThresholdDb (float db) noexcept;
        /** Decibels; -100 dB and below is 0 (audio thread). */
        void setHighThresholdDb (float db) noexcept;

        /** RMS detection, state cleared (audio thread, or message thread while not processing). */
        void resetEnvelope() noexcept;
        /** Zeroes an envelope too small to matter (audio thread). */
        void snapToZero() noexcept
        {
            for (auto& ms : meanSquare)
                juce::dsp::util::snapToZero (ms);
        }

        /** The compressed sample (gain x input) for one channel; advances that channel's envelope (audio thread). */
        float gainFor (int channel, float x) noexcept
        {
            const auto k = curve();
            auto& ms = meanSquare[channel];
            follow (ms, x, k);
            return curveGain (ms, k) * x;
        }

        float fadeLevel = 0.00031622776f; // 10^-3.5, -70 dB
        /** 0 downward only, 1 upward only, anything else both. */
        int mode = 2;

        /** Everything the envelope and the curve read, for one band (F = float) or for the three
            bands side by side (F = lanes); the mode is folded into the exponents. */
        template <typename F>
        struct Curve
        {
            F attack, release, lowSquared, highSquared, log2Low, log2High, upward, downward, fadeLevel, fadeSquared;
        };

        /** This band's curve as it stands, mode and fade level included (audio thread). */
        Curve<float> curve() const noexcept
        {
            return { attackCoefficient, releaseCoefficient, lowThresholdSquared, highThresholdSquared,
                     log2LowThreshold, log2HighThreshold, mode != 0 ? upwardExponent : 0.0f,
                     mode != 1 ? downwardExponent : 0.0f, fadeLevel, fadeLevel * fadeLevel };
        }

        /** RMS ballistics: the mean square follows x^2 with the attack coefficient while rising
            and the release coefficient while falling; selects, so lanes never branch. */
        template <typename F>
        static void follow (F& ms, F x, const Curve<F>& k) noexcept
        {
            const F square = x * x;
            ms = square + LevelMath::select (LevelMath::less (ms, square), k.attack, k.release) * (ms - square);
        }

        /** The gain for an envelope whose square is ms: below the low threshold raised by
            (env / low)^(1 / up - 1), fading back to 1 below the fade level; above the high
            threshold lowered by (env / high)^(1 / down - 1); 1 between them and on digital
            silence (whose fade is 0). Both sides are evaluated, one exp2 serves both. */
        template <typename F>
        static F curveGain (F ms, const Curve<F>& k) noexcept
        {
            const F level = 0.5f * LevelMath::log2 (ms);
            const auto below = LevelMath::less (ms, k.lowSquared);
            const F exponent = LevelMath::select (below, k.upward * (level - k.log2Low),
                                                  LevelMath::select (LevelMath::less (k.highSquared, ms), k.downward * (level - k.log2High), F {}));
            const F g = LevelMath::exp2 (exponent);
            // Near silence the upward gain fades back to 1, so noise floors are not raised without bound.
            const F fade = LevelMath::sqrt (ms) / k.fadeLevel;
            return LevelMath::select (below & LevelMath::less (ms, k.fadeSquared), fade * g + (1.0f - fade), g);
        }

    private:
        float lowThreshold = 0.5f;
        float upwardRatio = 4.0f;
        float highThreshold = 0.5f;
        float downwardRatio = 4.0f;
        float inverseLowThreshold = 2.0f, inverseUpwardRatio = 0.25f;
        float inverseHighThreshold = 2.0f, inverseDownwardRatio = 0.25f;
        float attackSeconds = 0.005f;
        float releaseSeconds = 0.05f;

        // Derived by update: the curve in the log domain.
        float lowThresholdSquared = 0.25f, highThresholdSquared = 0.25f;
        float log2LowThreshold = -1.0f, log2HighThreshold = -1.0f;
        float upwardExponent = -0.75f, downwardExponent = -0.75f;

        // The envelope: -2 pi 1000 / rate, the coefficients exp (that / milliseconds), and the
        // mean square per channel.
        double expFactor = -2.0 * juce::MathConstants<double>::pi * 1000.0 / 48000.0;
        float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
        float meanSquare[2] {};

        friend class Compressor; // runs the three bands' envelopes side by side
    };

    /** Installs the working defaults and clears the state (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Crossovers, envelopes, gains, times, thresholds and ratios of every band to their defaults
        (audio thread, or message thread while not processing). */
    void setDefaults() noexcept;

    /** Recomputes the crossover filters from the stored frequencies (audio thread). */
    void updateCrossovers() noexcept { splitter.updateCrossovers(); }
    /** Low/mid crossover in Hz (audio thread). */
    void setLowCrossover (float hz) noexcept { splitter.setLowCrossover (hz); }
    /** Mid/high crossover in Hz (audio thread). */
    void setHighCrossover (float hz) noexcept { splitter.setHighCrossover (hz); }

    /** Band 0 low, 1 mid, 2 high. The gain before the band's compressor (audio thread). */
    void setGainA (int band, float gain) noexcept { gainsA[band] = gain; }
    /** Target of the band's 30 ms gain ramp after its compressor, linear (audio thread). */
    void setBandGain (int band, float gain) noexcept { bandGains[band].setTargetValue (gain); }
    /** Switches a band's weighting (audio thread). */
    void setBandOn (int band, bool on) noexcept { bandOn[band] = on ? 1.0f : 0.0f; }
    /** Blend of the processed bands with the unprocessed ones (audio thread). */
    void setAmount (float newAmount) noexcept { amount = newAmount; }
    /** Target of both channels' 30 ms output ramps, linear (audio thread). */
    void setOutputGain (float linearGain) noexcept { outputGain.setTargetValue (linearGain); }

    /** Attack of one band (audio thread). */
    void setAttack (int band, float seconds) noexcept { getBand (band).setAttack (seconds); }
    /** Release of one band (audio thread). */
    void setRelease (int band, float seconds) noexcept { getBand (band).setRelease (seconds); }
    /** Upward ratio of one band (audio thread). */
    void setUpwardRatio (int band, float ratio) noexcept { getBand (band).setUpwardRatio (ratio); }
    /** Downward ratio of one band (audio thread). */
    void setDownwardRatio (int band, float ratio) noexcept { getBand (band).setDownwardRatio (ratio); }
    /** Low threshold of one band (audio thread). */
    void setLowThresholdDb (int band, float db) noexcept { getBand (band).setLowThresholdDb (db); }
    /** High threshold of one band (audio thread). */
    void setHighThresholdDb (int band, float db) noexcept { getBand (band).setHighThresholdDb (db); }

    /** Band-gain and output ramps to 30 ms, snapped to their
        targets (audio thread, or message thread while not processing). */
    void resetRamps() noexcept;
    /** Clears the crossovers and snaps the ramps; the envelopes keep their
        state (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Zeroes filter and envelope states too small to hear, so a decaying tail never turns
        denormal; the owner calls it once per block (audio thread). */
    void snapToZero() noexcept
    {
        splitter.snapToZero();
        for (auto& band : bands)
            band.snapToZero();
    }

    /** Channel 0 or 1; advances the shared band-gain ramps and that channel's output ramp (audio thread). */
    float processSample (int channel, float x) noexcept
    {
        jassert (channel == 0 || channel == 1);
        float low, mid, high;
        splitter.split (channel, x, low, mid, high);
        const auto& k = currentCurves();
        const Lanes v { low, mid, high, 0.0f };
        auto ms = envelopes (channel);
        const auto driven = v * gainsA;
        Band::follow (ms, driven, k);
        storeEnvelopes (channel, ms);
        return mix (v, Band::curveGain (ms, k) * driven, channel);
    }

    /** numSamples frames of both channels: beforeChannel (i, channel) runs before each channel's
        part of frame i (an owner that sets the amount or the band-gain targets per channel and
        sample does it there), then afterFrame (i, leftOut, rightOut) receives the results, so the
        owner may still read the input at i and beyond while writing. The results are those of
        processSample on channel 0 then channel 1, frame by frame (audio thread). */
    template <typename BeforeChannel, typename AfterFrame>
    void processStereo (const float* left, const float* right, int numSamples,
                        BeforeChannel&& beforeChannel, AfterFrame&& afterFrame) noexcept
    {
        // Local copies keep the filter and envelope states in registers: the owner's stores could alias them.
        auto split = splitter;
        const auto k = currentCurves();
        const auto drive = gainsA;
        Lanes ms[2] { envelopes (0), envelopes (1) };

        // In stretches of frames: first the crossovers and envelopes (the only state carried
        // from frame to frame), then the curves, which depend on nothing but their own frame and
        // so overlap in the pipeline, then the mix with its per-sample ramps and amount.
        constexpr int stretch = 32;
        Lanes bandsIn[stretch][2] {}, compressed[stretch][2] {}, envelope[stretch][2] {};
        for (int start = 0; start < numSamples; start += stretch)
        {
            const auto n = juce::jmin (stretch, numSamples - start);
            for (int i = 0; i < n; ++i)
            {
                float low[2], mid[2], high[2];
                split.splitStereo (left[start + i], right[start + i], low, mid, high);
                for (int c = 0; c < 2; ++c)
                {
                    bandsIn[i][c] = Lanes { low[c], mid[c], high[c], 0.0f };
                    compressed[i][c] = bandsIn[i][c] * drive;
                    Band::follow (ms[c], compressed[i][c], k);
                    envelope[i][c] = ms[c];
                }
            }

            // Four channel-frames at a time on sixteen lanes.
            static_assert (sizeof (WideLanes) == 4 * sizeof (Lanes), "four channel-frames per wide vector");
            auto* const envelopes = &envelope[0][0];
            auto* const outputs = &compressed[0][0];
            for (int j = 0; j < 2 * n; j += 4)
            {
                WideLanes e, x;
                std::memcpy (&e, envelopes + j, sizeof e);
                std::memcpy (&x, outputs + j, sizeof x);
                x *= Band::curveGain (e, wideCurves);
                std::memcpy (outputs + j, &x, sizeof x);
            }

            for (int i = 0; i < n; ++i)
            {
                float y[2];
                for (int c = 0; c < 2; ++c)
                {
                    beforeChannel (start + i, c);
                    y[c] = mix (bandsIn[i][c], compressed[i][c], c);
                }
                afterFrame (start + i, y[0], y[1]);
            }
        }

        splitter = split;
        for (int c = 0; c < 2; ++c)
            storeEnvelopes (c, ms[c]);
    }

    /** One band's compressor; its settings may be changed through the reference until the
        next sample is processed (audio thread). */
    Band& getBand (int band) noexcept
    {
        curvesStale = true;
        return bands[band];
    }
    /** The stored low crossover (audio thread). */
    float getLowCrossover() const noexcept { return splitter.getLowCrossover(); }
    /** The stored high crossover (audio thread). */
    float getHighCrossover() const noexcept { return splitter.getHighCrossover(); }

private:
    using Lanes = LevelMath::Lanes;
    using WideLanes = LevelMath::WideLanes;

    /** The three bands' curves side by side, lane 3 idle; gathered again only after a band's
        settings may have changed. */
    const Band::Curve<Lanes>& currentCurves() noexcept
    {
        if (curvesStale)
            gatherCurves();
        return curves;
    }

    void gatherCurves() noexcept;

    /** One channel's envelopes of the three bands, side by side. */
    Lanes envelopes (int channel) const noexcept
    {
        return Lanes { bands[0].meanSquare[channel], bands[1].meanSquare[channel], bands[2].meanSquare[channel], 0.0f };
    }

    void storeEnvelopes (int channel, Lanes ms) noexcept
    {
        for (int b = 0; b < numBands; ++b)
            bands[b].meanSquare[channel] = ms[b];
    }

    /** One channel's compressed bands (lanes 0..2) weighted and blended with the unprocessed
        ones v, then summed; steps the band-gain ramps and that channel's output ramp. */
    float mix (Lanes v, Lanes compressed, int channel) noexcept
    {
        const Lanes gain { bandGains[0].getNextValue(), bandGains[1].getNextValue(), bandGains[2].getNextValue(), 0.0f };
        const Lanes t = (1.0f - amount) * v + compressed * (bandOn * gain) * amount;
        return (((0.0f + t[0]) + t[1]) + t[2]) * outputGain.getNextValue (channel);
    }

    float amount = 0.0f;
    double sampleRate = 48000.0;
    Band bands[numBands];
    Band::Curve<Lanes> curves {};
    Band::Curve<WideLanes> wideCurves {}; // curves four times over
    bool curvesStale = true;
    Lanes gainsA {};
    juce::SmoothedValue<float> bandGains[numBands];
    Lanes bandOn {}; // 1 or 0 per band
    ThreeBandSplitter splitter;
    ChannelGainRamps outputGain;
};

} // namespace kelo
