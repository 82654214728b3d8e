#pragma once

#include "kelo/dsp/ChannelGainRamps.h"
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
        material above the high threshold, following an RMS envelope per channel. */
    class Band
    {
    public:
        /** Sizes the envelope for the process spec's channels (message thread, never during processing). */
        void prepare (const juce::dsp::ProcessSpec& spec);
        /** Derives the reciprocals and the envelope's ballistics from the stored values (audio thread). */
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
        void snapToZero() noexcept { envelope.snapToZero(); }

        /** The compressed sample (gain x input) for one channel; advances that channel's envelope (audio thread). */
        float gainFor (int channel, float x) noexcept
        {
            const auto env = envelope.processSample (channel, x);

            // Digital silence passes untouched; no gain is computed for it.
            if (env == 0.0f)
                return x;

            auto g = 1.0f;

            if (env < lowThreshold)
            {
                if (mode != 0)
                    g = std::pow (env * inverseLowThreshold, inverseUpwardRatio - 1.0f);

                // Near silence the upward gain fades back to 1, so noise floors are not raised without bound.
                if (env < fadeLevel)
                {
                    const auto fade = env / fadeLevel;
                    g = fade * g + (1.0f - fade);
                }
            }
            else if (env > highThreshold && mode != 1)
            {
                g = std::pow (env * inverseHighThreshold, inverseDownwardRatio - 1.0f);
            }

            return g * x;
        }

        float fadeLevel = 0.00031622776f; // 10^-3.5, -70 dB
        /** 0 downward only, 1 upward only, anything else both. */
        int mode = 2;

    private:
        float lowThreshold = 0.5f;
        float upwardRatio = 4.0f;
        float highThreshold = 0.5f;
        float downwardRatio = 4.0f;
        float inverseLowThreshold = 2.0f, inverseUpwardRatio = 0.25f;
        float inverseHighThreshold = 2.0f, inverseDownwardRatio = 0.25f;
        float attackSeconds = 0.005f;
        float releaseSeconds = 0.05f;
        juce::dsp::BallisticsFilter<float> envelope;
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
    float processSample (int channel, float x) noexcept;

    /** One band's compressor (audio thread). */
    Band& getBand (int band) noexcept { return bands[band]; }
    /** The stored low crossover (audio thread). */
    float getLowCrossover() const noexcept { return splitter.getLowCrossover(); }
    /** The stored high crossover (audio thread). */
    float getHighCrossover() const noexcept { return splitter.getHighCrossover(); }

private:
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
