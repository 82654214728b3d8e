#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kelo::tessolin
{

/** A low-frequency oscillator reading one of eight single-cycle tables of 256
    entries with an 8.24 fixed-point phase that wraps by integer overflow.

    Waveforms: 0 triangle (sine phase), 1 sine, 2 cosine, 3 rising ramp, 4 square,
    5 exponential rise and fall, 6 gate, 7 linear rise and fall. Values are bipolar
    (−1..1, the gate 0.05..1.05); owners wanting 0..1 use (value + 1) × 0.5.
    Single-threaded: run and set it on the audio thread.
*/
class LFO
{
public:
    static constexpr int tableSize = 256;
    static constexpr int numWaveforms = 8;

    /** Phase 0, waveform 0 at 1 Hz (message thread, never during processing). */
    explicit LFO (float sampleRate);
    /** Destroyed with its owner (message thread). */
    virtual ~LFO() = default;

    /** Rebuilds the table for waveform 0..7 (257 writes, no allocation); any other
        number is stored but leaves the current table in place. Phase and increment are kept (audio thread). */
    void setWaveform (int newWaveform) noexcept;

    /** Keeps the phase. A rate that is not finite is ignored and the last good one kept;
        negative rates run backwards and rates at or above the sample rate fold (audio thread). */
    void setFrequency (float hz) noexcept;

    /** A rate that is not above 0 or not finite counts as 44100; restarts the phase at
        0 (message thread, never during processing). */
    void setSampleRate (float rate) noexcept;

    /** Phase back to 0, increment recomputed from the kept
        frequency (audio thread, or message thread while not processing). */
    void reset() noexcept;

    /** The interpolated value at the current phase, then one increment forward (audio thread). */
    float nextValue() noexcept
    {
        const auto value = valueAt (phase);
        phase += increment;
        return value;
    }

    /** The interpolated value at a phase of the caller's choosing; owners running many
        LFOs side by side keep the phases themselves and hand them back with advancePhase (audio thread). */
    float valueAt (uint32_t at) const noexcept
    {
        const auto index = at >> 24;
        const auto fraction = (float) (at & 0xffffffu) * fractionScale;
        return (1.0f - fraction) * table[index] + fraction * table[index + 1];
    }

    /** Moves the phase by a step of the caller's choosing; one-shot runs use half steps (audio thread). */
    void advancePhase (uint32_t step) noexcept { phase += step; }

    /** The 8.24 phase (audio thread). */
    uint32_t getPhase() const noexcept { return phase; }
    /** The phase step per sample (audio thread). */
    uint32_t getIncrement() const noexcept { return increment; }
    /** The kept frequency in Hz (audio thread). */
    float getFrequency() const noexcept { return frequency; }
    /** The sample rate in use (audio thread). */
    float getSampleRate() const noexcept { return sampleRate; }
    /** The waveform as last set (audio thread). */
    int getWaveform() const noexcept { return waveform; }

    /** Entry 0..256 of the current table, 256 being the end entry (audio thread). */
    float getTableValue (int index) const noexcept { return table[(size_t) index]; }

private:
    // Turns the low 24 bits of the phase into a fraction between two entries.
    static constexpr float fractionScale = 1.0f / 16777216.0f;

    float sampleRate = 44100.0f;
    uint32_t phase = 0;
    uint32_t increment = 0;
    float frequency = 1.0f;
    std::array<float, tableSize + 1> table {};
    int32_t waveform = 0;
};

} // namespace kelo::tessolin
