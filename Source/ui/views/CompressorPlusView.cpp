#include "CompressorPlusView.h"

CompressorPlusView::CompressorPlusView (Vandrel& p, juce::RangedAudioParameter& attack,
                                        juce::RangedAudioParameter& threshold, juce::RangedAudioParameter& release)
    // The controller takes release before threshold; the lock overlay reads the ids in that order too.
    : ControllerView (p, juce::StringArray (attack.getParameterID(), release.getParameterID(), threshold.getParameterID()),
                      attack, release, threshold)
{
}

CompressorPlusView::~CompressorPlusView() = default;
