#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include "kelo/dsp/OnePoleSmoother.h"
#include "kelo/dsp/Spline.h"

#include <vector>

namespace kelo
{

/** Rhythmic ducking: a cyclic gain curve read at a (usually tempo-synced) phase dips
    the level at the start of every cycle and lets it recover. Two curves can be
    morphed, the phase skewed, the curve smoothed, and the depth blends between
    unity gain and the curve.

    Owned by value and driven on the audio thread; the owner's setters are plain
    stores or ramp targets. */
class Pump
{
public:
    /** Builds both gain curves; allocates (message thread, never during processing). */
    Pump();
    /** Destroyed with its effect (message thread). */
    virtual ~Pump() = default;

    /** Appends a gain curve of numPoints + 1 points: from a up to c over the first
        fraction b of the cycle, bent by e, then on to d, bent by f (message thread, never during processing). */
    void addCurve (double a, double b, double c, double d, double e, double f);

    /** Stores the rate and resets; a rate that is not positive and finite is
        ignored (message thread, never during processing). */
    void setSampleRate (double newSampleRate) noexcept;

    /** Ramp lengths from the sample rate, every ramp at its target, smoother
        cleared (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Skews the phase: 0 none, towards 1 the curve's features move later (audio thread). */
    void setShape (double shape) noexcept;

    /** 0 unity gain, 1 the full curve (audio thread). */
    void setDepth (float depth) noexcept { depthRamp.setTargetValue (depth); }

    /** One cycle per given number of seconds; a period that is not positive and
        finite, or a missing sample rate, keeps the last good rate (audio thread). */
    void setPeriod (double seconds) noexcept;

    /** Runs one cycle per beatsPerCycle quarter notes at the tempo and aligns the phase
        to the host position. A tempo or note length that is not positive and finite
        keeps the last good rate; a position that cannot be used keeps the phase (audio thread). */
    void syncToTempo (double bpm, double beatsPerCycle, double positionInQuarterNotes) noexcept;

    /** The smoother takes the curve's value at the current phase, as if it had long
        rested there: after syncToTempo at a transport start the gain follows the host
        position alone, not the curve the cycle ran through before (audio thread). */
    void settleAtPhase() noexcept;

    /** Applies the pump gain in place to every channel (audio thread). */
    void process (juce::AudioBuffer<float>& buffer) noexcept;

    /** The morphed curve at phase p with the phase skew (audio thread). */
    float curveAt (double p, double skew, float morph) const noexcept;

    int numPoints = 256;
    double sampleRate = 0.0;
    std::vector<Spline<double, double>> curves;
    double phase = 0.0;     // 0..1
    double increment = 0.0; // cycles per sample
    double rate = 1.0;      // cycles per second
    OnePoleSmoother smoother { 0.0f };
    juce::SmoothedValue<float> depthRamp { 1.0f };
    juce::SmoothedValue<double> skewRamp { 0.0 };
    juce::SmoothedValue<float> smoothingRamp { 10.0f }; // samples
    juce::SmoothedValue<float> morphRamp { 0.0f };      // 0 curve 0 .. 1 curve 1
};

} // namespace kelo
