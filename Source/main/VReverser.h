#pragma once

#include "VProcessor.h"
#include "EffectHelpers.h"
#include "kelo/dsp/CircularBuffer.h"
#include <array>

/** "Reverser": records the input and, every look-back period, plays the recent past
    backwards from the newest sample at normal, half or double speed, faded in after
    each jump and out before the next. */
class VReverser : public VProcessor
{
public:
    /** Describes the knobs and the two switches (message thread, construction only). */
    VReverser();
    /** Releases the recorders (message thread). */
    ~VReverser() override;

    /** Follows tempo and transport: a new tempo sets the period (when synced) and the
        smoothing, a stop fades out and empties the recorders, a start restarts the
        cycle from silence (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Empties the recorders and restarts the cycle (audio thread, or message thread while not processing). */
    void reset() override;
    /** The cycle runs on when the chain becomes active again (audio thread). */
    void resetOnActivation() override {}
    /** Records and plays back the first two channels, in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Empties the recorders and sets the ramps for the rate (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** Free look-back time in seconds, 0.05..2. */
    void setLookBackFree (float seconds) noexcept;
    /** Synced look-back time as a ShortDivisions index. */
    void setLookBackSync (float index) noexcept;
    /** Fade length in %, 0..100. */
    void setSmoothing (float percent) noexcept;
    /** Mix in %, 0..100. */
    void setMix (float percent) noexcept;
    /** 0: double speed, 1: half speed, 2: normal speed; other values are ignored. */
    void setPlaybackSpeed (float choice) noexcept;
    /** Sync switch. */
    void setSync (float on) noexcept;

    /** Read-outs for tests and displays (audio thread). */
    int getLookBackTarget() const noexcept { return lookBackTarget; }
    float getSmoothing() const noexcept    { return smoothing; }
    int getSpeedMode() const noexcept      { return speedMode; }

    /** The recorders' fixed length: ten seconds at 44.1 kHz. */
    static constexpr int capacity = 441000;

protected:
    /** The two ten-second recorders (see VProcessor). */
    void allocateChainBuffers() override;
    /** (see VProcessor) */
    void freeChainBuffers() override;

private:
    /** A linear ramp over whole samples. */
    struct IntegerRamp
    {
        int current = 0, target = 0, countdown = 0, step = 0, length = 0;

        void setTarget (int p) noexcept;
        void snapTo (int p) noexcept { current = target = p; countdown = 0; }
        inline int next() noexcept
        {
            if (countdown <= 0)
                return current;
            current = --countdown > 0 ? current + step : target;
            return current;
        }
    };

    void applyRate (double hz) noexcept;
    /** The fade length from the smoothing percent and the tempo. */
    void updateSmoothing() noexcept;
    void applyCurrentRate() noexcept;
    void clearRecorders() noexcept;
    int fadeSteps() const noexcept;

    double rate = 44100.0;
    int channelCount = 2;
    double tempo = 120.0;
    bool syncOn = false;
    float freeRate = 1.0f;
    float syncedLength = 1.0f;
    float smoothingPercent = 30.0f;
    float smoothing = 0.03f;
    float dryGain = 1.0f, wetGain = 0.0f;
    juce::SmoothedValue<float> reverserMixRamp { 0.0f };
    IntegerRamp lookBack;
    int lookBackTarget = 0;
    juce::SmoothedValue<float> fadeRamp { 0.0f };
    bool playing = false, wasStopped = false, resetPending = false;
    // Made with the chain buffers, in prepare for an owner that holds them from the start.
    std::array<kelo::CircularBuffer, 2> recorders { kelo::CircularBuffer (false), kelo::CircularBuffer (false) };
    int count = 0;
    int speedMode = 0;
    std::array<bool, 2> halfSpeedToggles { false, false };
    float readSample = 0.0f;
    const EffectHelpers::NoteDivisions divisions = EffectHelpers::ShortDivisions();
};
