#pragma once

// An effect's parameter inventory as a table: what a host sees of each entry.
#include "EffectHarness.h"
#include <gtest/gtest.h>
#include <vector>

struct ParameterRow
{
    const char* id;
    const char* name;
    const char* unit;
    float start, end, interval, skew, defaultValue;
    bool knob;
    std::vector<std::pair<float, const char*>> texts; // value -> text; empty: no value-to-text
};

/** Every entry in order, each field as in the table. */
inline void expectParameters (const EffectHarness& h, const std::vector<ParameterRow>& rows)
{
    const auto entries = h.entries();
    ASSERT_EQ (entries.size(), rows.size());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto& e = *entries[i];
        SCOPED_TRACE (row.id);
        EXPECT_EQ (e.id, row.id);
        EXPECT_EQ (e.name, row.name);
        EXPECT_EQ (e.label, row.unit);
        EXPECT_EQ (e.range.start, row.start);
        EXPECT_EQ (e.range.end, row.end);
        EXPECT_EQ (e.range.interval, row.interval);
        EXPECT_FLOAT_EQ (e.range.skew, row.skew);
        EXPECT_FALSE (e.range.symmetricSkew);
        EXPECT_EQ (e.defaultValue, row.defaultValue);
        EXPECT_EQ (h.isKnob (row.id), row.knob);
        EXPECT_EQ ((bool) e.valueToText, ! row.texts.empty());
        for (const auto& [value, text] : row.texts)
            EXPECT_EQ (e.valueToText (value, 100), text) << value;
    }
}

/** Noise, then silence: the tail must reach exact silence and never pass through denormals. */
inline void expectDecayToSilence (EffectHarness& h, int noiseSamples, int silentSamples)
{
    juce::AudioBuffer<float> b (2, noiseSamples + silentSamples);
    b.clear();
    juce::Random random (7);
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < noiseSamples; ++i)
            b.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    h.processInBlocks (b, 512);

    for (int c = 0; c < 2; ++c)
    {
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const auto x = b.getSample (c, i);
            ASSERT_TRUE (x == 0.0f || std::abs (x) >= std::numeric_limits<float>::min()) << "denormal at " << i;
        }
        EXPECT_EQ (b.getSample (c, b.getNumSamples() - 1), 0.0f);
        EXPECT_EQ (b.getMagnitude (c, b.getNumSamples() - 512, 512), 0.0f);
    }
}

/** Index of the largest magnitude from sample `from` on: where an echo sits. */
inline int loudest (const juce::AudioBuffer<float>& b, int channel, int from)
{
    int at = from;
    for (int i = from; i < b.getNumSamples(); ++i)
        if (std::abs (b.getSample (channel, i)) > std::abs (b.getSample (channel, at)))
            at = i;
    return at;
}
