#pragma once

#include "EffectHarness.h"
#include <gtest/gtest.h>

/** One parameter entry as a host sees it; texts are (value, expected text) pairs
    checked only where the entry has its own value-to-text function. */
struct ParameterRow
{
    const char* id;
    const char* name;
    const char* label;
    float start, end, interval, skew, defaultValue;
    bool knob;
    std::vector<std::pair<float, const char*>> texts = {};
};

/** Checks an effect's entries, in order, against a table. */
inline void expectInventory (EffectHarness& h, const std::vector<ParameterRow>& rows)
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
        EXPECT_EQ (e.label, row.label);
        EXPECT_FLOAT_EQ (e.range.start, row.start);
        EXPECT_FLOAT_EQ (e.range.end, row.end);
        EXPECT_FLOAT_EQ (e.range.interval, row.interval);
        EXPECT_FLOAT_EQ (e.range.skew, row.skew);
        EXPECT_FLOAT_EQ (e.defaultValue, row.defaultValue);
        EXPECT_EQ (h.isKnob (row.id), row.knob);
        EXPECT_EQ ((bool) e.valueToText, ! row.texts.empty());
        for (const auto& [value, text] : row.texts)
            if (e.valueToText)
                EXPECT_EQ (e.valueToText (value, 10), juce::String (text)) << value;
    }
}
