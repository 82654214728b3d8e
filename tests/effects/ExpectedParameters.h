#pragma once

// An effect's parameter entries as the host sees them, written down as data.

#include "EffectHarness.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>

namespace expected_parameters
{

struct Parameter
{
    const char* id;
    const char* name;
    const char* label;
    float start, end, interval, skew, defaultValue;
    bool knob;
};

/** The entries in their order, knobs first, each field as listed. */
inline void expectEntries (const EffectHarness& h, const std::vector<Parameter>& expected)
{
    const auto entries = h.entries();
    ASSERT_EQ (entries.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        const auto& info = *entries[i];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (info.id, e.id);
        EXPECT_EQ (info.name, e.name);
        EXPECT_EQ (info.label, e.label);
        EXPECT_EQ (info.range.start, e.start);
        EXPECT_EQ (info.range.end, e.end);
        EXPECT_EQ (info.range.interval, e.interval);
        EXPECT_FLOAT_EQ (info.range.skew, e.skew);
        EXPECT_FLOAT_EQ (info.defaultValue, e.defaultValue);
        EXPECT_EQ (h.isKnob (info.id), e.knob);
    }
}

struct Text
{
    const char* id;
    float value;
    const char* text;
};

/** Texts of entries that have a value-to-text function of their own. */
inline void expectTexts (const EffectHarness& h, const std::vector<Text>& expected)
{
    for (const auto& t : expected)
    {
        const auto* info = h.find (t.id);
        ASSERT_NE (info, nullptr) << t.id;
        ASSERT_TRUE (info->valueToText != nullptr) << t.id;
        EXPECT_EQ (info->valueToText (t.value, 10), t.text) << t.id << " at " << t.value;
    }
}

/** Ids whose text is the framework's default (no function of their own). */
inline void expectDefaultTexts (const EffectHarness& h, std::initializer_list<const char*> ids)
{
    for (const auto* id : ids)
    {
        const auto* info = h.find (id);
        ASSERT_NE (info, nullptr) << id;
        EXPECT_TRUE (info->valueToText == nullptr) << id;
    }
}

/** Stereo buffer of one signal on both channels. */
inline juce::AudioBuffer<float> stereo (const std::vector<float>& x)
{
    juce::AudioBuffer<float> b (2, (int) x.size());
    for (int c = 0; c < 2; ++c)
        b.copyFrom (c, 0, x.data(), (int) x.size());
    return b;
}

/** Gain in dB of a sine through the effect from a reset, measured over the second half. */
inline double gainDbThrough (EffectHarness& h, double frequency, int length)
{
    h.effect().reset();
    const auto in = fixtures::sine (frequency, h.sampleRate, length, 0.25f);
    auto buffer = stereo (in);
    h.processInBlocks (buffer, 512);
    return fixtures::gainDbAt (in, { buffer.getReadPointer (1), buffer.getReadPointer (1) + length }, frequency, h.sampleRate, length / 2);
}

/** After loud input, silence: the last `tail` samples are exactly 0 and nothing was denormal. */
inline void expectDecayToSilence (EffectHarness& h, int silentSamples, int tail)
{
    auto loud = stereo (fixtures::noise (h.blockSize * 20, 7, 0.9f));
    h.processInBlocks (loud, h.blockSize);

    juce::AudioBuffer<float> silence (2, silentSamples);
    silence.clear();
    h.processInBlocks (silence, h.blockSize);

    EXPECT_FALSE (fixtures::hasDenormals (silence));
    for (int c = 0; c < 2; ++c)
        for (int i = silentSamples - tail; i < silentSamples; ++i)
            ASSERT_EQ (silence.getSample (c, i), 0.0f) << "channel " << c << ", sample " << i;
}

} // namespace expected_parameters
