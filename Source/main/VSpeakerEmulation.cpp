/*
 * Runs audio through a speaker model, then a make-up gain, a pair of tone shelves and a dry/wet
 * mix. The setters store the mix and the two shelf gains in atomics that process reads in each
 * block, while the drive goes straight to the engine. The tone stage holds references to the two
 * gains and glides toward them in decibels, recomputing a shelf while its gain moves. Both gains
 * must be above 0 before the tone stage is prepared, because it takes their logarithm; the
 * processor's prepare sees to that.
 */
#include "VSpeakerEmulation.h"
#include "ValueGuards.h"
#include "Source/Parameters.h"

namespace
{
// A shelf's corner as a share of the rate, at most: at or past Nyquist its poles
// leave the unit circle (the 5 kHz corner gave NaN within a block at 8 and 9.6 kHz).
// Held there it stays stable and about as bright.
constexpr float highestCornerShare = 0.47f;
} // namespace

//==============================================================================
SpeakerToneStage::SpeakerToneStage (const std::atomic<float>& l, const std::atomic<float>& h)
    : lowGain (l), highGain (h)
{
}

void SpeakerToneStage::Shelf::setFrequency (float radiansTimesRate) noexcept
{
    // The argument is 2 pi times the corner in Hz. A 5 kHz corner at a rate of 8 kHz would give
    // 3.93, past pi, and is held at 0.47 * 2 pi, about 2.95.
    const auto w = std::min (radiansTimesRate / sampleRate, highestCornerShare * juce::MathConstants<float>::twoPi);
    cosW = std::cos (w);
    sinW = std::sin (w);
}

void SpeakerToneStage::Shelf::flushTinyStates() noexcept
{
    for (int c = 0; c < 2; ++c)
    {
        ValueGuards::flushTiny (s1[c]);
        ValueGuards::flushTiny (s2[c]);
    }
}

void SpeakerToneStage::Shelf::clear() noexcept
{
    for (int c = 0; c < 2; ++c)
        s1[c] = s2[c] = 0.0f;
}

void SpeakerToneStage::clear() noexcept
{
    low.clear();
    high.clear();
}

SpeakerToneStage::Coefficients SpeakerToneStage::lowShelf (float c, float s, float decibels) noexcept
{
    // RBJ low shelf, Q 0.1, for a gain factor of A squared.
    const auto A = std::pow (10.0f, decibels / 40.0f);
    const auto beta = std::sqrt (A) * s / 0.1f;
    const auto a0 = (A + 1.0f) + (A - 1.0f) * c + beta;
    // Each coefficient is divided by a0, so Shelf::process needs no a0 term. At 0 dB A is 1, the
    // numerator equals the denominator and the shelf passes its input unchanged.
    return { A * ((A + 1.0f) - (A - 1.0f) * c + beta) / a0,
             2.0f * A * ((A - 1.0f) - (A + 1.0f) * c) / a0,
             A * ((A + 1.0f) - (A - 1.0f) * c - beta) / a0,
             -2.0f * ((A - 1.0f) + (A + 1.0f) * c) / a0,
             ((A + 1.0f) + (A - 1.0f) * c - beta) / a0 };
}

// Mirrors lowShelf: the cosine terms change sign and the two one-sample coefficients are negated,
// which moves the gain of A squared from 0 Hz to Nyquist.
SpeakerToneStage::Coefficients SpeakerToneStage::highShelf (float c, float s, float decibels) noexcept
{
    const auto A = std::pow (10.0f, decibels / 40.0f);
    const auto beta = std::sqrt (A) * s / 0.1f;
    const auto a0 = (A + 1.0f) - (A - 1.0f) * c + beta;
    return { A * ((A + 1.0f) + (A - 1.0f) * c + beta) / a0,
             -2.0f * A * ((A - 1.0f) + (A + 1.0f) * c) / a0,
             A * ((A + 1.0f) + (A - 1.0f) * c - beta) / a0,
             2.0f * ((A - 1.0f) - (A + 1.0f) * c) / a0,
             ((A + 1.0f) - (A - 1.0f) * c - beta) / a0 };
}

float SpeakerToneStage::compensationFor() const noexcept
{
    // Gains of 4 and 1 give 1 / (0.5 * 2 + 0.5 * 1), about 0.67; both at 4 give 0.5. At least one
    // gain has to be above 0, or this divides by zero.
    return (float) (1.0 / (0.5 * std::sqrt ((double) lowGain.load (std::memory_order_relaxed))
                           + 0.5 * std::sqrt ((double) highGain.load (std::memory_order_relaxed))));
}

void SpeakerToneStage::prepare (float sampleRate)
{
    low.sampleRate = high.sampleRate = sampleRate;
    low.setFrequency (628.31854f);
    high.setFrequency (31415.928f);

    const auto toDecibels = [] (const std::atomic<float>& g) { return 20.0f * std::log10 (g.load (std::memory_order_relaxed)); };
    low.decibels.reset (kelo::rampSteps (sampleRate, 0.04));
    low.decibels.setCurrentAndTargetValue (toDecibels (lowGain));
    high.decibels.reset (kelo::rampSteps (sampleRate, 0.04));
    high.decibels.setCurrentAndTargetValue (toDecibels (highGain));
    // Computed here because process recomputes a shelf during a glide and not at rest; without
    // this the filters would keep the coefficients of earlier settings.
    low.coefficients = lowShelf (low.cosW, low.sinW, low.decibels.getCurrentValue());
    high.coefficients = highShelf (high.cosW, high.sinW, high.decibels.getCurrentValue());

    compensation.reset (kelo::rampSteps (sampleRate, 0.02));
    compensation.setCurrentAndTargetValue (compensationFor());
    clear();
}

void SpeakerToneStage::process (float* left, float* right, int numSamples) noexcept
{
    // The gains change between blocks only, so their targets are set once per block.
    if (const auto target = compensationFor(); ! juce::approximatelyEqual (target, compensation.getTargetValue()))
        compensation.setTargetValue (target);
    // SmoothedValue ignores a target equal to its present one, so an unchanged gain starts no
    // glide.
    low.decibels.setTargetValue (20.0f * std::log10 (lowGain.load (std::memory_order_relaxed)));
    high.decibels.setTargetValue (20.0f * std::log10 (highGain.load (std::memory_order_relaxed)));

    for (int i = 0; i < numSamples; ++i)
    {
        // While a gain glides its shelf is recomputed every sample; at rest it stays as it is.
        if (low.decibels.isSmoothing())
            low.coefficients = lowShelf (low.cosW, low.sinW, low.decibels.getNextValue());
        if (high.decibels.isSmoothing())
            high.coefficients = highShelf (high.cosW, high.sinW, high.decibels.getNextValue());

        // Both channels share the coefficients but keep their own states, picked by the index.
        const auto l = high.process (0, low.process (0, left[i]));
        const auto r = high.process (1, low.process (1, right[i]));
        const auto k = compensation.getNextValue();
        left[i] = l * k;
        right[i] = r * k;
    }

    low.flushTinyStates();
    high.flushTinyStates();
}

//==============================================================================
VSpeakerEmulation::VSpeakerEmulation()
{
    using Range = juce::NormalisableRange<float>;

    kelo::ParameterList knobs;
    knobs.push_back ({ { ParamIds::SpEmulDryWet, "Speaker Mix", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 100.0f, {} },
                       [this] (float v) { setMix (v); } });
    knobs.push_back ({ { ParamIds::SpEmulGain, "Speaker Drive", "%", Range (0.0f, 100.0f, 0.0f, 1.0f), 0.0f, {} },
                       [this] (float v) { setDrive (v); } });
    knobs.push_back ({ { ParamIds::SpEmulDark, "Speaker Low", "%", Range (-100.0f, 100.0f, 0.0f, 1.0f), 0.0f, {} },
                       [this] (float v) { setLow (v); } });
    knobs.push_back ({ { ParamIds::SpEmulBright, "Speaker High", "%", Range (-100.0f, 100.0f, 0.0f, 1.0f), 0.0f, {} },
                       [this] (float v) { setHigh (v); } });
    setModulatedParameters (knobs);
}

VSpeakerEmulation::~VSpeakerEmulation() = default;

void VSpeakerEmulation::setMix (float percent) noexcept
{
    mix.store ((float) ((double) ValueGuards::held (percent, 0.0f, 100.0f, 100.0f) * 0.01), std::memory_order_relaxed);
}

void VSpeakerEmulation::setDrive (float percent) noexcept
{
    const auto v = ValueGuards::held (percent, 0.0f, 100.0f, 0.0f);
    // The skew of 0.33 raises the knob position to about the third power: 50 % gives an a of 12.2
    // and a drive of 3.8, while 100 % gives 24.
    const auto a = juce::NormalisableRange<float> (0.0f, 100.0f, 0.0f, 0.33f).convertFrom0to1 (v * 0.01f);
    engine.drive = a * 23.0f / 100.0f + 1.0f;
    // Follows the plain percentage, not the curve: 1.21 at 50 %, 1.42 at 100 %.
    makeUpGain.setTargetValue (v * 0.41999996f / 100.0f + 1.0f);
}

float VSpeakerEmulation::shelfGain (float percent) noexcept
{
    const auto v = ValueGuards::held (percent, -100.0f, 100.0f, 0.0f);
    // -100 % gives 0.05 and 100 % gives 20, about 26 dB down or up. The skew of 0.29 puts 0 % at
    // about 1.88, a lift of 5.5 dB.
    return juce::NormalisableRange<float> (0.05f, 20.0f, 0.0f, 0.29f).convertFrom0to1 ((v + 100.0f) * 0.5f * 0.01f);
}

void VSpeakerEmulation::setLow (float percent) noexcept
{
    lowGain.store (shelfGain (percent), std::memory_order_relaxed);
}

void VSpeakerEmulation::setHigh (float percent) noexcept
{
    highGain.store (shelfGain (percent), std::memory_order_relaxed);
}

void VSpeakerEmulation::process (juce::AudioBuffer<float>& buffer)
{
    const auto numSamples = buffer.getNumSamples();
    juce::dsp::AudioBlock<float> block (buffer);

    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, mix.load (std::memory_order_relaxed)));
    // Taken before the engine overwrites the block, or the dry side would carry processed audio.
    mixer.pushDrySamples (block);

    engine.process (block);

    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto numChannels = buffer.getNumChannels();
    for (int i = 0; i < numSamples; ++i)
    {
        const auto g = makeUpGain.getNextValue();
        for (int c = 0; c < numChannels; ++c)
            channels[c][i] *= g;
    }

    // The tone stage works on a pair; a mono buffer goes on to the mix without it.
    if (numChannels >= 2)
        tone.process (channels[0], channels[1], numSamples);

    mixer.mixWetSamplesWithoutReport (block);
}

void VSpeakerEmulation::clearState()
{
    // The tone stage's coefficients and the gain ramps stay, so the settings in force carry on.
    engine.clear();
    tone.clear();
    mixer.reset();
}

void VSpeakerEmulation::prepare (const juce::dsp::ProcessSpec& spec)
{
    rate = (float) spec.sampleRate;
    blockSize = (int) spec.maximumBlockSize;
    engine.prepare (spec.sampleRate, blockSize);

    // Before the first setter has run the gains are 0; the shelves need them positive.
    for (auto* gain : { &lowGain, &highGain })
        if (! (gain->load() > 0.0f))
            gain->store (shelfGain (0.0f));
    tone.prepare (rate);

    mixer.prepare (spec);
    mixer.setWetLatency ((float) latencySamples);

    makeUpGain.reset (kelo::rampSteps (spec.sampleRate, 0.008f));
    // The ramp is built at 0, which would mute the wet path until setDrive is called; from 1 it
    // glides to setDrive's next target in 8 ms.
    makeUpGain.setCurrentAndTargetValue (1.0f);
}
