#pragma once

#include "DynamicsDetector.h"

/** The output's last level stage: a stereo-linked soft clipper driven by an
    infinite-ratio detector, switched by "Safety" with a 0.12 s crossfade. */
struct SafetyLimiter
{
    /** Sizes the work buffer, sets the fixed detector settings and clears its envelope (message thread). */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Ends the on/off crossfade at "Safety"'s setting, so a fresh start is limited from its first sample (audio thread). */
    void snapToTarget() noexcept { onOffRamp.setCurrentAndTargetValue (onTarget); }
    /** Limits channels 0 and 1 in place (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    float onTarget = 1.0f;
    DynamicsDetector detector;
    juce::AudioBuffer<float> workBuffer;
    juce::SmoothedValue<float> onOffRamp { 0.0f };
};

/** Fills level with max (|a|, |b|) and returns the largest, which is not finite when a
    level is not (a NaN in b alone leaves a's magnitude, as the detector reads it). */
float linkedLevels (const float* a, const float* b, float* level, int numSamples) noexcept;

/** Fills channel 0 of work with max (|a|, |b|) and runs the detector into channel 1;
    true when every gain is the same (as DynamicsDetector::process says). */
bool detectStereoLinked (DynamicsDetector& detector, const float* a, const float* b,
                         juce::AudioBuffer<float>& work, int numSamples, bool wantGains = true) noexcept;
