#include "kelo/dsp/Phaser.h"
#include "kelo/dsp/FastSine.h"
#include "kelo/dsp/PhaseAndTempo.h"
#include "kelo/dsp/RampSteps.h"

namespace kelo
{

namespace
{
// A loop gain of exactly 1 turns the allpass chain into an integrator at DC (every
// stage passes DC unchanged), so any offset would grow without bound. Holding the
// magnitude just below 1 keeps the loop stable and leaves every setting up to 99 %
// untouched.
constexpr float maxFeedbackMagnitude = 0.99f;

constexpr float lowestCutoff = 20.0f;
constexpr float highestCutoff = 20000.0f;
} // namespace

Phaser::Phaser()
{
    updateSweepConstants();
    setCutoff (440.0f);
}

void Phaser::setCutoff (float hz) noexcept
{
    cutoff = hz;
    const auto g = (float) std::tan (juce::MathConstants<double>::pi * (double) hz / sampleRate);
    stageGain = g / (1.0f + g);
}

void Phaser::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    numChannels = (int) spec.numChannels;

    stageStates.assign ((size_t) numChannels, {});
    updateSweepConstants();
    setCutoff (cutoff);

    feedbackState.assign ((size_t) numChannels, 0.0f);
    reset();

    // Straight after prepare the mix settles within 1 ms, so the first parameter
    // values the owner sends are in place almost at once.
    mixRamp.reset (rampSteps (sampleRate, 0.001));
}

void Phaser::reset() noexcept
{
    std::fill (feedbackState.begin(), feedbackState.end(), 0.0f);
    for (auto& states : stageStates)
        states.fill (0.0f);

    phase = 0.0;
    feedbackRamp.reset (rampSteps (sampleRate, 0.015f));
    mixRamp.reset (rampSteps (sampleRate, 0.015f));
    // The depth ramp moves on update samples only: a quarter of the steps spans 15 ms.
    depthRamp.reset (rampSteps (sampleRate * 0.25, 0.015f));
    updateCounter = 3;
}

void Phaser::setRate (double hz) noexcept
{
    if (hz > 0.0)
    {
        lfoOn = true;
        rate = hz;
        phaseIncrement = hz / (sampleRate * 0.25);
    }
    else
    {
        lfoOn = false;
    }
}

void Phaser::setPhase (double newPhase) noexcept { wrapPhase (newPhase, phase); }
void Phaser::setDepth (float newDepth) noexcept { depthRamp.setTargetValue (newDepth); }
void Phaser::setFeedback (float newFeedback) noexcept { feedbackRamp.setTargetValue (newFeedback); }
void Phaser::setMix (float newMix) noexcept { mixRamp.setTargetValue (newMix); }

float Phaser::stageGainOf (float cutoff, float halfCyclesPerHz) noexcept
{
    // g / (1 + g) with g = tan (w) as sin w / (sin w + cos w): both terms come from the
    // vectorised sine, and the denominator stays at or above 1 over the whole sweep
    // (w below pi/4 x 0.98), so the quotient keeps their accuracy.
    const auto w = cutoff * halfCyclesPerHz;
    const auto s = sinCycles (w);
    return s / (s + sinCycles (w + 0.25f));
}

void Phaser::updateSweepConstants() noexcept
{
    // The corner moves logarithmically: 20 Hz x (fMax / 20 Hz)^v as 2^(log2 20 + v log2 (fMax / 20)).
    const auto fMax = std::min ((float) sampleRate * 0.49f, highestCutoff);
    log2Lowest = std::log2 (lowestCutoff);
    log2Span = std::log2 (fMax) - log2Lowest;
    halfCyclesPerHz = (float) (0.5 / sampleRate);
}

namespace
{
using Lanes = juce::dsp::SIMDRegister<float>;
constexpr size_t laneCount = Lanes::SIMDNumElements;
// Frames per chunk: the sweep is worked out for this many frames at once.
constexpr int maxChunk = 64;

/** The frames of up to laneCount channels, one per lane, through the six stages and
    the feedback. Each stage is a pair of multiply-adds on (input, state): the same
    first-order allpass as v = k (u - s), y = v + s, s' = y + v, u' = 2y - u, with the
    path from a stage's input to its output cut to one multiply and one add. */
template <size_t numCh, size_t numStages>
void runStages (float* const* io, int start, int count, const float* gains, const float* loops, const float* wets,
                std::array<float, numStages>* states, float* feedbacks) noexcept
{
    static_assert (numCh <= laneCount);
    alignas (16) float lanes[laneCount] {};
    const auto load = [&] (auto&& valueOf)
    {
        for (size_t c = 0; c < numCh; ++c)
            lanes[c] = valueOf (c);
        return Lanes::fromRawArray (lanes);
    };

    Lanes st[numStages];
    for (size_t s = 0; s < numStages; ++s)
        st[s] = load ([&] (size_t c) { return states[c][s]; });
    auto fb = load ([&] (size_t c) { return feedbacks[c]; });

    // The frames go through lane-interleaved copies: a vector load right behind scalar
    // stores to the same place would wait for them, and so for the previous frame.
    alignas (16) float frames[maxChunk * laneCount] {};
    for (int i = 0; i < count; ++i)
        for (size_t c = 0; c < numCh; ++c)
            frames[(size_t) i * laneCount + c] = io[c][start + i];

    for (int i = 0; i < count; ++i)
    {
        const auto k = gains[i];
        const auto passIn = Lanes::expand (2.0f * k - 1.0f), stateIn = Lanes::expand (2.0f * (1.0f - k));
        const auto passState = Lanes::expand (2.0f * k), keepState = Lanes::expand (1.0f - 2.0f * k);
        auto* frame = frames + (size_t) i * laneCount;

        const auto x = Lanes::fromRawArray (frame);
        auto a = x - fb;
        for (auto& s : st)
        {
            const auto out = passIn * a + stateIn * s;
            s = passState * a + keepState * s;
            a = out;
        }
        fb = a * Lanes::expand (loops[i]);

        (x * Lanes::expand (1.0f - wets[i]) + a * Lanes::expand (wets[i])).copyToRawArray (frame);
    }

    for (int i = 0; i < count; ++i)
        for (size_t c = 0; c < numCh; ++c)
            io[c][start + i] = frames[(size_t) i * laneCount + c];

    // With feedback near 1 a low corner rings for minutes; states far below hearing are
    // zeroed once per chunk so the tail ends in zeros rather than denormals.
    for (size_t s = 0; s < numStages; ++s)
    {
        st[s].copyToRawArray (lanes);
        for (size_t c = 0; c < numCh; ++c)
        {
            juce::dsp::util::snapToZero (lanes[c]);
            states[c][s] = lanes[c];
        }
    }
    fb.copyToRawArray (lanes);
    for (size_t c = 0; c < numCh; ++c)
    {
        juce::dsp::util::snapToZero (lanes[c]);
        feedbacks[c] = lanes[c];
    }
}
} // namespace

void Phaser::process (float* const* channels, int startSample, int numSamples) noexcept
{
    // Per chunk: the LFO and corner of every fourth frame, in loops that vectorise, then
    // each frame's stage gain, loop gain and mix, then the channels, two at a time.
    constexpr int chunk = maxChunk;
    constexpr int maxUpdates = chunk / 4 + 1;
    float phases[maxUpdates], depths[maxUpdates], corners[maxUpdates], updateGains[maxUpdates];
    float gains[chunk], loops[chunk], wets[chunk];

    for (int done = 0; done < numSamples; done += chunk)
    {
        const auto count = std::min (chunk, numSamples - done);

        int updates = 0;
        for (int i = 0, c = updateCounter; i < count; ++i)
        {
            if (c == 3)
            {
                c = 0;
                depths[updates] = depthRamp.getNextValue();
                phases[updates] = (float) phase;
                stepPhase (phase, phaseIncrement);
                ++updates;
            }
            else
            {
                ++c;
            }
        }

        if (lfoOn)
            for (int u = 0; u < updates; ++u)
            {
                const auto low = centre - depths[u];
                const auto high = centre + depths[u];
                auto v = (sinCycles (phases[u]) * 0.5f + 0.5f) * (high - low) + low;
                v = LevelMath::select (v > 1.0f, 1.0f, LevelMath::select (v < 0.0f, 0.0f, v));
                corners[u] = LevelMath::exp2 (log2Span * v + log2Lowest);
            }
        else
            for (int u = 0; u < updates; ++u)
                corners[u] = LevelMath::exp2 (log2Span * (2.0f * depths[u]) + log2Lowest);

        for (int u = 0; u < updates; ++u)
            updateGains[u] = stageGainOf (corners[u], halfCyclesPerHz);

        for (int i = 0, u = 0; i < count; ++i)
        {
            if (updateCounter == 3)
            {
                updateCounter = 0;
                stageGain = updateGains[u++];
            }
            else
            {
                ++updateCounter;
            }

            gains[i] = stageGain;
            loops[i] = juce::jlimit (-maxFeedbackMagnitude, maxFeedbackMagnitude, feedbackRamp.getNextValue());
            wets[i] = mixRamp.getNextValue();
        }

        if (updates > 0)
            cutoff = corners[updates - 1];

        const auto start = startSample + done;
        for (int c = 0; c < numChannels; c += (int) laneCount)
        {
            auto* io = channels + c;
            auto* states = stageStates.data() + c;
            auto* feedbacks = feedbackState.data() + c;
            switch (std::min (numChannels - c, (int) laneCount))
            {
                case 1:  runStages<1> (io, start, count, gains, loops, wets, states, feedbacks); break;
                case 2:  runStages<2> (io, start, count, gains, loops, wets, states, feedbacks); break;
                case 3:  runStages<3> (io, start, count, gains, loops, wets, states, feedbacks); break;
                default: runStages<laneCount> (io, start, count, gains, loops, wets, states, feedbacks); break;
            }
        }
    }
}

} // namespace kelo
