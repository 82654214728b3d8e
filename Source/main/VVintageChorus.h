#pragma once

#include "VProcessor.h"
#include "VintageChorusEngine.h"

/** "Analog Chorus": four short modulated delays, two per channel, darkened and
    crossfaded with the input, then widened or narrowed in mid/side. */
class VVintageChorus : public VProcessor
{
public:
    /** Describes the four knobs (message thread, construction only). */
    VVintageChorus();
    /** Destroyed with the processor (message thread). */
    ~VVintageChorus() override;

    /** Silences the delay lines; the LFOs and filter states run on (audio thread, or message
        thread while not processing). */
    void reset() override;
    /** Silences the delay lines and sets every filter state to 0 (audio thread). */
    void clearState() override;
    /** Chorus and width stage on the first two channels, in place (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** New voices for the rate and fresh ramps (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** LFO rate in Hz, 0.1..10. */
    void setRate (float hz) noexcept;
    /** Depth in %, 0..100. */
    void setDepth (float percent) noexcept;
    /** Stereo width in %, 0..100. */
    void setStereo (float percent) noexcept;
    /** Mix in %, 0..100. */
    void setMix (float percent) noexcept;

    /** The engine, for tests and displays (audio thread). */
    const VintageChorusEngine& getEngine() const noexcept { return engine; }

private:
    VintageChorusEngine engine;
};
