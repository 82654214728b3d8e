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

    lastOutputs.assign ((size_t) numChannels, 0.0f);
    reset();

    // Straight after prepare the mix settles within 1 ms, so the first parameter
    // values the owner sends are in place almost at once.
    mixRamp.reset (rampSteps (sampleRate, 0.001));
}

void Phaser::reset() noexcept
{
    std::fill (lastOutputs.begin(), lastOutputs.end(), 0.0f);
    lastLoopGain = 0.0f;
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

/** Coefficients in every lane, so the frame loop takes them straight from memory rather
    than holding them in registers: those of the stages, which move on update frames only,
    and those of the loop and the mix, which move on every frame. */
struct StageCoefficients
{
    alignas (16) float pass[laneCount], pass2[laneCount], state[laneCount], passState[laneCount], pull[laneCount],
        keep[laneCount];
};

struct FrameCoefficients
{
    alignas (16) float loopIn[laneCount], dry[laneCount], wet[laneCount];
};

/** The frames of up to laneCount channels, one per lane, through the six stages and
    the feedback. Each stage is the first-order allpass out = P a + Q s, s' = R a + (1 - R) s
    with P = 2k - 1, Q = 2 (1 - k), R = 2k. The loop around the chain is what limits the
    speed, so the even stages are reached two at a time, a(j + 2) = P^2 a(j) + (P Q s(j)
    + Q s(j + 1)), with the feedback folded into the first pair: the chain's output reaches
    the next frame's output through three multiply-adds instead of seven. The odd stages
    hang off that path and only update their states. */
template <size_t numCh>
void runStages (float* const* io, int start, int count, const StageCoefficients* stageCoefficients, int firstUpdate,
                const FrameCoefficients* frameCoefficients, std::array<float, 6>* states, float* lastOutputs) noexcept
{
    static_assert (numCh <= laneCount);
    constexpr size_t numStages = 6;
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
    auto last = load ([&] (size_t c) { return lastOutputs[c]; });

    // The frames go through lane-interleaved copies: a vector load right behind scalar
    // stores to the same place would wait for them, and so for the previous frame.
    alignas (16) float frames[maxChunk * laneCount] {};
    for (int i = 0; i < count; ++i)
        for (size_t c = 0; c < numCh; ++c)
            frames[(size_t) i * laneCount + c] = io[c][start + i];

    for (int i = 0; i < count; ++i)
    {
        // Entry 0 holds the stages as the chunk found them, entry u + 1 those from the u-th update on.
        const auto& k = stageCoefficients[(i + 4 - firstUpdate) / 4];
        const auto& f = frameCoefficients[i];
        const auto v = [] (const float* lanesOf) { return Lanes::fromRawArray (lanesOf); };
        auto* frame = frames + (size_t) i * laneCount;

        const auto x = Lanes::fromRawArray (frame);
        const auto q0 = v (k.state) * st[0], q2 = v (k.state) * st[2], q4 = v (k.state) * st[4];
        const auto a0 = x - v (f.loopIn) * last;
        const auto a2 = (v (k.pass2) * x + (v (k.passState) * st[0] + v (k.state) * st[1])) - (v (k.pass2) * v (f.loopIn)) * last;
        const auto a4 = v (k.pass2) * a2 + (v (k.passState) * st[2] + v (k.state) * st[3]);
        const auto a6 = v (k.pass2) * a4 + (v (k.passState) * st[4] + v (k.state) * st[5]);
        const auto a1 = v (k.pass) * a0 + q0, a3 = v (k.pass) * a2 + q2, a5 = v (k.pass) * a4 + q4;

        const Lanes a[] = { a0, a1, a2, a3, a4, a5 };
        for (size_t s = 0; s < numStages; ++s)
            st[s] = v (k.pull) * a[s] + v (k.keep) * st[s];
        last = a6;

        (x * v (f.dry) + a6 * v (f.wet)).copyToRawArray (frame);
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
    last.copyToRawArray (lanes);
    for (size_t c = 0; c < numCh; ++c)
    {
        juce::dsp::util::snapToZero (lanes[c]);
        lastOutputs[c] = lanes[c];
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
    StageCoefficients stageCoefficients[maxUpdates + 1];
    FrameCoefficients frameCoefficients[chunk];

    const auto setStages = [] (StageCoefficients& k, float gain)
    {
        for (size_t l = 0; l < laneCount; ++l)
        {
            k.pass[l] = 2.0f * gain - 1.0f;
            k.pass2[l] = k.pass[l] * k.pass[l];
            k.state[l] = 2.0f * (1.0f - gain);
            k.passState[l] = k.pass[l] * k.state[l];
            k.pull[l] = 2.0f * gain;
            k.keep[l] = 1.0f - 2.0f * gain;
        }
    };

    for (int done = 0; done < numSamples; done += chunk)
    {
        const auto count = std::min (chunk, numSamples - done);

        // Every fourth frame refreshes the LFO and the corner, the first at firstUpdate.
        const auto firstUpdate = 3 - updateCounter;
        int updates = 0;
        for (int i = firstUpdate; i < count; i += 4)
        {
            depths[updates] = depthRamp.getNextValue();
            phases[updates] = (float) phase;
            stepPhase (phase, phaseIncrement);
            ++updates;
        }
        if (count > firstUpdate)
            updateCounter = (count - 1 - firstUpdate) % 4;
        else
            updateCounter += count;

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

        setStages (stageCoefficients[0], stageGain);
        for (int u = 0; u < updates; ++u)
            setStages (stageCoefficients[u + 1], updateGains[u]);

        if (updates > 0)
            stageGain = updateGains[updates - 1];

        // The chain's output of the previous frame comes back with that frame's loop gain.
        const auto setFrame = [] (FrameCoefficients& f, float loopIn, float wet)
        {
            for (size_t l = 0; l < laneCount; ++l)
            {
                f.loopIn[l] = loopIn;
                f.wet[l] = wet;
                f.dry[l] = 1.0f - wet;
            }
        };
        if (! feedbackRamp.isSmoothing() && ! mixRamp.isSmoothing())
        {
            // The values every getNextValue would return.
            const auto loop = juce::jlimit (-maxFeedbackMagnitude, maxFeedbackMagnitude, feedbackRamp.getTargetValue());
            const auto wet = mixRamp.getTargetValue();
            setFrame (frameCoefficients[0], lastLoopGain, wet);
            for (int i = 1; i < count; ++i)
                setFrame (frameCoefficients[i], loop, wet);
            lastLoopGain = loop;
        }
        else
        {
            for (int i = 0; i < count; ++i)
            {
                const auto loopIn = lastLoopGain;
                lastLoopGain = juce::jlimit (-maxFeedbackMagnitude, maxFeedbackMagnitude, feedbackRamp.getNextValue());
                setFrame (frameCoefficients[i], loopIn, mixRamp.getNextValue());
            }
        }

        if (updates > 0)
            cutoff = corners[updates - 1];

        const auto start = startSample + done;
        for (int c = 0; c < numChannels; c += (int) laneCount)
        {
            auto* io = channels + c;
            auto* states = stageStates.data() + c;
            auto* outputs = lastOutputs.data() + c;
            switch (std::min (numChannels - c, (int) laneCount))
            {
                case 1:  runStages<1> (io, start, count, stageCoefficients, firstUpdate, frameCoefficients, states, outputs); break;
                case 2:  runStages<2> (io, start, count, stageCoefficients, firstUpdate, frameCoefficients, states, outputs); break;
                case 3:  runStages<3> (io, start, count, stageCoefficients, firstUpdate, frameCoefficients, states, outputs); break;
                default: runStages<laneCount> (io, start, count, stageCoefficients, firstUpdate, frameCoefficients, states, outputs); break;
            }
        }
    }
}

} // namespace kelo
