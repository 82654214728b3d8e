#pragma once

#include "EffectHarness.h"
#include <gtest/gtest.h>

/** One parameter as a host sees it: the entry's fields, whether it follows the
    amount, and a few values with the texts they must show (none: no text function). */
struct ParameterRow
{
    const char* id;
    const char* name;
    const char* label;
    float start, end, interval, skew, defaultValue;
    bool knob;
    std::vector<std::pair<float, const char*>> texts {};
};

/** Checks the effect's entries against the table, in order (knobs first). */
inline void expectInventory (const EffectHarness& h, const std::vector<ParameterRow>& rows)
{
    const auto entries = h.entries();
    ASSERT_EQ (entries.size(), rows.size());

    for (size_t i = 0; i < rows.size(); ++i)
    {
        const auto& row = rows[i];
        const auto& info = *entries[i];
        SCOPED_TRACE (row.id);
        EXPECT_EQ (info.id, juce::String (row.id));
        EXPECT_EQ (info.name, juce::String (row.name));
        EXPECT_EQ (info.label, juce::String (row.label));
        EXPECT_FLOAT_EQ (info.range.start, row.start);
        EXPECT_FLOAT_EQ (info.range.end, row.end);
        EXPECT_FLOAT_EQ (info.range.interval, row.interval);
        EXPECT_FLOAT_EQ (info.range.skew, row.skew);
        EXPECT_FALSE (info.range.symmetricSkew);
        EXPECT_FLOAT_EQ (info.defaultValue, row.defaultValue);
        EXPECT_EQ (h.isKnob (row.id), row.knob);
        EXPECT_EQ ((bool) info.valueToText, ! row.texts.empty());
        for (auto [value, text] : row.texts)
            if (info.valueToText)
                EXPECT_EQ (info.valueToText (value, 16), juce::String (text)) << value;
    }
}

/** Both channels of a buffer filled with the same signal. */
inline juce::AudioBuffer<float> twoChannels (const std::vector<float>& x)
{
    juce::AudioBuffer<float> b (2, (int) x.size());
    for (int c = 0; c < 2; ++c)
        b.copyFrom (c, 0, x.data(), (int) x.size());
    return b;
}

/** One channel of a buffer as a vector. */
inline std::vector<float> channel (const juce::AudioBuffer<float>& b, int c = 0)
{
    return { b.getReadPointer (c), b.getReadPointer (c) + b.getNumSamples() };
}
