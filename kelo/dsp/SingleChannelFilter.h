#pragma once

#include <JuceHeader.h>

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
    One thread at a time: setters on the processing thread, or before the block. */
class SingleChannelFilter
{
public:
    using FilterType = ::kelo::FilterType;

    struct Coefficients
    {
        float b0 = 0.0f, b1 = 0.0f, b2 = 0.0f, a1 = 0.0f, a2 = 0.0f;
    };

    SingleChannelFilter();

    /** Installs a response, recomputes the coefficients from the current values and clears the state. */
    void setFilterType (FilterType type) noexcept;
    /** Same, for a type index held as a plain int (parameter choices). */
    void setFilterType (int type) noexcept { setFilterType (static_cast<FilterType> (type)); }

    /** Target of the cutoff ramp in Hz; strictly positive. */
    void setCutoff (float hz) noexcept { cutoffRamp.setTargetValue (hz); }
    /** Target of the Q ramp; strictly positive. */
    void setResonance (float newQ) noexcept { qRamp.setTargetValue (newQ); }
    /** Target of the gain ramp (linear factor, shelves and peak); strictly positive. */
    void setGain (float linearGain) noexcept { gainRamp.setTargetValue (linearGain); }

    /** 1 or 2 cascaded stages; clears the state. */
    void setNumStages (int n) noexcept;

    /** Stores the rate and resets. */
    void setSampleRate (double newSampleRate) noexcept;

    /** Ramps to 15 ms, snapped to their targets; coefficients recomputed; state cleared. */
    void reset() noexcept;

    float processSample (float x) noexcept
    {
        if (cutoffRamp.isSmoothing() || qRamp.isSmoothing() || gainRamp.isSmoothing())
        {
            cutoff = cutoffRamp.getNextValue();
            q = qRamp.getNextValue();
            gain = gainRamp.getNextValue();
            updateCoefficients();
        }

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

    int getFilterType() const noexcept { return filterType; }
    int getNumStages() const noexcept { return numStages; }
    double getSampleRate() const noexcept { return sampleRate; }
    /** The values the coefficients were last computed from (before the Nyquist guard). */
    float getCutoff() const noexcept { return cutoff; }
    float getResonance() const noexcept { return q; }
    float getGain() const noexcept { return gain; }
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
