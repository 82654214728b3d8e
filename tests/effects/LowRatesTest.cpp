// The lowest rates a host may run at: every effect, alone and in a chain behind others,
// stays finite and about as loud as at 48 kHz. White noise fills every rate's band
// alike, so a level that moves with the rate is the effect's doing.
#include "EffectTestKit.h"
#include "Source/PluginProcessor.h"
#include "Source/main/VReverb.h"

namespace low_rates_test
{

using namespace effect_test;

namespace
{
const double lowRates[] { 8000.0, 9600.0, 11025.0, 16000.0, 22050.0 };
constexpr double referenceRate = 48000.0;
constexpr int block = 512;

/** Level in dB of the second half of a buffer. */
double levelDb (const juce::AudioBuffer<float>& b)
{
    const auto from = b.getNumSamples() / 2;
    double sum = 0.0;
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int i = from; i < b.getNumSamples(); ++i)
            sum += (double) b.getSample (c, i) * b.getSample (c, i);
    return 10.0 * std::log10 (sum / (b.getNumChannels() * (b.getNumSamples() - from)) + 1.0e-30);
}

/** A second of noise through the effect at its defaults, with the amount above 0, straight
    into its own processing (no guard of the base to silence what is not finite). */
juce::AudioBuffer<float> throughEffect (int id, double rate)
{
    EffectHarness h (id);
    if (id == ProcessorId::Reverb)
        h.as<VReverb>().engine.setRandomSeed (5); // one diffusion at every rate
    h.prepare (rate, block);
    h.setAmount (0.7f);

    auto signal = stereoNoise ((int) rate, 3, 0.25f);
    for (int start = 0; start < signal.getNumSamples(); start += block)
    {
        juce::AudioBuffer<float> view (signal.getArrayOfWritePointers(), 2, start, std::min (block, signal.getNumSamples() - start));
        h.processRaw (view);
    }
    return signal;
}

/** Two seconds of noise through a whole processor with this chain and the macro at 70 %:
    main output only. */
juce::AudioBuffer<float> throughChain (const char* chain, double rate)
{
    Vandrel processor;
    processor.setPlayConfigDetails (2, 2, rate, block);
    processor.prepareToPlay (rate, block);
    if (auto* reverb = dynamic_cast<VReverb*> (processor.getEffect (ProcessorId::Reverb)))
        reverb->engine.setRandomSeed (5);
    processor.getCustomState().setValue ("Proc", juce::JSON::parse (chain));
    processor.getParameterMap().setValue ("Amount", 70.0f);

    const auto n = (int) rate * 2 / block * block;
    const auto in = stereoNoise (n, 3, 0.25f);
    juce::AudioBuffer<float> out (2, n), buffer (4, block);
    juce::MidiBuffer midi;
    for (int start = 0; start < n; start += block)
    {
        buffer.clear();
        for (int c = 0; c < 2; ++c)
            buffer.copyFrom (c, 0, in, c, start, block);
        processor.processBlock (buffer, midi);
        for (int c = 0; c < 2; ++c)
            out.copyFrom (c, start, buffer, c, 0, block);
    }
    return out;
}

class EffectAtLowRates : public ::testing::TestWithParam<int> {};
class ChainAtLowRates : public ::testing::TestWithParam<const char*> {};
} // namespace

TEST_P (EffectAtLowRates, StaysFiniteAndAsLoudAsAt48kHz)
{
    const auto id = GetParam();
    const auto reference = levelDb (throughEffect (id, referenceRate));
    for (double rate : lowRates)
    {
        const auto out = throughEffect (id, rate);
        SCOPED_TRACE (getDisplayName (id).toStdString() + " at " + std::to_string (rate) + " Hz");
        expectCleanSamples (out);
        EXPECT_NEAR (levelDb (out), reference, 3.0);
    }
}

TEST_P (ChainAtLowRates, StaysFiniteAndAsLoudAsAt48kHz)
{
    // Each effect colours the noise for the next, whose own filters sit at fixed
    // frequencies: a chain's level moves further with the rate than one effect's.
    const auto reference = levelDb (throughChain (GetParam(), referenceRate));
    for (double rate : lowRates)
    {
        const auto out = throughChain (GetParam(), rate);
        SCOPED_TRACE (std::string (GetParam()) + " at " + std::to_string (rate) + " Hz");
        expectCleanSamples (out);
        EXPECT_NEAR (levelDb (out), reference, 4.5);
    }
}

INSTANTIATE_TEST_SUITE_P (Effects, EffectAtLowRates, ::testing::Range (0, (int) NumProcessorIds),
                          [] (const auto& param) { return getShortCode (param.param).toStdString(); });

// The speaker ahead of Pitch+ (which the speaker's NaN kept resetting, silent for good),
// then the effects with the longest lines and the most filters.
INSTANTIATE_TEST_SUITE_P (Chains, ChainAtLowRates,
                          ::testing::Values ("[24, 21, 14, 3, 20, 4, 6]", "[25, 18, 10, 22, 23, 11, 26]"));

} // namespace low_rates_test
