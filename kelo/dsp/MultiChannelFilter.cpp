/*
 * Passes each setting on to one filter per channel and runs the audio through them in place.
 * prepare has to come first: until then there are no filters and numChannels is 0, so the setters
 * reach nothing and process leaves the samples as they are.
 */
#include "kelo/dsp/MultiChannelFilter.h"

namespace kelo
{

void MultiChannelFilter::prepare (const juce::dsp::ProcessSpec& spec)
{
    numChannels = (int) spec.numChannels;
    // true deletes the old filters, so their settings and history are lost and a reference from
    // getFilter no longer holds.
    filters.clear (true);

    for (int c = 0; c < numChannels; ++c)
        filters.add (new SingleChannelFilter())->setSampleRate (spec.sampleRate);
}

void MultiChannelFilter::setFilterType (FilterType type) noexcept { forEachFilter ([=] (auto& f) { f.setFilterType (type); }); }
void MultiChannelFilter::setNumStages (int n) noexcept            { forEachFilter ([=] (auto& f) { f.setNumStages (n); }); }
void MultiChannelFilter::reset() noexcept                         { forEachFilter ([] (auto& f) { f.reset(); }); }
void MultiChannelFilter::setCutoff (float hz) noexcept            { forEachFilter ([=] (auto& f) { f.setCutoff (hz); }); }
void MultiChannelFilter::setResonance (float newQ) noexcept       { forEachFilter ([=] (auto& f) { f.setResonance (newQ); }); }
void MultiChannelFilter::setGain (float linearGain) noexcept      { forEachFilter ([=] (auto& f) { f.setGain (linearGain); }); }

void MultiChannelFilter::process (float* const* channels, int numSamples) noexcept
{
    for (int i = 0; i < numSamples; ++i)
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = filters.getUnchecked (c)->processSample (channels[c][i]);
}

} // namespace kelo
