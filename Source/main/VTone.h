#pragma once

#include "SoundGate.h"
#include "VProcessor.h"
#include "kelo/dsp/PolyBlepOscillator.h"
#include <array>
#include <vector>

/** OSC: eleven band-limited oscillators at one pitch, added to the stereo signal while
    the host plays and the chain is active; the spread detunes them by up to 0.66
    semitones, fans them across the stereo field and fades them in pair by pair. */
class VTone : public VProcessor
{
public:
    static constexpr int numVoices = 11;

    /** Voices at random phases, gain curves, parameter lists (message thread, construction only). */
    VTone();
    /** Destroyed with the processor (message thread). */
    ~VTone() override;

    /** Follows the play state and the chain's activity; keeps no pointer (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Snaps the ramps, idles the envelope (audio thread, or message thread while not processing). */
    void reset() override;
    /** Adds the tone to channels 0 and 1 (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Voice rates, silent ramps, envelope times, reset (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** Spread in 0..100 %. */
    void setSpread (float percent) noexcept;
    /** Pitch as a MIDI note number in 21..108, fractions allowed. */
    void setPitch (float note) noexcept;
    /** Gain in -60..6 dB. */
    void setGain (float dB) noexcept { gate.setGainDecibels (dB); }
    /** Waveform index 0..3 ("SIN", "TRI", "SAW", "SQR"). */
    void setType (float index) noexcept;

    /** The voices (audio thread). */
    const std::vector<kelo::PolyBlepOscillator>& getVoices() const noexcept { return voices; }

private:
    /** What the spread gives every voice: its detune factor and its left and right weights. */
    struct Spread
    {
        float detune[numVoices], left[numVoices], right[numVoices];
        float compensation;
    };
    void computeSpread (float s, Spread& out) const noexcept;

    double effectSampleRate = 48000.0;
    std::vector<kelo::PolyBlepOscillator> voices;
    static constexpr std::array<float, numVoices> offsets { 0.0f, -1.0f, 1.0f, -0.8f, 0.8f, -0.6f, 0.6f, -0.4f, 0.4f, -0.2f, 0.2f };
    juce::SmoothedValue<float> spreadRamp { 0.0f };
    juce::dsp::LookupTableTransform<float> pairGains[5];
    SoundGate gate { -0.893499315f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Multiplicative> pitchRamp { 1.0f };
};
