#pragma once

#include "kelo/dsp/MirroredRing.h"
#include <juce_dsp/juce_dsp.h>
#include <cstdint>
#include <vector>

namespace kelo
{

/** Time-domain pitch shifter: two read taps move through a short delay line at a
    speed set by the pitch ratio, each weighted by a half-sine window of its
    position; a tap that runs off the window jumps by a whole window and may look
    for the extra delay at which its new waveform best matches the other tap's.
    A sine LFO adds vibrato. Latency: windowSamples / 2. */
class Shifter
{
public:
    /** No shift, fully dry (message thread, never during processing). */
    Shifter();

    /** Sizes the delay line and the search ring; the next block resets
        first (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec);
    /** Makes the delay line and the search ring for the prepared rate, silent, and lets
        prepare keep them (message thread, never during processing). */
    void allocate();
    /** Frees them until the next allocate; process meanwhile leaves blocks alone (message
        thread, never during processing). */
    void release();

    /** Snaps the pitch and mix ramps, clears the delay line and re-places the
        taps (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** Shifts the block in place (audio thread). */
    void process (float* const* channels, int numSamples) noexcept;

    /** Advances the LFO as `process` would and writes lfoDepth into the first
        channel, so an owner can tell whether vibrato is in use (audio thread). */
    void renderLfo (float* const* buffer, int numSamples) noexcept;

    /** Pitch shift in semitones; the pitch ramp follows it (audio thread). */
    void setPitch (float semitones) noexcept { pitchRamp.setTargetValue (semitones); }
    /** Vibrato depth in semitones (audio thread). */
    void setLfoDepth (float semitones) noexcept { lfoDepth = semitones; }
    /** Vibrato rate in Hz (audio thread). */
    void setLfoRate (float hz) noexcept;
    /** Vibrato phase in cycles, for tempo sync (audio thread). */
    void setLfoPhase (float phase) noexcept;
    /** Switches the offset search of a jumping tap (audio thread). */
    void setSearchEnabled (bool shouldSearch) noexcept { searchEnabled = shouldSearch; }
    /** Range of the offset search in seconds (audio thread). */
    void setSearchLength (float seconds) noexcept;
    /** Length of the tap windows in seconds (audio thread). */
    void setWindowLength (float seconds) noexcept;
    /** The taps' step from the current ratio (audio thread). */
    void updateStep() noexcept { step = 1.0f - ratio; }

    /** Fades out over 4 ms, resets once silent and fades back in (audio thread). */
    void requestRestart() noexcept { outputGain.setTargetValue (0.0f); }

    /** The search offset (0..searchSamples) at which the stretch of the search ring
        starting newTapDelay + offset samples back best matches the stretch starting
        referenceDelay samples back; an end of -1 means searchSamples (audio thread). */
    int findBestOffset (int newTapDelay, int referenceDelay, int firstCandidate, int endCandidate, int coarseStep) const noexcept;

    /** Samples of latency the owner reports for this engine (audio thread). */
    int getLatencySamples() const noexcept { return windowSamples / 2; }

    float mix = 0.0f;
    int numChannels = 2;
    double sampleRate = 48000.0;
    float windowSeconds = 0.1f;
    float searchSeconds = 0.01f;
    int windowSamples = 0;
    int searchSamples = 0;
    int searchStride = 4;
    bool resetPending = false;
    float lastPitch = 0.0f;
    float ratio = 1.0f;
    float step = 0.0f;
    float taps[2] {};
    float windowGains[2] {};
    int offsets[2] {};
    bool searchEnabled = true;
    std::int64_t warmupCount = 0;
    std::int64_t warmupLimit = 0;
    juce::SmoothedValue<float> pitchRamp { 0.0f };
    juce::SmoothedValue<float> mixRamp { 0.0f };
    juce::SmoothedValue<float> outputGain { 0.0f };
    int windowTableSize = 2048;
    juce::dsp::LookupTable<float> windowTable;

    /** The signal the taps read, with third-order Lagrange reads. */
    MirroredRing delayLine;

    /** The input again, kept apart from the delay line for the offset search. */
    struct SearchRing
    {
        juce::AudioBuffer<float> audio;
        std::vector<int> writeIndices;
    };
    SearchRing searchRing;
    bool linesWanted = true;

    double lfoPhase = 0.0;
    double lfoIncrement = 0.0;
    double lfoRate = 1.0;
    float lfoDepth = 0.0f;

private:
    float advanceLfo() noexcept;
    void moveTaps() noexcept;
    void restoreUsableSettings() noexcept;
    float ringSample (int channel, int delay) const noexcept;
    float bestMatchScore (int newTapDelay, int referenceDelay, int candidate, bool& hasEnergy) const noexcept;

    /** One tap's read for one sample: where its four neighbours start above the
        newest sample and the Lagrange weights of its fractional delay. */
    struct TapRead
    {
        int start = 0;
        float frac = 0.0f, c1 = 0.0f, c2 = 0.0f, c3 = 0.0f, c4 = 0.0f;
    };

    /** Everything a sample's output needs besides the delay line, computed once for every channel. */
    struct SampleControl
    {
        TapRead reads[2];
        float gains[2];
        float wet, gain;
    };

    static TapRead makeRead (float delay) noexcept;
    void renderChunk (float* const* channels, int offset, int numSamples) noexcept;

    // Controls are worked out for a chunk of samples first, then each channel runs
    // through the delay line in one tight loop.
    static constexpr int chunkLength = 64;
    SampleControl controls[chunkLength];

    // The last window and LFO increment that could be used, restored when an owner
    // writes a window of no samples or a non-finite increment into the fields.
    float goodWindowSeconds = 0.1f;
    int goodWindowSamples = 1;
    double goodLfoIncrement = 0.0;
};

} // namespace kelo
