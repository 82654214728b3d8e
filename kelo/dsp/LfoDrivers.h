#pragma once

#include "kelo/dsp/TessolinLfo.h"

namespace kelo
{

/** The ramp generator behind the Gate modulation mode: runs a table LFO once or in a
    loop and writes a value between 0 and 1 into a float its owner reads.

    Plain fields: the owner's trigger and switch setters store flags and rates that
    the audio thread picks up on its next sample.
*/
struct SyncedLfoDriver
{
    /** Idle (writing 0), looping a pendulum-off LFO at 44100 Hz (message thread, never during processing). */
    explicit SyncedLfoDriver (float* output);

    /** Advances count samples; afterwards the output holds the last sample's value (audio thread). */
    void run (unsigned count) noexcept;

    /** Starts the cycle or one-shot run again from phase 0 (audio thread). */
    void restart() noexcept;

    /** Pendulum (waveform 7) or rising ramp (waveform 3); rebuilds the table, so hand
        the switch to the audio thread rather than calling it during a block (audio thread). */
    void setPendulum (bool on) noexcept;

    /** Stores the rate as given; the LFO falls back to 44100 for an unusable
        one (message thread, never during processing). */
    void setSampleRate (float rate) noexcept;

    bool running = false;
    float* output;
    bool pendulum = false;
    bool loop = true;
    tessolin::LFO lfo { 44100.0f };
    float syncedRate = 0.1f;
    float freeRate = 0.2f;
    bool synced = false;
    float sampleRate = 44100.0f;

private:
    float nextOneShotValue() noexcept;
};

/** A second holder of a sine LFO with an output address; constructed, never run. */
struct LfoDriver
{
    /** A sine LFO at 44100 Hz writing to output (message thread, never during processing). */
    explicit LfoDriver (float* output);

    float* output;
    tessolin::LFO lfo { 44100.0f };
    float syncedRate = 0.1f;
    float freeRate = 0.1f;
    bool synced = false;
    float sampleRate = 44100.0f;
};

} // namespace kelo
