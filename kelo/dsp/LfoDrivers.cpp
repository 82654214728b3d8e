#include "kelo/dsp/LfoDrivers.h"
#include <juce_core/juce_core.h>

namespace kelo
{

namespace
{
    constexpr int pendulumWaveform = 7;
    constexpr int rampWaveform = 3;
} // namespace

SyncedLfoDriver::SyncedLfoDriver (float* out)
    : output (out)
{
    jassert (output != nullptr);
    lfo.setWaveform (pendulumWaveform);
    lfo.setFrequency (0.1f);
}

void SyncedLfoDriver::run (unsigned count) noexcept
{
    for (unsigned i = 0; i < count; ++i)
    {
        // Rates are plain stores from other threads, so they are read every sample;
        // an unusable rate leaves the LFO at its last good one.
        lfo.setFrequency (synced ? syncedRate : freeRate);

        if (! running)
        {
            *output = 0.0f;
            continue;
        }

        const auto value = loop ? lfo.nextValue() : nextOneShotValue();
        *output = (value + 1.0f) * 0.5f;
    }
}

float SyncedLfoDriver::nextOneShotValue() noexcept
{
    const auto isPendulum = lfo.getWaveform() == pendulumWaveform;
    const auto index = (int) (lfo.getPhase() >> 24);

    // The run ends before entry 255 and then holds the shape's end: the pendulum
    // back at the bottom, every other shape at the top.
    if (index >= 255)
        return isPendulum ? -1.0f : 1.0f;

    // The pendulum rises and falls within one table, so it runs at half speed to
    // take one period for each direction.
    const auto step = isPendulum ? lfo.getIncrement() >> 1 : lfo.getIncrement();
    const auto value = lfo.getTableValue (index);
    lfo.advancePhase (step);
    return value;
}

void SyncedLfoDriver::restart() noexcept
{
    lfo.reset();
}

void SyncedLfoDriver::setPendulum (bool on) noexcept
{
    pendulum = on;
    lfo.setWaveform (on ? pendulumWaveform : rampWaveform);
}

void SyncedLfoDriver::setSampleRate (float rate) noexcept
{
    sampleRate = rate;
    lfo.setSampleRate (rate);
}

//==============================================================================
LfoDriver::LfoDriver (float* out)
    : output (out)
{
    lfo.setWaveform (1);
    lfo.setFrequency (0.1f);
}

} // namespace kelo
