/*
 * Turns raw setter values into note lengths, cutoffs, texts, gains and LFO rates. Indices are held
 * inside their list, and a NaN becomes the first entry, the tone centre or silence. The note lists
 * and tone mappings are built on first use and then shared by reference. For synced LFOs, update()
 * asks tempo() for a usable tempo, derives rate and phase from it, and records whether
 * startsAtHostPosition() may answer true.
 */
#include "EffectHelpers.h"
#include "kelo/dsp/PhaseAndTempo.h"
#include <cstdio>

namespace EffectHelpers
{

namespace
{
constexpr double third = 1.0 / 3.0, sixth = 1.0 / 6.0;

NoteDivisions makeDivisions (std::initializer_list<std::pair<const char*, double>> entries)
{
    NoteDivisions d;
    for (const auto& [name, beats] : entries)
    {
        d.names.add (name);
        d.beats.push_back (beats);
    }
    return d;
}
} // namespace

double NoteDivisions::beatsAt (float v) const noexcept
{
    // An empty list must be caught before indexing, since choiceIndex() gives 0 even for a count
    // of 0.
    return beats.empty() ? 0.0 : beats[(size_t) choiceIndex (v, size())];
}

int choiceIndex (float v, int count) noexcept
{
    // The negated test also catches NaN, and the upper test runs before the cast, because casting
    // NaN or a float too large for int is undefined. With count 13, 3.7 gives 3 and 40 gives 12.
    if (count <= 0 || ! (v > 0.0f))
        return 0;
    return v >= (float) count ? count - 1 : (int) v;
}

const NoteDivisions& RateDivisions()
{
    // Setters receive an index, so reordering the entries changes the length a given value
    // selects: 2 is 4 beats here but 1 beat in PumpDivisions().
    static const auto d = makeDivisions ({ { "4", 16.0 }, { "2", 8.0 }, { "1", 4.0 }, { "1/2", 2.0 }, { "1/4", 1.0 },
                                           { "1/8D", 0.75 }, { "1/8", 0.5 }, { "1/16D", 0.375 }, { "1/8T", third },
                                           { "1/16", 0.25 }, { "1/16T", sixth }, { "1/32", 0.125 }, { "1/64", 0.0625 } });
    return d;
}

const NoteDivisions& DelayDivisions()
{
    static const auto d = makeDivisions ({ { "1/64", 0.0625 }, { "1/32", 0.125 }, { "1/16T", sixth }, { "1/16", 0.25 },
                                           { "1/8T", third }, { "1/16D", 0.375 }, { "1/8", 0.5 }, { "1/8D", 0.75 },
                                           { "1/4", 1.0 }, { "1/2", 2.0 }, { "1", 4.0 }, { "2", 8.0 }, { "4", 16.0 } });
    return d;
}

const NoteDivisions& ShortDivisions()
{
    static const auto d = makeDivisions ({ { "1/64", 0.0625 }, { "1/32", 0.125 }, { "1/16T", sixth }, { "1/16", 0.25 },
                                           { "1/8T", third }, { "1/16D", 0.375 }, { "1/8", 0.5 }, { "1/8D", 0.75 },
                                           { "1/4", 1.0 } });
    return d;
}

const NoteDivisions& PumpDivisions()
{
    static const auto d = makeDivisions ({ { "1", 4.0 }, { "1/2", 2.0 }, { "1/4", 1.0 }, { "1/8D", 0.75 }, { "1/8", 0.5 },
                                           { "1/16D", 0.375 }, { "1/8T", third }, { "1/16", 0.25 }, { "1/16T", sixth },
                                           { "1/32", 0.125 } });
    return d;
}

const NoteDivisions& LoopDivisions()
{
    static const auto d = makeDivisions ({ { "1/64", 0.0625 }, { "1/32", 0.125 }, { "1/16", 0.25 }, { "1/8", 0.5 }, { "1/4", 1.0 } });
    return d;
}

juce::StringArray lfoShapeNames()   { return { "SIN", "TRI", "SAW", "SQR" }; }
juce::StringArray filterTypeNames() { return { "Lo-Pass", "Hi-Pass", "Bandpass", "Notch" }; }

//==============================================================================
float ToneMapping::Span::at (float proportion) const noexcept
{
    // As juce::NormalisableRange::convertFrom0to1 for a range that is not symmetric.
    proportion = juce::jlimit (0.0f, 1.0f, proportion);
    // Skew bends the proportion p to p^(1/skew): with 0.25, halfway becomes 0.0625, so a span of
    // 375..10000 gives about 977. Zero skips the logarithm and yields start.
    if (skew != 1.0f && proportion > 0.0f)
        proportion = std::exp (std::log (proportion) / skew);
    return start + (end - start) * proportion;
}

ToneCutoffs toneCutoffs (const ToneMapping& m, float tone) noexcept
{
    // A tone that is not finite counts as 0, the centre, and not as an end. Tone 50 gives t =
    // 0.75, halfway along the upper spans: with delayTone() a low-pass of 16000 and a high-pass of
    // about 609.
    const auto t = (juce::jlimit (-100.0f, 100.0f, finiteOr (tone, 0.0f)) + 100.0f) / 200.0f;
    if (t <= 0.5f)
        return { m.lowPassLower.at (2.0f * t), m.highPassLower.at (2.0f * t) };
    return { m.lowPassUpper.at (2.0f * (t - 0.5f)), m.highPassUpper.at (2.0f * (t - 0.5f)) };
}

const ToneMapping& delayTone()
{
    // Each lower span ends where its upper span starts (10000 and 250), so neither cutoff jumps as
    // the knob crosses the centre.
    static const ToneMapping m { { 375.0f, 10000.0f, 0.25f }, { 10000.0f, 22000.0f, 1.0f },
                                 { 125.0f, 250.0f, 1.0f }, { 250.0f, 6000.0f, 0.25f } };
    return m;
}

const ToneMapping& reverbTone()
{
    static const ToneMapping m { { 500.0f, 12500.0f, 0.25f }, { 12500.0f, 20000.0f, 1.0f },
                                 { 150.0f, 300.0f, 1.0f }, { 300.0f, 3000.0f, 0.25f } };
    return m;
}

const ToneMapping& distortionTone()
{
    static const ToneMapping m { { 20.0f, 20000.0f, 0.25f }, { 20000.0f, 20000.0f, 1.0f },
                                 { 20.0f, 20.0f, 1.0f }, { 20.0f, 20000.0f, 0.25f } };
    return m;
}

//==============================================================================
ValueToText choiceText (const juce::StringArray& names)
{
    return [names] (float v, int) -> juce::String
    {
        if (! (v >= 0.0f) || v >= (float) names.size())
            return {};
        return names[(int) v];
    };
}

ValueToText wholeNumberText()
{
    return [] (float v, int) { return std::isfinite (v) ? juce::String (juce::roundToInt (v)) : juce::String(); };
}

juce::String offText()
{
    return "OFF";
}

ValueToText offOrTwoDecimalsText (float rangeStart)
{
    return [rangeStart] (float v, int) { return v == rangeStart ? offText() : juce::String (v, 2); };
}

juce::String shortNumber (float v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%g", (double) v);
    return text;
}

//==============================================================================
float decibelsToGain (float dB) noexcept
{
    return dB > -100.0f ? std::pow (10.0f, dB * 0.05f) : 0.0f;
}

double syncedRate (double bpm, double beats) noexcept
{
    return kelo::beatsToHz (beats, bpm);
}

double syncedPhase (double ppq, double beats) noexcept
{
    if (! (beats > 0.0) || ! std::isfinite (ppq))
        return 0.0;
    double fraction = 0.0;
    kelo::wrapPhase (ppq / beats, fraction);
    // A very short length can overflow the quotient to infinity, so the result is checked again. A
    // position of 5 with a length of 4 gives 1.25 cycles and phase 0.25.
    return std::isfinite (fraction) && fraction < 1.0 ? fraction : 0.0;
}

double TempoSync::tempo() noexcept
{
    if (host != nullptr && isUsableTempo (host->bpm))
        goodBpm = host->bpm;
    return goodBpm;
}

bool TempoSync::startsAtHostPosition() const noexcept
{
    return aligned && transportStarted (host);
}

void TempoSync::update (double sampleRate) noexcept
{
    const auto perSample = [sampleRate] (double hz) { return sampleRate > 0.0 ? hz / sampleRate : 0.0; };

    // Cleared first, so that falling back to the free rate cannot leave startsAtHostPosition()
    // relying on an earlier alignment.
    aligned = false;
    if (sync && host != nullptr)
    {
        // With no usable tempo yet, or a bad length, hz is 0 and the free rate below takes over.
        // At 120 bpm and 1 beat it is 2 Hz.
        if (const auto hz = syncedRate (tempo(), beats); hz > 0.0)
        {
            rate = hz;
            increment = perSample (hz);
            phase = syncedPhase (host->position(), beats);
            aligned = true;
            return;
        }
    }

    rate = freeRate;
    increment = perSample (freeRate);
}

} // namespace EffectHelpers
