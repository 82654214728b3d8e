#pragma once

#include "kelo/dsp/ModulatedDelay.h"
#include <juce_dsp/juce_dsp.h>

namespace kelo
{

/** Flanger: a delay swept between 0.6 ms and 10 ms by one sine shared by all channels
    (a mono source stays mono). With the LFO stopped, the depth sets a fixed delay. */
class Flanger : public ModulatedDelay
{
public:
    /** Sizes the line for the longest delay and resets (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);

    /** LFO rate in Hz; zero or less stops the LFO at the top of its sweep (audio thread). */
    void setRate (double hz) noexcept;

    /** LFO phase in cycles; only the fractional part counts, for tempo sync (audio thread). */
    void setPhase (double newPhase) noexcept;

    /** Processes numSamples samples from startSample of every prepared channel in place (audio thread). */
    void process (float* const* channels, int startSample, int numSamples) noexcept;

    /** The LFO's rate in Hz, phase and switch, for displays and tests (audio thread). */
    double getRate() const noexcept  { return rate; }
    /** The LFO phase, 0..1 (audio thread). */
    double getPhase() const noexcept { return phase; }
    /** False while the LFO is stopped (audio thread). */
    bool isLfoOn() const noexcept    { return lfoOn; }

    /** Sweep limits in samples at the prepared rate (audio thread). */
    float getMinDelay() const noexcept { return minDelay; }
    /** Longest delay in samples (audio thread). */
    float getMaxDelay() const noexcept { return maxDelay; }

private:
    float minDelay = 0.0f, maxDelay = 0.0f, range = 0.0f;
    bool lfoOn = true;
};

} // namespace kelo
