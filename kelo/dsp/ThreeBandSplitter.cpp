#include "kelo/dsp/ThreeBandSplitter.h"

namespace kelo
{

void ThreeBandSplitter::prepare (const juce::dsp::ProcessSpec& spec)
{
    for (auto* f : { &lowSplit, &highSplit, &lowAllpass })
        f->prepare (spec);

    lowAllpass.setType (juce::dsp::LinkwitzRileyFilterType::allpass);
    updateCrossovers();
}

void ThreeBandSplitter::setLowCrossover (float hz) noexcept
{
    lowCrossover = hz;
    updateCrossovers();
}

void ThreeBandSplitter::setHighCrossover (float hz) noexcept
{
    highCrossover = hz;
    updateCrossovers();
}

void ThreeBandSplitter::updateCrossovers() noexcept
{
    lowSplit.setCutoffFrequency (lowCrossover);
    highSplit.setCutoffFrequency (highCrossover);
    lowAllpass.setCutoffFrequency (highCrossover);
}

void ThreeBandSplitter::reset() noexcept
{
    for (auto* f : { &lowSplit, &highSplit, &lowAllpass })
        f->reset();
}

} // namespace kelo
