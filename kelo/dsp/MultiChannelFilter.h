#pragma once

#include "kelo/dsp/SingleChannelFilter.h"
#include <juce_dsp/juce_dsp.h>

namespace kelo
{

/** One SingleChannelFilter per audio channel; the filters exist from prepare on. */
class MultiChannelFilter
{
public:
    /** Rebuilds one default filter (low-pass, one stage, 20 kHz) per channel at the process spec's
        rate; the owner re-applies type, stages and targets afterwards.
        Allocates (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** The response of every channel's filter (audio thread). */
    void setFilterType (FilterType type) noexcept;
    /** Same, for a type index held as a plain int (audio thread). */
    void setFilterType (int type) noexcept { setFilterType (static_cast<FilterType> (type)); }
    /** 1 or 2 cascaded stages on every channel (audio thread). */
    void setNumStages (int n) noexcept;
    /** Resets every channel's filter (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Cutoff target of every channel (audio thread). */
    void setCutoff (float hz) noexcept;
    /** Q target of every channel (audio thread). */
    void setResonance (float newQ) noexcept;
    /** Gain target of every channel, a linear factor (audio thread). */
    void setGain (float linearGain) noexcept;

    /** One sample of one channel (audio thread). */
    float processSample (int channel, float x) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, filters.size()));
        return filters.getUnchecked (channel)->processSample (x);
    }

    /** Filters numSamples of every channel in place, sample by sample across the channels (audio thread). */
    void process (float* const* channels, int numSamples) noexcept;

    /** Channels of the last prepare (audio thread). */
    int getNumChannels() const noexcept { return numChannels; }
    /** One channel's filter (audio thread). */
    SingleChannelFilter& getFilter (int channel) noexcept { return *filters.getUnchecked (channel); }

private:
    template <typename Fn>
    void forEachFilter (Fn&& fn) noexcept
    {
        for (auto* f : filters)
            fn (*f);
    }

    int numChannels = 0;
    juce::OwnedArray<SingleChannelFilter> filters;
};

} // namespace kelo
