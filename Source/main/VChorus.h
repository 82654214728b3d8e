#pragma once

#include "VProcessor.h"
#include "kelo/dsp/Chorus.h"

/** Digital chorus: a free-running sine sweeps a 7.5 to 20 ms delay, the right
    channel a quarter cycle ahead, with high-passed feedback. */
class VChorus : public VProcessor
{
public:
    /** Builds the parameter list (message thread, construction only). */
    VChorus();
    /** Destroyed with the processor (message thread). */
    ~VChorus() override;

    /** Clears the line and the filter and snaps depth and feedback (audio thread, or message thread while not processing). */
    void reset() override;
    /** Runs the chorus on the block in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Sizes the line for the sample rate (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** LFO rate in Hz. */
    void setRate (float hz) noexcept;
    /** Depth in percent. */
    void setDepth (float percent) noexcept;
    /** Feedback in percent. */
    void setFeedback (float percent) noexcept;
    /** Wet share in percent. */
    void setMix (float percent) noexcept;

    /** The engine, for displays and tests (audio thread). */
    const kelo::Chorus& getEngine() const noexcept { return engine; }

private:
    kelo::Chorus engine;
};
