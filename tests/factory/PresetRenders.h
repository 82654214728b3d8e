#pragma once

// The factory presets the test program carries, installed into the tests' data
// folder, and each one's render of the test loop at macro 0 and 1, made once
// per run and shared by every test that looks at it.
#include <JuceHeader.h>
#include <map>
#include <vector>

namespace presetrenders
{
/** A factory preset: its path below the presets folder ("Pack/Name.kelo"). */
struct Preset
{
    juce::String path;

    juce::String pack() const { return path.upToFirstOccurrenceOf ("/", false, false); }
    juce::String name() const { return path.fromFirstOccurrenceOf ("/", false, false).upToLastOccurrenceOf (".kelo", false, false); }
    /** Installed into the tests' data folder on first use. */
    juce::File file() const;
    /** Letters and digits only, for a test name. */
    juce::String testName() const;
};

/** Every preset of the carried archive, in archive order. */
const std::vector<Preset>& all();

struct Render
{
    bool loaded = false;
    int reportedLatency = 0;
    juce::AudioBuffer<float> output;
};

/** The test loop through the preset in Macro mode with the macro at 0 or 1,
    at 120 BPM with the host playing, after a lead-in of the loop's last half second. */
const Render& render (const Preset& preset, int macro);

/** The dry loop. */
const juce::AudioBuffer<float>& loop();

/** The output's delay against the dry loop, found by cross-correlating the
    first channels above 1 kHz, and how strongly they correlate there (0 .. 1). */
std::pair<int, float> measureDelay (const juce::AudioBuffer<float>& output, int maxDelay);

/** Log-band energies per frame in dB: a fingerprint of a render for comparisons. */
std::vector<float> fingerprint (const juce::AudioBuffer<float>& output);
}
