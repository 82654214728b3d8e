#pragma once

#include "kelo/dsp/ChannelGainRamps.h"
#include "kelo/dsp/LevelMath.h"
#include "kelo/dsp/ThreeBandSplitter.h"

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
            // RMS ballistics: the mean square follows x^2 with the attack coefficient while
            // rising and the release coefficient while falling.
            const auto square = x * x;
            auto& ms = meanSquare[channel];
            const auto k = square > ms ? attackCoefficient : releaseCoefficient;
            ms = square + k * (ms - square);
            return curveGain (ms) * x;
        }

        float fadeLevel = 0.00031622776f; // 10^-3.5, -70 dB
        /** 0 downward only, 1 upward only, anything else both. */
        int mode = 2;

    private:
        /** The gain for an envelope whose square is ms. */
        float curveGain (float ms) const noexcept
        {
            // Digital silence passes untouched; no gain is computed for it.
            if (ms == 0.0f)
                return 1.0f;

            auto g = 1.0f;

            if (ms < lowThresholdSquared)
            {
                if (mode != 0)
                    g = LevelMath::exp2 (upwardExponent * (0.5f * LevelMath::log2 (ms) - log2LowThreshold));

                // Near silence the upward gain fades back to 1, so noise floors are not raised without bound.
                if (ms < fadeLevel * fadeLevel)
                {
                    const auto fade = std::sqrt (ms) / fadeLevel;
                    g = fade * g + (1.0f - fade);
                }
            }
            else if (ms > highThresholdSquared && mode != 1)
            {
                g = LevelMath::exp2 (downwardExponent * (0.5f * LevelMath::log2 (ms) - log2HighThreshold));
            }

            return g;
        }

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
    void setBandOn (int band, bool on) noexcept { bandOn[band] = on; }
    /** Blend of the processed bands with the unprocessed ones (audio thread). */
    void setAmount (float newAmount) noexcept { amount = newAmount; }
    /** Target of both channels' 30 ms output ramps, linear (audio thread). */
    void setOutputGain (float linearGain) noexcept { outputGain.setTargetValue (linearGain); }

    /** Attack of one band (audio thread). */
    void setAttack (int band, float seconds) noexcept { bands[band].setAttack (seconds); }
    /** Release of one band (audio thread). */
    void setRelease (int band, float seconds) noexcept { bands[band].setRelease (seconds); }
    /** Upward ratio of one band (audio thread). */
    void setUpwardRatio (int band, float ratio) noexcept { bands[band].setUpwardRatio (ratio); }
    /** Downward ratio of one band (audio thread). */
    void setDownwardRatio (int band, float ratio) noexcept { bands[band].setDownwardRatio (ratio); }
    /** Low threshold of one band (audio thread). */
    void setLowThresholdDb (int band, float db) noexcept { bands[band].setLowThresholdDb (db); }
    /** High threshold of one band (audio thread). */
    void setHighThresholdDb (int band, float db) noexcept { bands[band].setHighThresholdDb (db); }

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
        float v[numBands];
        splitter.split (channel, x, v[0], v[1], v[2]);
        return compress (bands, channel, v);
    }

    /** numSamples frames of both channels: beforeChannel (i, channel) runs before each channel's
        part of frame i (an owner that sets the amount per channel and sample does it there), then
        afterFrame (i, leftOut, rightOut) receives the results, so the owner may still read the
        input while writing. The results are those of processSample on channel 0 then channel 1,
        frame by frame (audio thread). */
    template <typename BeforeChannel, typename AfterFrame>
    void processStereo (const float* left, const float* right, int numSamples,
                        BeforeChannel&& beforeChannel, AfterFrame&& afterFrame) noexcept
    {
        // Local copies keep the filter and envelope states in registers: the owner's stores could alias them.
        auto split = splitter;
        Band local[numBands] { bands[0], bands[1], bands[2] };
        for (int i = 0; i < numSamples; ++i)
        {
            float low[2], mid[2], high[2];
            split.splitStereo (left[i], right[i], low, mid, high);
            float y[2];
            for (int c = 0; c < 2; ++c)
            {
                beforeChannel (i, c);
                const float v[numBands] { low[c], mid[c], high[c] };
                y[c] = compress (local, c, v);
            }
            afterFrame (i, y[0], y[1]);
        }
        splitter = split;
        for (int b = 0; b < numBands; ++b)
            bands[b] = local[b];
    }

    /** One band's compressor (audio thread). */
    Band& getBand (int band) noexcept { return bands[band]; }
    /** The stored low crossover (audio thread). */
    float getLowCrossover() const noexcept { return splitter.getLowCrossover(); }
    /** The stored high crossover (audio thread). */
    float getHighCrossover() const noexcept { return splitter.getHighCrossover(); }

private:
    /** One channel's three bands through their compressors, weighted, blended and summed. The
        envelopes run whatever the amount, so a later amount change meets settled detectors. */
    float compress (Band (&bandSet)[numBands], int channel, const float (&v)[numBands]) noexcept
    {
        float sum = 0.0f;
        for (int b = 0; b < numBands; ++b)
        {
            const auto gain = bandGains[b].getNextValue();
            const auto on = bandOn[b] ? 1.0f : 0.0f;
            sum += (1.0f - amount) * v[b] + bandSet[b].gainFor (channel, v[b] * gainsA[b]) * (on * gain) * amount;
        }

        return sum * outputGain.getNextValue (channel);
    }

    float amount = 0.0f;
    double sampleRate = 48000.0;
    Band bands[numBands];
    float gainsA[numBands] {};
    juce::SmoothedValue<float> bandGains[numBands];
    bool bandOn[numBands] {};
    ThreeBandSplitter splitter;
    ChannelGainRamps outputGain;
};

} // namespace kelo
