#pragma once

// An effect's parameter list written out as data: what a host and saved presets
// see, so any change to an id, name, range, default or text shows up here.
#include "EffectHarness.h"
#include <gtest/gtest.h>

namespace inventory
{
struct Text { float value; const char* text; };

struct Expected
{
    const char* id;
    const char* name;
    const char* label;
    float start, end, interval, skew, defaultValue;
    bool knob;
    std::vector<Text> texts; // checked only for entries with their own value-to-text
};

/** Every entry in order, knobs first, and nothing more. */
inline void check (EffectHarness& h, const std::vector<Expected>& expected)
{
    const auto entries = h.entries();
    ASSERT_EQ (entries.size(), expected.size());

    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        const auto& info = *entries[i];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (info.id, juce::String (e.id));
        EXPECT_EQ (info.name, juce::String (e.name));
        EXPECT_EQ (info.label, juce::String (e.label));
        EXPECT_FLOAT_EQ (info.range.start, e.start);
        EXPECT_FLOAT_EQ (info.range.end, e.end);
        EXPECT_FLOAT_EQ (info.range.interval, e.interval);
        EXPECT_FLOAT_EQ (info.range.skew, e.skew);
        EXPECT_FALSE (info.range.symmetricSkew);
        EXPECT_FLOAT_EQ (info.defaultValue, e.defaultValue);
        EXPECT_EQ (h.isKnob (e.id), e.knob);
        EXPECT_EQ (info.valueToText != nullptr, ! e.texts.empty());

        for (const auto& t : e.texts)
        {
            if (info.valueToText)
                EXPECT_EQ (info.valueToText (t.value, 100), juce::String (t.text)) << "at " << t.value;
        }
    }
}

/** The peak of every channel from sample start on. */
inline float peakFrom (const juce::AudioBuffer<float>& b, int start)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        peak = std::max (peak, b.getMagnitude (c, start, b.getNumSamples() - start));
    return peak;
}

/** Fails on any sample that is NaN, inf or denormal. */
inline void expectCleanSamples (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = 0; i < b.getNumSamples(); ++i)
        {
            const auto x = b.getSample (c, i);
            ASSERT_TRUE (std::isfinite (x) && (x == 0.0f || std::abs (x) >= std::numeric_limits<float>::min()))
                << "sample " << i << " of channel " << c << " is " << x;
        }
}

/** A stereo buffer of a constant. */
inline juce::AudioBuffer<float> constant (int numSamples, float value)
{
    juce::AudioBuffer<float> b (2, numSamples);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, numSamples);
    return b;
}
} // namespace inventory
