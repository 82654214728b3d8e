#pragma once

#include "kelo/dsp/SingleChannelFilter.h"

namespace kelo
{

/** One SingleChannelFilter per audio channel; the filters exist from prepare on. */
class MultiChannelFilter
{
public:
    /** Rebuilds one default filter (low-pass, one stage, 20 kHz) per channel at the process spec's
        rate; the owner re-applies type, stages and targets afterwards. Allocates (not the audio thread). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    void setFilterType (FilterType type) noexcept;
    void setFilterType (int type) noexcept { setFilterType (static_cast<FilterType> (type)); }
    void setNumStages (int n) noexcept;
    void reset() noexcept;

    void setCutoff (float hz) noexcept;
    void setResonance (float newQ) noexcept;
    void setGain (float linearGain) noexcept;

    float processSample (int channel, float x) noexcept
    {
        jassert (juce::isPositiveAndBelow (channel, filters.size()));
        return filters.getUnchecked (channel)->processSample (x);
    }

    /** Filters numSamples of every channel in place, sample by sample across the channels (audio thread). */
    void process (float* const* channels, int numSamples) noexcept;

    int getNumChannels() const noexcept { return numChannels; }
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
