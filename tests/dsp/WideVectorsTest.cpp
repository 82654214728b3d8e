#include "kelo/dsp/Chorus.h"
#include "kelo/dsp/WideVectors.h"
#include "tests/dsp/ReverbDelayTestHelpers.h"
#include <gtest/gtest.h>

namespace wide_vectors_test
{

using namespace reverb_delay_tests;

TEST (Chorus, WideAndBaselineVectorBuildsGiveTheSameBits)
{
    // The AVX2 build of the chunk loops must round as the SSE one does: a contracted
    // multiply-add or a reordered sum would show here. Mono, stereo and eight channels,
    // blocks of 512 and of 97 (chunks of every length), moving ramps and a swept delay.
    if (! kelo::wideVectors())
        GTEST_SKIP() << "no AVX2 here: only the baseline build runs";

    struct Case { double sampleRate; int channels; int block; };
    for (const auto& c : { Case { 48000.0, 2, 512 }, Case { 44100.0, 2, 97 }, Case { 8000.0, 1, 97 }, Case { 96000.0, 8, 512 } })
    {
        const auto in = fixtures::noise (12000, 31);
        auto render = [&] (bool wide)
        {
            kelo::allowWideVectors (wide);
            kelo::Chorus chorus;
            chorus.prepare ({ c.sampleRate, 512, (juce::uint32) c.channels });
            chorus.setRate (3.3);
            chorus.setDepth (0.8f);
            chorus.setFeedback (0.7f);
            chorus.setMix (0.6f);
            juce::AudioBuffer<float> buffer (c.channels, (int) in.size());
            for (int ch = 0; ch < c.channels; ++ch)
                buffer.copyFrom (ch, 0, in.data(), (int) in.size());
            for (int start = 0; start < buffer.getNumSamples(); start += c.block)
            {
                // The ramps move again part-way through.
                if (start == 4 * c.block)
                {
                    chorus.setDepth (0.3f);
                    chorus.setFeedback (0.2f);
                    chorus.setMix (1.0f);
                }
                chorus.process (buffer.getArrayOfWritePointers(), start, std::min (c.block, buffer.getNumSamples() - start));
            }
            kelo::allowWideVectors (true);
            return buffer;
        };
        const auto wide = render (true), baseline = render (false);
        for (int ch = 0; ch < c.channels; ++ch)
            EXPECT_EQ (channel (wide, ch), channel (baseline, ch)) << c.sampleRate << " Hz, " << c.channels << " channels, channel " << ch;
    }
}

} // namespace wide_vectors_test
