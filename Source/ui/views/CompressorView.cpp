/*
 * Hands five band parameters to the base class twice: by reference for the display, running from
 * low gain up to high gain, and as ids for the lock overlay, with the gains first from high to low
 * and then the crossovers.
 */
#include "CompressorView.h"

namespace
{
// The lock badge shows the first id's flag: the high band's.
juce::StringArray lockOrder (juce::RangedAudioParameter& lowGain, juce::RangedAudioParameter& lowMidCrossover,
                             juce::RangedAudioParameter& midGain, juce::RangedAudioParameter& midHighCrossover,
                             juce::RangedAudioParameter& highGain)
{
    return { highGain.getParameterID(), midGain.getParameterID(), lowGain.getParameterID(),
             lowMidCrossover.getParameterID(), midHighCrossover.getParameterID() };
}
} // namespace

// All five parameters share one type, so swapping two of them still compiles and ties display
// handles to the wrong bands.
CompressorView::CompressorView (Vandrel& p,
                                juce::RangedAudioParameter& lowGain, juce::RangedAudioParameter& lowMidCrossover,
                                juce::RangedAudioParameter& midGain, juce::RangedAudioParameter& midHighCrossover,
                                juce::RangedAudioParameter& highGain)
    : ControllerView (p, lockOrder (lowGain, lowMidCrossover, midGain, midHighCrossover, highGain),
                      lowGain, lowMidCrossover, midGain, midHighCrossover, highGain)
{
}

CompressorView::~CompressorView() = default;
