#pragma once

/** Where the global amount comes from; the value held in "ROn". Any other value gives an amount of 0. */
enum ModulationMode
{
    Macro = 0,
    Sequencer = 1,
    Follower = 2,
    Gate = 3,
    LFO = 4,
    Sidechain = 5
};

/** The processor's transport record, refreshed once per block on the audio
    thread before any effect runs; effects receive a const pointer to it that
    stays valid for the processor's life. */
struct HostInfo
{
    double ppq = 0.0;          // never negative, even during a count-in
    double bpm = 100.0;
    bool bpmChanged = false;
    int bar = 0;
    bool newBar = false;
    bool isPlaying = false;
    bool playingChanged = false;
    bool fxActive = false;
    bool fxActiveChanged = false;
    bool alwaysOn = false;
    double leadIn = 0.0;       // how far the host's position lies before 0 (a count-in, a pre-roll)

    /** The position as the host reports it, negative before 0: synced cycles count from
        it, so that one started in a count-in or a pre-roll meets the host's grid at 0. */
    double position() const noexcept { return ppq - leadIn; }
};
