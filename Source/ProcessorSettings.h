#pragma once

/** The plain setting records the parameter setters write and the block path
    reads once per block. */
struct SequencerSettings
{
    double length = 0.0;       // beats
    bool pendulum = false;
    bool loop = false;
    double startPosition = -1.0;
    bool running = false;
    bool startRequest = false;
    bool stopRequest = false;
    bool sequencerMode = false;
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
};

struct GainStageSettings
{
    bool dynamic = false;
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    float fixedValue = 1.0f;   // mix proportion, or output gain
};

struct ModeSettings
{
    bool sync = false;
    int wave = 0;
    float freeRate = 1.0f;     // Hz
    float syncedLength = 1.0f; // beats
    float smoothing = 0.0f;
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    float curve = 0.0f;
    bool syncLengthChanged = false;
};

struct GateSettings
{
    float tempo = 110.0f;
    float length = 1.0f;       // beats
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    bool loopCopy = false;
};

struct FollowerSettings
{
    float rangeStart = 0.0f;
    float rangeEnd = 1.0f;
    float curve = 0.0f;
    float threshold = 0.0f;    // dB
};

/** The values the settings file holds, with their built-in defaults. */
struct SavedSettings
{
    bool dark = false;
    float width = 1062.0f;
    float height = 683.0f;
    bool safety = true;
    bool smoothingOn = false;
    bool alwaysOn = false;
    bool midiCCOn = false;
    bool tooltipsOn = true;
};
