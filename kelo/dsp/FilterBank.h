#pragma once

#include "kelo/dsp/SingleChannelFilter.h"
#include <juce_dsp/juce_dsp.h>
#include <vector>

namespace kelo
{

/** Splits one mono signal into a fixed number of bands: each band is a high-pass into a
    low-pass, averaged with a first-order allpass level path. The bands are weighted by an
    enable bit and two gain factors, blended with the unweighted bands by an amount, summed
    and given a ramped output gain. Driven from the audio thread or with values handed to it. */
class FilterBank
{
public:
    struct Band
    {
        SingleChannelFilter highPass;
        float levelCoefficient = 1.0f;
        float levelState = 0.0f;
        SingleChannelFilter lowPass;
        float levelOut = 0.0f;
    };

    /** Builds numBands bands; edges holds a lower and an upper edge in Hz per
        band (message thread, never during processing). */
    FilterBank (int numBands, const std::vector<float>& edges);

    /** Unit gains, every band on, the filters at the process spec's rate with fresh 15 ms ramps,
        every state cleared. Leaves the output ramp, the amount and the level paths' coefficients
        alone (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** Clears every filter and level path (coefficient and state), then snaps the output ramp
        (audio thread, or message thread while not processing). */
    void reset() noexcept;
    /** 15 ms output-gain ramp, snapped to its target (audio thread, or message thread while not processing). */
    void resetRamps() noexcept;

    /** Q of every band's filters (audio thread). */
    void setResonance (float q) noexcept;
    /** Target of the output ramp, linear (audio thread). */
    void setOutputGain (float linearGain) noexcept { outputGain.setTargetValue (linearGain); }
    /** Blend of the weighted bands with the unweighted ones (audio thread). */
    void setAmount (float newAmount) noexcept { amount = newAmount; }
    /** Edges are whole hertz; the owner truncates before calling (audio thread). */
    void setHighPassCutoff (int band, int hz) noexcept { bands[(size_t) band].highPass.setCutoff ((float) hz); }
    /** Upper edge of one band (audio thread). */
    void setLowPassCutoff (int band, int hz) noexcept { bands[(size_t) band].lowPass.setCutoff ((float) hz); }
    /** Switches one band on (audio thread). */
    void setBandEnabled (int band) noexcept { enabled[(size_t) band] = true; }
    /** First gain factor of one band (audio thread). */
    void setGainA (int band, float gain) noexcept { gainsA[(size_t) band] = gain; }
    /** Second gain factor of one band (audio thread). */
    void setGainB (int band, float gain) noexcept { gainsB[(size_t) band] = gain; }
    /** Level-path allpass coefficient (1 - x) / (1 + x), held inside the unit circle (audio thread). */
    void setLevelPathCoefficient (int band, float x) noexcept;

    /** One sample through every band: summed, times the output ramp's next value (audio thread). */
    float processSample (float x) noexcept;

    /** The number of bands, fixed at construction (any thread). */
    int getNumBands() const noexcept { return (int) bands.size(); }
    /** One band's filters and level path (audio thread). */
    Band& getBand (int band) noexcept { return bands[(size_t) band]; }
    /** Every band's weighted and blended value of the last sample (audio thread). */
    const std::vector<float>& getBandOutputs() const noexcept { return bandOutputs; }
    /** The last output before the output gain (audio thread). */
    float getSum() const noexcept { return sum; }

private:
    static float levelPath (Band& band, float x) noexcept;

    float amount = 0.0f;
    double sampleRate = 48000.0;
    std::vector<float> gainsA, gainsB;
    std::vector<bool> enabled;
    std::vector<Band> bands;
    juce::SmoothedValue<float> outputGain;
    float sum = 0.0f;
    std::vector<float> bandOutputs;
};

} // namespace kelo
