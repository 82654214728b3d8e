#pragma once

#include "Source/HostInfo.h"
#include <JuceHeader.h>
#include <vector>

/** What the effect classes share: note-value lists, the tone mapping, the common
    texts, decibels and the tempo-synced rate. Each effect keeps its own copies of
    the lists it captures. */
namespace EffectHelpers
{

//==============================================================================
/** A list of note values: names for the texts, lengths in beats (quarter notes)
    for the setters; the choice's value is the index. */
struct NoteDivisions
{
    juce::StringArray names;
    std::vector<double> beats;

    /** The beat length at (int) v, held inside the list; NaN gives the first (any thread). */
    double beatsAt (float v) const noexcept;
    int size() const noexcept { return (int) beats.size(); }
};

/** 13 values, "4" (16 beats) down to "1/64" (any thread). */
const NoteDivisions& RateDivisions();
/** 13 values, "1/64" up to "4" (any thread). */
const NoteDivisions& DelayDivisions();
/** 9 values, "1/64" up to "1/4" (any thread). */
const NoteDivisions& ShortDivisions();
/** 10 values, "1" (4 beats) down to "1/32" (any thread). */
const NoteDivisions& PumpDivisions();
/** 5 values, "1/64" up to "1/4" (any thread). */
const NoteDivisions& LoopDivisions();

/** An index from a choice value: truncated toward zero and held in 0..count-1;
    NaN gives 0 (any thread). */
int choiceIndex (float v, int count) noexcept;

/** "SIN", "TRI", "SAW", "SQR" (any thread). */
juce::StringArray lfoShapeNames();
/** "Lo-Pass", "Hi-Pass", "Bandpass", "Notch" (any thread). */
juce::StringArray filterTypeNames();

//==============================================================================
/** One knob in -100..100 % moving a low-pass and a high-pass cutoff together. */
struct ToneMapping
{
    /** start, end, skew as a juce::NormalisableRange converts them; start == end is a fixed value. */
    struct Span { float start, end, skew; float at (float proportion) const noexcept; };
    Span lowPassLower, lowPassUpper, highPassLower, highPassUpper;
};

struct ToneCutoffs { float lowPass, highPass; };

/** The two cutoffs for a tone value in -100..100; values beyond are held there (any thread). */
ToneCutoffs toneCutoffs (const ToneMapping& mapping, float tone) noexcept;

/** 125 Hz .. 22 kHz (any thread). */
const ToneMapping& delayTone();
/** The reverbs' 150 Hz .. 20 kHz (any thread). */
const ToneMapping& reverbTone();
/** 20 Hz .. 20 kHz (any thread). */
const ToneMapping& distortionTone();

//==============================================================================
using ValueToText = std::function<juce::String (float, int)>;

/** The name at index (int) v of its own copy of the list; empty outside the list (any thread). */
ValueToText choiceText (const juce::StringArray& names);
/** The value rounded to a whole number (any thread). */
ValueToText wholeNumberText();
/** "OFF": the text of a value that switches its part of an effect off; the editor's
    read-outs recognise a parameter by it (any thread). */
juce::String offText();
/** "OFF" when the value is exactly the range's start, otherwise two decimals (any thread). */
ValueToText offOrTwoDecimalsText (float rangeStart);
/** The value as printf's "%g" writes it: six significant digits, no trailing zeros (any thread). */
juce::String shortNumber (float v);

//==============================================================================
/** 10^(dB / 20); -100 dB or less (and NaN) is silence (any thread). */
float decibelsToGain (float dB) noexcept;

/** A value from a setter when it is finite, otherwise the fallback; setters take values
    from hosts and preset files (any thread). */
inline float finiteOr (float v, float fallback) noexcept { return std::isfinite (v) ? v : fallback; }

/** The host's transport has just started: from here on an effect that follows the host
    position renders from that position alone (audio thread). */
inline bool transportStarted (const HostInfo* info) noexcept { return info != nullptr && info->isPlaying && info->playingChanged; }

//==============================================================================
/** The basic tempo-synced LFO rate: with sync on and host info present the rate
    comes from the tempo and the note length and the phase from the host position;
    otherwise the free rate runs and the phase is kept. A tempo that is zero, negative
    or not finite is never used: the last good one stays (audio thread, or the
    preparing thread while not processing). */
struct TempoSync
{
    bool sync = false;
    float freeRate = 1.0f;    // Hz
    float beats = 1.0f;       // synced note length in quarter notes
    const HostInfo* host = nullptr;

    double rate = 1.0;        // Hz
    double phase = 0.0;       // 0..1
    double increment = 0.0;   // cycles per sample

    /** Recomputes rate, increment and, when synced, the phase. */
    void update (double sampleRate) noexcept;
    /** The host tempo if it is usable, else the last usable one; 0 when there never was one. */
    double tempo() noexcept;
    /** The host's transport has just started and the last update aligned the phase to its
        position. What an effect smooths after the LFO starts from that phase too, so that
        a render from a position sounds the same whatever ran before it. */
    bool startsAtHostPosition() const noexcept;

private:
    double goodBpm = 0.0;
    bool aligned = false;
};

//==============================================================================
// The one guard of every effect's free-rate and synced-length setters. Their values come
// from hosts, preset files and the global amount; a value that is not finite, or a note
// length that is not positive, would stop or run away the LFO, so it is refused and the
// last good rate runs on.

/** A free rate (Hz), a free time (seconds) or a note-value index a rate setter may take:
    finite (any thread). */
inline bool isRateSetting (float v) noexcept { return std::isfinite (v); }
/** A synced note length (beats) a setter may take: finite and positive (any thread). */
inline bool isNoteLength (float beats) noexcept { return std::isfinite (beats) && beats > 0.0f; }

/** Stores a free rate that passes the guard, held by the effect's `hold` (its range, its
    "OFF"); true when the stored rate changed (any thread). */
template <typename Hold>
bool storeFreeRate (float& stored, float hz, Hold&& hold) noexcept
{
    if (! isRateSetting (hz))
        return false;

    const auto r = (float) hold (hz);
    if (r == stored)
        return false;

    stored = r;
    return true;
}

/** Stores a note length that passes the guard; true when the stored length changed (any thread). */
inline bool storeNoteLength (float& stored, float beats) noexcept
{
    if (! isNoteLength (beats) || beats == stored)
        return false;

    stored = beats;
    return true;
}

/** A host tempo an effect may use: positive and finite (any thread). */
inline bool isUsableTempo (double bpm) noexcept { return std::isfinite (bpm) && bpm > 0.0; }

/** bpm / (beats x 60), or 0 when either is not positive and finite (any thread). */
double syncedRate (double bpm, double beats) noexcept;
/** The fractional part of ppq / beats, in 0..1; 0 for a bad length or position (any thread). */
double syncedPhase (double ppq, double beats) noexcept;

} // namespace EffectHelpers
