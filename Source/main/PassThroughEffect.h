#pragma once

#include "VProcessor.h"

/** Stands in the chain for an effect whose own class is not there yet: it
    leaves the audio untouched and has no parameters. */
class PassThroughEffect : public VProcessor
{
public:
    void process (juce::AudioBuffer<float>&) override {}

    void prepare (const juce::dsp::ProcessSpec&) override {}
};
