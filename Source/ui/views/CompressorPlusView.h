#pragma once

#include "ControllerView.h"
#include "TruncatedPyramidControllerRevAt.h"

/** The compressor's view: the attack, threshold and release display over the
    top half and the effect's two knobs in the bottom row. Message thread only. */
class CompressorPlusView : public ControllerView<TruncatedPyramidControllerRevAt>
{
public:
    /** The display on its parameters in handle order: attack, threshold,
        release; the factory then initialises the knobs (message thread). */
    CompressorPlusView (Vandrel& processor, juce::RangedAudioParameter& attack,
                        juce::RangedAudioParameter& threshold, juce::RangedAudioParameter& release);
    /** The display goes before the effect view part (message thread). */
    ~CompressorPlusView() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorPlusView)
};
