#pragma once

// What the effect tests share: a parameter table checked against what the host
// sees, and small signal helpers over stereo buffers.
#include "EffectHarness.h"
#include <gtest/gtest.h>
#include <initializer_list>

namespace inventory
{

struct Row
{
    const char* id;
    const char* name;
    const char* unit;
    float start, end, interval, skew, defaultValue;
    bool knob;
};

/** The effect's entries, in order, are exactly these. */
inline void expectEntries (const EffectHarness& h, std::initializer_list<Row> rows)
{
    const auto entries = h.entries();
    ASSERT_EQ (entries.size(), rows.size());

    size_t i = 0;
    for (const auto& row : rows)
    {
        const auto& e = *entries[i++];
        SCOPED_TRACE (row.id);
        EXPECT_EQ (e.id, row.id);
        EXPECT_EQ (e.name, row.name);
        EXPECT_EQ (e.label, row.unit);
        EXPECT_EQ (e.range.start, row.start);
        EXPECT_EQ (e.range.end, row.end);
        EXPECT_EQ (e.range.interval, row.interval);
        EXPECT_FLOAT_EQ (e.range.skew, row.skew);
        EXPECT_EQ (e.defaultValue, row.defaultValue);
        EXPECT_EQ (h.isKnob (row.id), row.knob);
    }
}

struct TextCase { const char* id; float value; const char* text; };

/** Entries with a value-to-text function show these texts; the others have none. */
inline void expectTexts (const EffectHarness& h, std::initializer_list<TextCase> cases)
{
    for (const auto* e : h.entries())
    {
        bool listed = false;
        for (const auto& c : cases)
            if (e->id == c.id)
            {
                listed = true;
                ASSERT_TRUE (e->valueToText) << c.id;
                EXPECT_EQ (e->valueToText (c.value, 10), c.text) << c.id << " at " << c.value;
            }
        EXPECT_EQ ((bool) e->valueToText, listed) << e->id;
    }
}

/** A stereo buffer from two signals of the same length. */
inline juce::AudioBuffer<float> stereo (const std::vector<float>& left, const std::vector<float>& right)
{
    juce::AudioBuffer<float> b (2, (int) left.size());
    b.copyFrom (0, 0, left.data(), (int) left.size());
    b.copyFrom (1, 0, right.data(), (int) right.size());
    return b;
}

inline std::vector<float> channel (const juce::AudioBuffer<float>& b, int c, int start = 0)
{
    return { b.getReadPointer (c) + start, b.getReadPointer (c) + b.getNumSamples() };
}

/** Largest magnitude over [start, end) of both channels. */
inline float peak (const juce::AudioBuffer<float>& b, int start = 0, int end = -1)
{
    if (end < 0)
        end = b.getNumSamples();
    float p = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = start; i < end; ++i)
            p = std::max (p, std::abs (b.getSample (c, i)));
    return p;
}

/** After a burst of noise, silence in: the output reaches exact zero within the
    given number of seconds and never holds a denormal on the way. */
inline void expectDecaysToSilence (EffectHarness& h, double seconds)
{
    const auto rate = h.sampleRate;
    juce::Random random (7);
    juce::AudioBuffer<float> burst (2, (int) (rate * 0.2));
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < burst.getNumSamples(); ++i)
            burst.setSample (c, i, random.nextFloat() * 1.6f - 0.8f);
    h.processInBlocks (burst, h.blockSize);

    juce::AudioBuffer<float> quiet (2, (int) (rate * seconds));
    quiet.clear();
    h.processInBlocks (quiet, h.blockSize);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < quiet.getNumSamples(); ++i)
        {
            const auto x = quiet.getSample (c, i);
            ASSERT_TRUE (x == 0.0f || std::abs (x) >= std::numeric_limits<float>::min()) << "denormal at " << i;
        }

    juce::AudioBuffer<float> tail (2, h.blockSize);
    tail.clear();
    h.process (tail);
    EXPECT_EQ (peak (tail), 0.0f);
}

} // namespace inventory
