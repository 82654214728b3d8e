#pragma once

#include "VProcessor.h"
#include "kelo/dsp/Delay.h"

/** Echoes after a free time in seconds or a note value at the host tempo, fed back
    through a low-pass/high-pass tone pair, in stereo or ping-pong. */
class VDelay : public VProcessor
{
public:
    /** Builds the seven parameters (message thread, construction only). */
    VDelay();

    /** Follows a tempo change while synced; unusable tempos are ignored (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Silences the echoes and snaps the ramps (audio thread, or message thread while not processing). */
    void reset() override;
    /** Snaps the ramps but keeps the echoes in the line, so a ringing tail is not cut (audio thread). */
    void resetOnActivation() override;
    /** In place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Sizes the ten-second line (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    /** The engine, for displays and tests (audio thread). */
    const kelo::Delay& getEngine() const noexcept { return engine; }

    //==============================================================================
    /** Free delay time in seconds (audio thread). */
    void setFreeTime (float seconds) noexcept;
    /** Note value index into the delay divisions (audio thread). */
    void setSyncedLength (float index) noexcept;
    /** Sync switch; moves the time to the source now active (audio thread). */
    void setSync (float value) noexcept;
    /** Feedback in percent (audio thread). */
    void setFeedback (float percent) noexcept;
    /** Tone in -100..100 % (audio thread). */
    void setTone (float percent) noexcept;
    /** Mix in percent (audio thread). */
    void setMix (float percent) noexcept;
    /** 0 stereo, 1 ping-pong (audio thread). */
    void setMode (float value) noexcept;

protected:
    /** The ten-second line (see VProcessor). */
    void allocateChainBuffers() override;
    /** (see VProcessor) */
    void freeChainBuffers() override;

private:
    void applyActiveRate() noexcept;
    void applyRate (float hz) noexcept;

    double sampleRateHz = 44100.0;
    int numChannels = 2;
    kelo::Delay engine;
    double tempo = 120.0;
    bool syncOn = false;
    float freeRate = 1.0f;
    float syncedLength = 1.0f;
    std::vector<double> beatTable;
};
