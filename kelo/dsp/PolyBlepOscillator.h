#pragma once

namespace kelo
{

/** Fourteen classic waveforms, each computed from its phase and corrected near its
    discontinuities with polynomial band-limited step and ramp residuals.
    A plain value used on the audio thread; its owner may write the fields directly. */
class PolyBlepOscillator
{
public:
    enum Waveform
    {
        sine = 0,
        cosine,
        triangle,
        square,
        rectangle,
        sawtooth,
        ramp,
        variableTriangle,
        steppedSquare,
        halfWaveRectifiedSine,
        fullWaveRectifiedSine,
        triangularPulse,
        trapezoid,
        variableTrapezoid
    };

    /** A sine at the given rate and frequency (message thread, never during processing). */
    PolyBlepOscillator (double sampleRate, double frequency) noexcept;

    /** Any value outside 0..13 makes the oscillator silent below a quarter of the sample rate (audio thread). */
    void setWaveform (int newWaveform) noexcept { waveform = newWaveform; }

    /** Used by the rectangle, variable triangle, stepped square and the pulse shapes (audio thread). */
    void setPulseWidth (double newPulseWidth) noexcept { pulseWidth = newPulseWidth; }

    /** A negative or non-finite frequency is ignored and the last one kept (audio thread). */
    void setFrequency (double hz) noexcept;

    /** The frequency in Hz (audio thread). */
    double getFrequency() const noexcept { return increment * sampleRate; }

    /** Keeps the frequency; a rate that is not positive and finite is ignored (audio thread). */
    void setSampleRate (double newSampleRate) noexcept;

    /** Jumps to a phase, wrapped into 0..1; a non-finite phase is ignored (audio thread). */
    void sync (double newPhase) noexcept;

    /** The value at the current phase, without advancing (audio thread). */
    double sample() const noexcept;

    /** Moves the phase on by one sample (audio thread). */
    void advance() noexcept;

    /** sample(), then advance() (audio thread). */
    double nextSample() noexcept
    {
        const auto value = sample();
        advance();
        return value;
    }

    int waveform = sine;
    double sampleRate;
    double increment;
    double amplitude = 1.0;
    double pulseWidth = 0.5;
    double phase = 0.0;

private:
    double shape (double t, double dt) const noexcept;
};

} // namespace kelo
