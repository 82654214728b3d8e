/*
 * Pins the effect helpers to exact figures: ramp lengths, note divisions, tone cutoffs, display
 * texts, gains and tempo sync. Most tests are independent checks or loops over a local table of
 * cases, with NaN and out-of-range input beside the normal values. The tempo test differs: it
 * carries one TempoSync through all its steps, so their order matters.
 */
#include "Source/main/EffectHelpers.h"
#include "kelo/dsp/RampSteps.h"
#include <gtest/gtest.h>

namespace effect_helpers_test
{

using namespace EffectHelpers;

TEST (EffectHelpers, RampStepsFromFloatSeconds)
{
    struct Case { double rate; int steps15, steps8; };
    for (const auto& c : { Case { 44100, 661, 352 }, Case { 48000, 719, 384 }, Case { 88200, 1322, 705 },
                           Case { 96000, 1439, 768 }, Case { 192000, 2879, 1536 } })
    {
        EXPECT_EQ (kelo::rampSteps (c.rate, 0.015f), c.steps15) << c.rate;
        EXPECT_EQ (kelo::rampSteps (c.rate, 0.008f), c.steps8) << c.rate;
    }
}

TEST (EffectHelpers, DivisionListsNamesAndBeats)
{
    // Beats are quarter notes: "4" is four whole notes, 16 beats, and "1/64" is 4 / 64 = 0.0625.
    struct Case { const NoteDivisions& list; int count; const char* first; double firstBeats; const char* last; double lastBeats; };
    const Case cases[] = {
        { RateDivisions(), 13, "4", 16.0, "1/64", 0.0625 },
        { DelayDivisions(), 13, "1/64", 0.0625, "4", 16.0 },
        { ShortDivisions(), 9, "1/64", 0.0625, "1/4", 1.0 },
        { PumpDivisions(), 10, "1", 4.0, "1/32", 0.125 },
        { LoopDivisions(), 5, "1/64", 0.0625, "1/4", 1.0 },
    };
    for (const auto& c : cases)
    {
        // The sizes are asserted first, because front() and back() on an empty list would be
        // undefined.
        ASSERT_EQ (c.list.size(), c.count) << c.first;
        ASSERT_EQ (c.list.names.size(), c.count) << c.first;
        EXPECT_EQ (c.list.names[0], c.first);
        EXPECT_EQ (c.list.beats.front(), c.firstBeats);
        EXPECT_EQ (c.list.names[c.count - 1], c.last);
        EXPECT_EQ (c.list.beats.back(), c.lastBeats);
    }

    EXPECT_EQ (RateDivisions().names[8], "1/8T");
    // A triplet lasts two thirds of its plain note: 0.5 * 2 / 3 = 1/3 of a beat for an eighth.
    EXPECT_EQ (RateDivisions().beats[8], 1.0 / 3.0);
    EXPECT_EQ (PumpDivisions().beats[8], 1.0 / 6.0);

    // A knob between whole numbers truncates; NaN and values outside hold inside the list.
    EXPECT_EQ (RateDivisions().beatsAt (4.99f), 1.0);
    // NaN lands on the first entry, as a negative value does, while a huge one takes the last,
    // index 12.
    EXPECT_EQ (RateDivisions().beatsAt (std::numeric_limits<float>::quiet_NaN()), 16.0);
    EXPECT_EQ (RateDivisions().beatsAt (-3.0f), 16.0);
    EXPECT_EQ (RateDivisions().beatsAt (1.0e9f), 0.0625);
}

TEST (EffectHelpers, ToneEndpoints)
{
    // Each mapping has three anchors, at -100, 0 and 100. The distortion's move one filter per
    // side: the low-pass falls to 20 Hz on the left, the high-pass rises to 20 kHz on the right.
    struct Case { const ToneMapping& m; float tone; float lowPass, highPass; };
    const Case cases[] = {
        { delayTone(), -100.0f, 375.0f, 125.0f }, { delayTone(), 0.0f, 10000.0f, 250.0f }, { delayTone(), 100.0f, 22000.0f, 6000.0f },
        { reverbTone(), -100.0f, 500.0f, 150.0f }, { reverbTone(), 0.0f, 12500.0f, 300.0f }, { reverbTone(), 100.0f, 20000.0f, 3000.0f },
        { distortionTone(), -100.0f, 20.0f, 20.0f }, { distortionTone(), 0.0f, 20000.0f, 20.0f }, { distortionTone(), 100.0f, 20000.0f, 20000.0f },
        // Held at the ends; NaN is the centre.
        { delayTone(), 1000.0f, 22000.0f, 6000.0f }, { delayTone(), std::numeric_limits<float>::quiet_NaN(), 10000.0f, 250.0f },
    };
    for (const auto& c : cases)
    {
        const auto cut = toneCutoffs (c.m, c.tone);
        EXPECT_NEAR (cut.lowPass, c.lowPass, 0.01f) << c.tone;
        EXPECT_NEAR (cut.highPass, c.highPass, 0.01f) << c.tone;
    }

    // Skewed like a NormalisableRange: a quarter turn left of centre on the delay.
    const juce::NormalisableRange<float> range { 375.0f, 10000.0f, 0.0f, 0.25f };
    // -50 is halfway from -100 to 0, so the position is 0.5. A skew of 0.25 raises it to the
    // fourth power: 375 + 9625 * 0.0625 = 976.5625 Hz.
    EXPECT_FLOAT_EQ (toneCutoffs (delayTone(), -50.0f).lowPass, range.convertFrom0to1 (0.5f));
}

TEST (EffectHelpers, Texts)
{
    const auto choice = choiceText (lfoShapeNames());
    EXPECT_EQ (choice (2.7f, 10), "SAW");
    EXPECT_EQ (choice (4.0f, 10), "");
    // Outside the list the text is empty, not held at an end as beatsAt does. Plain truncation
    // would turn -0.5 into index 0, so the sign has to count before the cast.
    EXPECT_EQ (choice (-0.5f, 10), "");
    EXPECT_EQ (choice (std::numeric_limits<float>::quiet_NaN(), 10), "");
    EXPECT_EQ (choiceText (filterTypeNames()) (3.0f, 10), "Notch");

    // Rounds to the nearest whole number, where a choice truncates.
    EXPECT_EQ (wholeNumberText() (41.6f, 10), "42");
    EXPECT_EQ (offOrTwoDecimalsText (0.0f) (0.0f, 10), "OFF");
    EXPECT_EQ (offOrTwoDecimalsText (0.0f) (1.5f, 10), "1.50");
    EXPECT_EQ (shortNumber (0.5f), "0.5");
    EXPECT_EQ (shortNumber (100.0f), "100");
    EXPECT_EQ (shortNumber (1.0f / 3.0f), "0.333333");
}

TEST (EffectHelpers, Decibels)
{
    EXPECT_FLOAT_EQ (decibelsToGain (0.0f), 1.0f);
    EXPECT_NEAR (decibelsToGain (-6.0f), 0.501187f, 1e-6f);
    // -100 dB gives exact zero, not the 0.00001 of the formula, and NaN counts as silence too.
    EXPECT_EQ (decibelsToGain (-100.0f), 0.0f);
    EXPECT_EQ (decibelsToGain (std::numeric_limits<float>::quiet_NaN()), 0.0f);
}

TEST (EffectHelpers, TempoSyncAt120Bpm)
{
    HostInfo host;
    host.bpm = 120.0;
    host.ppq = 10.25;

    TempoSync s;
    s.freeRate = 3.0f;
    s.beats = 1.0f;
    s.sync = true;
    // Differs from the 0.25 that the host position gives, so a phase that follows the host shows
    // up below.
    s.phase = 0.6;

    // No host info yet: the free rate runs and the phase stays.
    s.update (48000.0);
    EXPECT_EQ (s.rate, 3.0);
    EXPECT_EQ (s.phase, 0.6);

    s.host = &host;
    s.update (48000.0);
    // 120 bpm is 2 beats a second, and one cycle lasts one beat, so the rate is 2 Hz. The phase is
    // the fraction of 10.25 beats, 0.25.
    EXPECT_DOUBLE_EQ (s.rate, 2.0);
    EXPECT_DOUBLE_EQ (s.increment, 2.0 / 48000.0);
    EXPECT_DOUBLE_EQ (s.phase, 0.25);

    // A bad tempo keeps the last good one.
    for (double bad : { 0.0, -120.0, std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN() })
    {
        // No good tempo comes between the bad ones, so the rate of 2 has to last through all four
        // updates.
        host.bpm = bad;
        s.update (48000.0);
        EXPECT_DOUBLE_EQ (s.rate, 2.0) << bad;
    }

    // The host is still attached and its tempo is now NaN, yet with sync off the free rate
    // applies.
    s.sync = false;
    s.update (48000.0);
    EXPECT_EQ (s.rate, 3.0);
    EXPECT_DOUBLE_EQ (s.increment, 3.0 / 48000.0);
}

} // namespace effect_helpers_test
