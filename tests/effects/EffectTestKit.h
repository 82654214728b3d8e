#pragma once

// What the effect tests share: an effect's parameter list written out as data and
// checked against what a host and saved presets see, and the signal checks every
// effect owes (clean samples, decay to exact silence, no heap call while processing).
#include "EffectHarness.h"
#include "support/AllocationCounter.h"
#include "support/SignalFixtures.h"
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace effect_test
{

//==============================================================================
/** A value and the text its entry must show for it. */
struct Text
{
    float value;
    const char* text;
};

/** One entry as a host sees it. `texts` is empty exactly when the entry has no
    value-to-text function of its own (the framework's default text). */
struct Parameter
{
    const char* id;
    const char* name;
    const char* label;
    float start, end, interval, skew, defaultValue;
    bool knob;
    std::vector<Text> texts {};
};

/** Every entry in order, knobs first, each field exactly as in the table, and nothing more. */
inline void expectParameters (const EffectHarness& h, const std::vector<Parameter>& table)
{
    // The shortest text budget a host has been seen to ask for.
    constexpr int textLength = 10;

    const auto entries = h.entries();
    ASSERT_EQ (entries.size(), table.size());

    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        const auto& info = *entries[i];
        SCOPED_TRACE (row.id);
        EXPECT_EQ (info.id, juce::String (row.id));
        EXPECT_EQ (info.name, juce::String (row.name));
        EXPECT_EQ (info.label, juce::String (row.label));
        EXPECT_EQ (info.range.start, row.start);
        EXPECT_EQ (info.range.end, row.end);
        EXPECT_EQ (info.range.interval, row.interval);
        EXPECT_FLOAT_EQ (info.range.skew, row.skew);
        EXPECT_FALSE (info.range.symmetricSkew);
        EXPECT_EQ (info.defaultValue, row.defaultValue);
        EXPECT_EQ (h.isKnob (info.id), row.knob);
        EXPECT_EQ (info.valueToText != nullptr, ! row.texts.empty());

        if (info.valueToText)
        {
            for (const auto& t : row.texts)
                EXPECT_EQ (info.valueToText (t.value, textLength), juce::String (t.text)) << "at " << t.value;
        }
    }
}

//==============================================================================
/** A stereo buffer of one signal on both channels, or of a second one on the right. */
inline juce::AudioBuffer<float> stereo (const std::vector<float>& left, const std::vector<float>& right = {})
{
    const auto& r = right.empty() ? left : right;
    jassert (r.size() == left.size());
    juce::AudioBuffer<float> b (2, (int) left.size());
    b.copyFrom (0, 0, left.data(), (int) left.size());
    b.copyFrom (1, 0, r.data(), (int) r.size());
    return b;
}

/** Stereo noise: the seed's noise on the left, the next seed's on the right. */
inline juce::AudioBuffer<float> stereoNoise (int numSamples, juce::int64 seed, float amplitude = 1.0f)
{
    return stereo (fixtures::noise (numSamples, seed, amplitude), fixtures::noise (numSamples, seed + 1, amplitude));
}

/** A stereo buffer of a constant. */
inline juce::AudioBuffer<float> constant (int numSamples, float value)
{
    juce::AudioBuffer<float> b (2, numSamples);
    for (int c = 0; c < 2; ++c)
        juce::FloatVectorOperations::fill (b.getWritePointer (c), value, numSamples);
    return b;
}

/** One channel of a buffer as a vector, from sample start on. */
inline std::vector<float> channel (const juce::AudioBuffer<float>& b, int c = 0, int start = 0)
{
    return { b.getReadPointer (c) + start, b.getReadPointer (c) + b.getNumSamples() };
}

/** The largest magnitude over [start, end) of every channel; end -1: to the last sample. */
inline float peak (const juce::AudioBuffer<float>& b, int start = 0, int end = -1)
{
    if (end < 0)
        end = b.getNumSamples();
    float p = 0.0f;
    for (int c = 0; c < b.getNumChannels(); ++c)
        p = std::max (p, b.getMagnitude (c, start, end - start));
    return p;
}

/** Index of the largest magnitude of a channel from sample `from` on: where an echo sits. */
inline int loudest (const juce::AudioBuffer<float>& b, int c, int from)
{
    return from + fixtures::peakIndex (channel (b, c, from));
}

//==============================================================================
/** Fails on the first sample that is NaN, inf or denormal. */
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

/** Every channel of `out` equals `in` to the bit from sample `from` on. */
inline void expectSameSamples (const juce::AudioBuffer<float>& out, const juce::AudioBuffer<float>& in, int from = 0)
{
    ASSERT_EQ (out.getNumChannels(), in.getNumChannels());
    ASSERT_EQ (out.getNumSamples(), in.getNumSamples());
    for (int c = 0; c < in.getNumChannels(); ++c)
        for (int i = from; i < in.getNumSamples(); ++i)
            ASSERT_EQ (out.getSample (c, i), in.getSample (c, i)) << "channel " << c << ", sample " << i;
}

/** Loud input, then silence, in the harness's blocks: no output sample on the way is NaN,
    inf or denormal, and the last `tail` samples of every channel are exactly 0 (or, given
    a bound, below it). */
inline void expectDecayToSilence (EffectHarness& h, juce::AudioBuffer<float> loud, int silentSamples, int tail,
                                  float tailBound = 0.0f)
{
    h.processInBlocks (loud, h.blockSize);
    {
        SCOPED_TRACE ("the loud part");
        expectCleanSamples (loud);
    }

    auto silence = constant (silentSamples, 0.0f);
    h.processInBlocks (silence, h.blockSize);
    {
        SCOPED_TRACE ("the silence");
        expectCleanSamples (silence);
    }

    const auto end = peak (silence, silentSamples - tail);
    if (tailBound > 0.0f)
        EXPECT_LT (end, tailBound);
    else
        EXPECT_EQ (end, 0.0f);
}

/** Gain in dB of a quarter-scale sine through the effect from a reset, measured on the
    right channel over the second half. */
inline double gainDbThrough (EffectHarness& h, double frequency, int length)
{
    h.effect().reset();
    const auto in = fixtures::sine (frequency, h.sampleRate, length, 0.25f);
    auto buffer = stereo (in);
    h.processInBlocks (buffer, 512);
    return fixtures::gainDbAt (in, channel (buffer, 1), frequency, h.sampleRate, length / 2);
}

/** `blocks` calls of process on the block (each taking the last one's output) make no heap
    call; beforeBlock, given, runs before each with the block's index. */
inline void expectNoAllocation (EffectHarness& h, juce::AudioBuffer<float> block, int blocks,
                                const std::function<void (int)>& beforeBlock = {})
{
    const testing_support::ScopedAllocationCounter counter;
    for (int i = 0; i < blocks; ++i)
    {
        if (beforeBlock)
            beforeBlock (i);
        h.process (block);
    }
    EXPECT_EQ (counter.count(), 0u);
}

/** Blocks of noise with every knob sweeping its whole range and the amount stepping from 0 to 1
    make no heap call. */
inline void expectNoAllocationWhileSweeping (EffectHarness& h)
{
    for (const auto* info : h.entries())
        if (h.isKnob (info->id))
            h.setKnobRange (info->id, info->range.start, info->range.end);

    expectNoAllocation (h, stereoNoise (512, 1, 0.5f), 41, [&h] (int i) { h.setAmount ((float) i / 40.0f); });
}

} // namespace effect_test
