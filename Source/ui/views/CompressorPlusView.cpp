#include "CompressorPlusView.h"

CompressorPlusView::CompressorPlusView (Vandrel& p, juce::RangedAudioParameter& attack,
                                        juce::RangedAudioParameter& release, juce::RangedAudioParameter& threshold)
    : ControllerView (p, juce::StringArray (attack.getParameterID(), release.getParameterID(), threshold.getParameterID()),
                      attack, release, threshold)
{
}

CompressorPlusView::~CompressorPlusView() = default;
