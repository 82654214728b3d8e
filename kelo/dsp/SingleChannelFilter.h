#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelo
{

/** Responses of SingleChannelFilter. Values 7 and above are accepted and leave
    the coefficients of the previous type in force. */
enum FilterType : int
{
    LowPass = 0,
    HighPass = 1,
    BandPass = 2, // constant skirt gain: the peak gain equals Q
    Notch = 3,    // zero placed at 0.95 x cutoff
    LowShelf = 4,
    HighShelf = 5,
    Peak = 6
};

/** One biquad section in transposed direct form II, run once or twice in
    cascade with one shared coefficient set. Cutoff, Q and gain glide along
    15 ms multiplicative ramps; coefficients are recomputed only while a ramp runs.
    The filter designs for a cutoff held between 0.0001 and 0.49 of the rate.
    One thread at a time: setters on the processing thread, or before the block. */
class SingleChannelFilter
{
public:
    using FilterType = ::kelo::FilterType;

    struct Coefficients
    {
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    /** Low-pass, one stage, 20 kHz (message thread, never during processing). */
    SingleChannelFilter();

    /** Installs a response, recomputes the coefficients from the current values and clears the state (audio thread). */
    void setFilterType (FilterType type) noexcept;
    /** Same, for a type index held as a plain int, as parameter choices are (audio thread). */
    void setFilterType (int type) noexcept { setFilterType (static_cast<FilterType> (type)); }

    /** Target of the cutoff ramp in Hz; strictly positive (audio thread). */
    void setCutoff (float hz) noexcept { cutoffRamp.setTargetValue (hz); }
    /** Target of the Q ramp; strictly positive (audio thread). */
    void setResonance (float newQ) noexcept { qRamp.setTargetValue (newQ); }
    /** Target of the gain ramp (linear factor, shelves and peak); strictly positive (audio thread). */
    void setGain (float linearGain) noexcept { gainRamp.setTargetValue (linearGain); }

    /** 1 or 2 cascaded stages; clears the state (audio thread). */
    void setNumStages (int n) noexcept;

    /** Stores the rate and resets (message thread, never during processing). */
    void setSampleRate (double newSampleRate) noexcept;

    /** Ramps to 15 ms, snapped to their targets; coefficients recomputed; state
        cleared (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** One sample through the cascade, one glide step first (audio thread). */
    float processSample (float x) noexcept
    {
        advanceRamps();
        return processStages (x);
    }

    /** The first half of processSample: advances the glides by one sample and recomputes the
        coefficients while any runs. Owners of many filters advance them all first, which lets
        the independent coefficient computations overlap (audio thread). */
    void advanceRamps() noexcept
    {
        if (isGliding())
        {
            cutoff = cutoffRamp.getNextValue();
            q = qRamp.getNextValue();
            gain = gainRamp.getNextValue();
            updateCoefficients();
        }
    }

    /** True while a glide runs, so advanceRamps would change the coefficients (audio thread). */
    bool isGliding() const noexcept { return cutoffRamp.isSmoothing() || qRamp.isSmoothing() || gainRamp.isSmoothing(); }

    /** advanceRamps for a filter driven like leader (same rate, type and setter calls), after
        leader's own advanceRamps for this sample: while the glide values agree to the bit, the
        coefficients are the same function of the same values, so they are copied instead of
        computed again (audio thread). */
    void advanceRampsFollowing (const SingleChannelFilter& leader) noexcept
    {
        if (cutoffRamp.isSmoothing() || qRamp.isSmoothing() || gainRamp.isSmoothing())
        {
            cutoff = cutoffRamp.getNextValue();
            q = qRamp.getNextValue();
            gain = gainRamp.getNextValue();

            if (cutoff == leader.cutoff && q == leader.q && gain == leader.gain && filterType == leader.filterType
                && filterType <= Peak && sampleRate == leader.sampleRate)
                coefficients = leader.coefficients;
            else
                updateCoefficients();
        }
    }

    /** The second half of processSample: the stage cascade with the present coefficients (audio thread). */
    float processStages (float x) noexcept
    {
        for (int i = 0; i < numStages; ++i)
        {
            auto& st = stages[i];
            const auto y = coefficients.b0 * x + st.z1;
            st.z1 = coefficients.b1 * x + st.z2 - coefficients.a1 * y;
            st.z2 = coefficients.b2 * x - coefficients.a2 * y;
            x = y;
        }

        return x;
    }

    /** The response (audio thread). */
    int getFilterType() const noexcept { return filterType; }
    /** 1 or 2 stages (audio thread). */
    int getNumStages() const noexcept { return numStages; }
    /** The rate of the last setSampleRate (audio thread). */
    double getSampleRate() const noexcept { return sampleRate; }
    /** The values the coefficients were last computed from, before the Nyquist guard (audio thread). */
    float getCutoff() const noexcept { return cutoff; }
    /** The Q of the present coefficients (audio thread). */
    float getResonance() const noexcept { return q; }
    /** The gain of the present coefficients (audio thread). */
    float getGain() const noexcept { return gain; }
    /** The present coefficients (audio thread). */
    const Coefficients& getCoefficients() const noexcept { return coefficients; }

private:
    struct Stage
    {
        float z1 = 0.0f, z2 = 0.0f;
    };

    void updateCoefficients() noexcept;
    void clearStages() noexcept;

    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative>;

    double sampleRate = 48000.0;
    int numStages = 1;
    Coefficients coefficients;
    Stage stages[2];
    int filterType = LowPass;
    float cutoff = 20000.0f, q = 0.71f, gain = 1.0f;
    Ramp cutoffRamp, qRamp, gainRamp;
};

} // namespace kelo
