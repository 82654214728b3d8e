/*
 * Answers each position query from fields that a test sets; nothing advances by itself between
 * calls.
 */
#pragma once

#include <JuceHeader.h>

/** A host transport for tests: every field settable, absent ones left unset. */
struct TestPlayHead : juce::AudioPlayHead
{
    juce::Optional<PositionInfo> getPosition() const override
    {
        /* No position at all, which differs from a position that lacks its tempo or PPQ. */
        if (! present)
            return {};

        PositionInfo info;
        info.setIsPlaying (playing);
        if (bpm.hasValue())
            info.setBpm (*bpm);
        if (ppq.hasValue())
            info.setPpqPosition (*ppq);
        info.setTimeSignature (TimeSignature { numerator, 4 });
        return info;
    }

    bool present = true;
    bool playing = false;
    juce::Optional<double> bpm { 120.0 };
    juce::Optional<double> ppq { 0.0 };
    int numerator = 4;
};
