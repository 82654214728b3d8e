#pragma once

#include "ControllerView.h"
#include "ThreeBandController.h"

/** The view of the multiband compressor and of the EQ: the band display over
    the top half and the effect's two knobs in the bottom row. Message thread only. */
class CompressorView : public ControllerView<ThreeBandController>
{
public:
    /** The display on the band parameters, in the order low gain, low-mid
        crossover, mid gain, mid-high crossover, high gain; the factory then
        initialises the knobs (message thread). */
    CompressorView (Vandrel& processor,
                    juce::RangedAudioParameter& lowGain, juce::RangedAudioParameter& lowMidCrossover,
                    juce::RangedAudioParameter& midGain, juce::RangedAudioParameter& midHighCrossover,
                    juce::RangedAudioParameter& highGain);
    /** The display goes before the effect view part (message thread). */
    ~CompressorView() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CompressorView)
};
