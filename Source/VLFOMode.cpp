/*
 * Turns a running phase into a smoothed control value, written through a pointer its creator
 * supplies. The setters and the host record settle rate, phase and ramp length; renderValues then
 * advances the phase per sample, reads the shape, smooths it and scales it between two bounds.
 * Those bounds come from a message-thread timer and cross to the renderer as atomics.
 */
#include "VLFOMode.h"

VLFOMode::VLFOMode (float* out) : output (out)
{
    outputRamp.reset (0);
    random.setSeedRandomly();
}

VLFOMode::~VLFOMode()
{
    // The timer must stop before the members go, or a callback could run on a half-destroyed
    // object.
    stopTimer();
}

void VLFOMode::setBoundsRunning (bool shouldRun)
{
    if (shouldRun == isTimerRunning())
        return;

    if (! shouldRun)
    {
        stopTimer();
        return;
    }

    // A wave changed while the timer rested gets its bounds now, not 500 ms on.
    timerCallback();
    startTimer (500);
}

void VLFOMode::prepare (const juce::dsp::ProcessSpec& spec)
{
    lfoSampleRate = spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0;
    // The sample rate must be set first, because reset() derives the phase increment from it.
    reset();
    rampSteps = (int) std::floor (lfoSampleRate * 0.0001f);
    outputRamp.reset (rampSteps);
}

void VLFOMode::onHostInfoChanged (const HostInfo* info)
{
    hostInfo = info;
    updateRate();
}

void VLFOMode::updateRate() noexcept
{
    // At 120 bpm with syncBeats 4 the rate is 0.5 Hz, and position 6 gives 6 / 4 = 1.5, so the
    // phase is 0.5. The free branch leaves the phase alone, so the wave runs on without a jump.
    if (sync && hostInfo != nullptr && syncBeats > 0.0f)
    {
        rateHz = hostInfo->bpm / ((double) syncBeats * 60.0);
        phaseIncrement = rateHz / lfoSampleRate;
        const auto d = hostInfo->position() / (double) syncBeats;
        // For a tiny negative d the subtraction can round to exactly 1.0; the limit keeps the
        // phase below it.
        phase = juce::jlimit (0.0, std::nextafter (1.0, 0.0), d - std::floor (d));
        return;
    }

    rateHz = freeRateHz;
    phaseIncrement = rateHz / lfoSampleRate;
}

void VLFOMode::setFreeRate (float hz) noexcept
{
    // A rate from outside that is not a positive number would stall or run the phase wild.
    if (! std::isfinite (hz) || hz <= 0.0f || hz == freeRateHz)
        return;

    freeRateHz = hz;
    updateRate();
}

void VLFOMode::setSync (bool on) noexcept
{
    sync = on;
    updateRate();
}

void VLFOMode::setSyncBeats (float beats) noexcept
{
    if (! std::isfinite (beats) || beats <= 0.0f)
        return;

    syncBeats = beats;
    // Only the rate changes here; the phase realigns with the host at the next updateRate().
    if (sync && hostInfo != nullptr)
    {
        rateHz = hostInfo->bpm / ((double) beats * 60.0);
        phaseIncrement = rateHz / lfoSampleRate;
    }
}

void VLFOMode::setWave (int w) noexcept
{
    const int clamped = juce::jlimit (0, 3, w);
    wave.store (clamped, std::memory_order_relaxed);
    shapeIndex = clamped == 3 ? 0 : clamped;
}

void VLFOMode::setSmoothing (float s) noexcept
{
    // The floor avoids dividing by zero. With s 0.5 at 2 Hz the ramp lasts 0.051 s, about 2448
    // steps at 48 kHz.
    const auto rate = juce::jmax (1.0e-6f, (float) rateHz);
    rampSteps = (int) std::floor ((s / (rate * 5.0f) + 0.001f) * lfoSampleRate);
    outputRamp.reset (juce::jmax (0, rampSteps));
}

void VLFOMode::renderValues (int numSamples) noexcept
{
    const float lo = low.load (std::memory_order_relaxed), hi = high.load (std::memory_order_relaxed);

    for (int i = 0; i < numSamples; ++i)
    {
        const double p = phase;
        double next = p + phaseIncrement;
        next -= std::floor (next);
        phase = next < 0.0 ? next + 1.0 : next;

        const auto v = (float) juce::jlimit (0.0, 1.0, shapeTable.evaluate (shapeIndex, p));
        // Setting a target restarts the ramp at full length, so an unchanged value must not do it.
        if (! juce::approximatelyEqual (v, outputRamp.getTargetValue()))
            outputRamp.setTargetValue (v);

        const float y = outputRamp.getNextValue();
        *output = lo + (hi - lo) * y;
    }
}

void VLFOMode::timerCallback()
{
    if (wave.load (std::memory_order_relaxed) == 3)
    {
        // nextInt excludes the range's end, so low is at most 63/128 and high at least 65/128:
        // they never cross.
        const float newLow = (float) random.nextInt (lowRange) / 128.0f;
        const float newHigh = (float) random.nextInt (highRange) / 128.0f;
        low.store (newLow, std::memory_order_relaxed);
        high.store (newHigh, std::memory_order_relaxed);
        return;
    }

    low.store (0.0f, std::memory_order_relaxed);
    high.store (1.0f, std::memory_order_relaxed);
}
