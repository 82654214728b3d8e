#pragma once

#include "Source/main/VProcessor.h"
#include "kelo/dsp/LfoShapeTable.h"
#include <atomic>

/** The LFO modulation mode's source: a free or host-locked low-frequency
    oscillator over a 64-point shape table, smoothed and written sample by
    sample into the processor's LFO value. It produces no audio. Its random
    bounds are drawn every 500 ms while its owner says audio runs; with none
    running nobody hears them, and the timer rests. */
class VLFOMode : public VProcessor, private juce::Timer
{
public:
    /** The bounds' timer not started (message thread, construction only). */
    explicit VLFOMode (float* output);
    /** Stops the timer (message thread). */
    ~VLFOMode() override;

    /** Starts the bounds' 500 ms timer, drawing them at once, or stops it; a call that
        changes nothing does nothing (message thread). */
    void setBoundsRunning (bool shouldRun);
    /** Whether the bounds' timer runs (message thread). */
    bool areBoundsRunning() const noexcept { return isTimerRunning(); }

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() override { updateRate(); }
    /** Keeps the transport record and re-derives the rate (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    void process (juce::AudioBuffer<float>&) override {}

    /** Recomputes the running rate, and the phase while locked to the host (audio thread). */
    void updateRate() noexcept;
    /** The rate when not synced; an unusable rate keeps the last good one (any thread). */
    void setFreeRate (float hz) noexcept;
    void setSync (bool on) noexcept;
    void setSyncBeats (float beats) noexcept;
    /** 0 SIN, 1 TRI, 2 SAW, 3 RND (a sine between random bounds). */
    void setWave (int w) noexcept;
    /** s in 0..0.5: the output ramp lasts s / (5 x rate) seconds, plus 1 ms. */
    void setSmoothing (float s) noexcept;
    /** Runs one block; the output holds the last sample's value (audio thread). */
    void renderValues (int numSamples) noexcept;

    /** Draws the random wave's bounds (message thread, every 500 ms); public for tests. */
    void timerCallback() override;

    double getPhase() const noexcept          { return phase; }
    double getPhaseIncrement() const noexcept { return phaseIncrement; }
    double getRate() const noexcept           { return rateHz; }
    float getLow() const noexcept             { return low.load (std::memory_order_relaxed); }
    float getHigh() const noexcept            { return high.load (std::memory_order_relaxed); }
    int getRampSteps() const noexcept         { return rampSteps; }
    void setRandomSeed (juce::int64 seed)     { random.setSeed (seed); }

private:
    float* output;
    const HostInfo* hostInfo = nullptr;
    kelo::LfoShapeTable shapeTable { 64 };
    double phase = 0.0;
    double phaseIncrement = 0.0;
    double rateHz = 1.0;
    double lfoSampleRate = 44100.0;
    int shapeIndex = 0;
    std::atomic<int> wave { 0 }; // the bounds' timer reads it
    bool sync = false;
    float freeRateHz = 1.0f;
    float syncBeats = 1.0f;
    juce::SmoothedValue<float> outputRamp { 0.0f };
    int rampSteps = 0;
    juce::Random random;
    juce::Range<int> lowRange { 0, 64 };
    juce::Range<int> highRange { 65, 128 };
    // Drawn by the message thread's timer, read once per block.
    std::atomic<float> low { 0.0f }, high { 1.0f };
};
