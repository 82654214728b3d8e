#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

namespace kelo
{

/** Linear output-gain ramps for channels 0 and 1, aimed together but stepped per channel:
    each channel's ramp advances only when that channel is processed. */
class ChannelGainRamps
{
public:
    /** Aims both ramps at a linear gain (audio thread). */
    void setTargetValue (float gain) noexcept
    {
        for (auto& ramp : ramps)
            ramp.setTargetValue (gain);
    }

    /** floor (sampleRate x seconds) steps, snapped to the
        target (audio thread, or message thread while not processing). */
    void reset (double sampleRate, float seconds) noexcept
    {
        for (auto& ramp : ramps)
            ramp.reset (sampleRate, (double) seconds);
    }

    /** One step of channel 0 or 1's ramp (audio thread). */
    float getNextValue (int channel) noexcept { return ramps[channel].getNextValue(); }

private:
    juce::SmoothedValue<float> ramps[2];
};

} // namespace kelo
