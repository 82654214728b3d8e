#pragma once

// An effect's parameter list written as data, checked against what the effect
// declares: the host shows these names, ranges and defaults.
#include "EffectHarness.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>
#include <vector>

namespace effecttests
{
struct ExpectedParameter
{
    const char* id;
    const char* name;
    const char* label;
    float start, end, interval, skew, defaultValue;
    bool knob;
};

/** Every entry in order, knobs first, and nothing else. */
inline void expectParameters (const EffectHarness& h, const std::vector<ExpectedParameter>& expected)
{
    const auto entries = h.entries();
    ASSERT_EQ (entries.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        const auto& e = expected[i];
        const auto& p = *entries[i];
        SCOPED_TRACE (e.id);
        EXPECT_EQ (p.id, e.id);
        EXPECT_EQ (p.name, e.name);
        EXPECT_EQ (p.label, e.label);
        EXPECT_FLOAT_EQ (p.range.start, e.start);
        EXPECT_FLOAT_EQ (p.range.end, e.end);
        EXPECT_FLOAT_EQ (p.range.interval, e.interval);
        EXPECT_FLOAT_EQ (p.range.skew, e.skew);
        EXPECT_FALSE (p.range.symmetricSkew);
        EXPECT_FLOAT_EQ (p.defaultValue, e.defaultValue);
        EXPECT_EQ (h.isKnob (e.id), e.knob);
    }
}

struct ExpectedText
{
    const char* id;
    float value;
    const char* text; // nullptr: the entry has no text function of its own
};

inline void expectTexts (const EffectHarness& h, const std::vector<ExpectedText>& expected)
{
    for (const auto& e : expected)
    {
        const auto* p = h.find (e.id);
        ASSERT_NE (p, nullptr) << e.id;
        if (e.text == nullptr)
            EXPECT_FALSE ((bool) p->valueToText) << e.id;
        else if (! p->valueToText)
            ADD_FAILURE() << e.id << " has no text function";
        else
            EXPECT_EQ (p->valueToText (e.value, 100), e.text) << e.id << " at " << e.value;
    }
}

/** A stereo buffer holding the same signal in both channels, or a second one on the right. */
inline juce::AudioBuffer<float> stereoOf (const std::vector<float>& left, const std::vector<float>& right = {})
{
    juce::AudioBuffer<float> b (2, (int) left.size());
    b.copyFrom (0, 0, left.data(), (int) left.size());
    const auto& r = right.empty() ? left : right;
    b.copyFrom (1, 0, r.data(), (int) r.size());
    return b;
}

inline std::vector<float> channel (const juce::AudioBuffer<float>& b, int c)
{
    return { b.getReadPointer (c), b.getReadPointer (c) + b.getNumSamples() };
}

/** Blocks with every knob sweeping its whole range make no heap call. */
inline void expectNoAllocationWhileProcessing (EffectHarness& h)
{
    for (const auto* info : h.entries())
        if (h.isKnob (info->id))
            h.setKnobRange (info->id, info->range.start, info->range.end);

    auto block = stereoOf (fixtures::noise (512, 1, 0.5f), fixtures::noise (512, 2, 0.5f));
    const testing_support::ScopedAllocationCounter counter;
    for (int i = 0; i <= 40; ++i)
    {
        h.setAmount ((float) i / 40.0f);
        h.process (block);
    }
    EXPECT_EQ (counter.count(), 0u);
}

/** The largest magnitude of the last n samples of every channel. */
inline float tailPeak (const juce::AudioBuffer<float>& b, int n)
{
    float peak = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = juce::jmax (0, b.getNumSamples() - n); i < b.getNumSamples(); ++i)
            peak = juce::jmax (peak, std::abs (b.getSample (c, i)));
    return peak;
}
} // namespace effecttests
