#pragma once

#include "DynamicsDetector.h"

/** A level follower for the Follower and Sidechain modes: 1 - gain is 0 below
    the threshold and rises towards 1 with the overshoot. */
struct EnvelopeFollower
{
    /** Sizes the work buffers, sets the fixed settings and clears the envelope (message thread). */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Stereo-linked detection of channels 0 and 1; gains land in channel 1 of workBuffer (audio thread). */
    void detect (const juce::AudioBuffer<float>& buffer) noexcept;
    /** Detection of a one-channel buffer; value := 1 - gain of the last sample (audio thread). */
    void processSidechain (const juce::AudioBuffer<float>& mono, float& value) noexcept;

    /** 1 - gain of the last sample that detect wrote, for n samples. */
    float lastValue (int numSamples) const noexcept;

    juce::AudioBuffer<float> workBuffer;
    DynamicsDetector detector;
};
