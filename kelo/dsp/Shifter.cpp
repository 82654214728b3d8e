/*
 * Shifts pitch by reading a delay line through two taps whose delays drift by 1 - ratio per
 * sample, half a window apart and crossfaded by a sine window. When a tap runs off one end of the
 * window it jumps to the other, and a search over recent input picks an extra offset that lines it
 * up with the tap still sounding. process first works out the controls of each sample, shared by
 * all channels, then renderChunk applies them channel by channel. prepare must come first; it and
 * a new window length only request a reset, which the next block carries out.
 */
#include "kelo/dsp/Shifter.h"
#include "kelo/dsp/PhaseAndTempo.h"
#include <limits>

namespace kelo
{

// Half a sine over 2049 points: 0 at both ends, 1 in the middle. Two taps half a window apart get
// gains whose squares add up to 1, so the crossfade keeps its power.
Shifter::Shifter()
    : windowTable ([] (size_t i) { return std::sin ((float) i * juce::MathConstants<float>::pi / 2048.0f); }, 2049)
{
}

void Shifter::prepare (const juce::dsp::ProcessSpec& spec)
{
    if (! (spec.sampleRate > 0.0) || ! std::isfinite (spec.sampleRate) || spec.numChannels == 0)
    {
        jassertfalse;
        return;
    }

    numChannels = (int) spec.numChannels;
    sampleRate = spec.sampleRate;

    // 0.3 s of delay with a 20 % margin holds the longest window plus its search offset.
    const auto maxDelay = (int) std::ceil (sampleRate * 0.3f * 1.2f);
    delayLine.prepare (numChannels, maxDelay);

    searchRing.writeIndices.assign ((size_t) juce::jmax (2, numChannels), 0);
    // After release the sizes are still updated here, but the search ring stays empty until
    // allocate is called.
    if (linesWanted)
        allocate();

    mixRamp.setCurrentAndTargetValue (lastPitch != 0.0f ? 1.0f : 0.0f);
    pitchRamp.setCurrentAndTargetValue (lastPitch);
    // A tap's delay changes by this much per sample: an octave up has ratio 2, so the delay
    // shrinks by one sample each time and the input is read at double speed.
    step = 1.0f - ratio;
    windowSamples = (int) (windowSeconds * sampleRate);
    resetPending = true;
    searchSeconds = juce::jlimit (0.0f, 0.2f * windowSeconds, searchSeconds);
    searchSamples = (int) (searchSeconds * sampleRate);
    // 50 ms of input, 2400 samples at 48 kHz, must have gone by before the search may compare
    // history.
    warmupLimit = (std::int64_t) (0.05f * sampleRate);
    outputGain.reset ((int) std::floor (0.004f * sampleRate));
    outputGain.setCurrentAndTargetValue (1.0f);
    lfoIncrement = 1.0 / sampleRate;
    lfoRate = 1.0;
}

void Shifter::allocate()
{
    linesWanted = true;
    delayLine.allocate();
    const auto channels = (int) searchRing.writeIndices.size();
    // One more than the longest delay, so that delays 0 to the maximum each have a slot. The delay
    // line must therefore be prepared before this runs.
    const auto length = delayLine.getMaximumDelayInSamples() + 1;
    if (searchRing.audio.getNumChannels() != channels || searchRing.audio.getNumSamples() != length)
        searchRing.audio.setSize (channels, length);
    // AudioBuffer::clear does nothing on a buffer already flagged as clear; dropping the flag
    // makes it write the zeros.
    searchRing.audio.setNotClear();
    searchRing.audio.clear();
}

void Shifter::release()
{
    linesWanted = false;
    delayLine.release();
    searchRing.audio = juce::AudioBuffer<float>();
}

// Resetting the ramps also snaps them to their targets. With no shift the taps stay where they are
// put here: tap 0 at delay 0 has gain 0, and tap 1 in mid-window has full gain, so the output is
// the input half a window late.
void Shifter::reset() noexcept
{
    const auto rampSteps = (int) std::floor (0.015f * sampleRate);
    pitchRamp.reset (rampSteps);
    mixRamp.reset (rampSteps);
    delayLine.clear();
    offsets[0] = offsets[1] = 0;
    taps[0] = 0.0f;
    // A whole number of samples: for an odd window, half of it would put the
    // unshifted output half a sample beyond the reported latency.
    taps[1] = (float) (windowSamples / 2);
}

void Shifter::setLfoRate (float hz) noexcept
{
    if (! (hz > 0.0f) || ! std::isfinite (hz))
        return;

    lfoRate = hz;
    lfoIncrement = hz / sampleRate;
}

void Shifter::setLfoPhase (float phase) noexcept
{
    if (std::isfinite (phase))
        wrapPhase (phase, lfoPhase);
}

void Shifter::setSearchLength (float seconds) noexcept
{
    if (! std::isfinite (seconds))
        return;

    // A fifth of the window at most, which matches the 20 % margin that prepare adds to the delay
    // line.
    searchSeconds = seconds < 0.0f ? 0.0f : juce::jmin (seconds, 0.2f * windowSeconds);
    searchSamples = (int) (searchSeconds * sampleRate);
}

void Shifter::setWindowLength (float seconds) noexcept
{
    // Checked before the conversion: NaN or a length beyond int has no int value.
    const auto samples = (double) seconds * sampleRate;
    if (! (seconds > 0.0f) || ! std::isfinite (seconds) || ! (samples >= 1.0 && samples <= (double) std::numeric_limits<int>::max()))
        return;

    windowSeconds = seconds;
    // The taps are positions within the old window, so they have to be placed anew before the next
    // block.
    resetPending = true;
    windowSamples = (int) samples;
}

// Runs at the start of each block and either remembers the current window and LFO increment as
// good or goes back to the last good ones. prepare recomputes the window's sample count for a new
// rate without the range check of setWindowLength, and a count below 1 would leave moveTaps
// dividing by zero.
void Shifter::restoreUsableSettings() noexcept
{
    if (windowSamples >= 1 && windowSeconds > 0.0f && std::isfinite (windowSeconds))
    {
        goodWindowSeconds = windowSeconds;
        goodWindowSamples = windowSamples;
    }
    else
    {
        windowSeconds = goodWindowSeconds;
        windowSamples = goodWindowSamples;
    }

    if (std::isfinite (lfoIncrement))
        goodLfoIncrement = lfoIncrement;
    else
        lfoIncrement = goodLfoIncrement;
}

float Shifter::advanceLfo() noexcept
{
    const auto h = lfoPhase;
    wrapPhase (h + lfoIncrement, lfoPhase);

    // The argument is deliberately left unfolded: over the second half-cycle the
    // approximation departs slightly from a sine, which is part of this vibrato's sound.
    return juce::dsp::FastMathApproximations::sin ((float) h * juce::MathConstants<float>::twoPi);
}

// Steps both delays along a sawtooth between 0 and the window length. In a window of 2400 with
// step -1, a tap at 0 goes to -1 and wraps to 2399. The window gain is close to 0 at both ends,
// which hides the jump.
void Shifter::moveTaps() noexcept
{
    const auto w = (float) windowSamples;
    const auto searching = searchEnabled && warmupCount >= warmupLimit;

    for (int j = 0; j < 2; ++j)
    {
        auto p = taps[j] + step;
        auto wrapped = true;

        if (p > w)
            p -= w;
        else if (p < 0.0f)
            p += w;
        else
            wrapped = false;

        taps[j] = p;

        if (wrapped && searching)
        {
            // Tap 1 has not moved yet while tap 0 is handled, so take where it will be.
            const auto other = j == 0 ? taps[1] + step : taps[0];
            // The other tap is heard at its delay plus its own offset, so that sum is what the new
            // position has to match.
            const auto reference = other + (float) offsets[1 - j];
            offsets[j] = findBestOffset ((int) p, (int) reference, 0, -1, 16);
        }

        // getUnchecked does no bounds check of its own, so the index is limited here.
        const auto index = juce::jlimit (0.0f, (float) windowTableSize, (float) windowTableSize * p / w);
        windowGains[j] = windowTable.getUnchecked (index);
    }
}

// Third-order Lagrange interpolation, worked out once per tap and sample so that all channels can
// share it. A delay of 10.25 gives start 9 and fraction 1.25, with weights of about -0.055, 0.820,
// 0.273 and -0.039 on samples 9 to 12, adding up to 1. A whole delay of 10 gives fraction 1 and
// reads sample 10 unchanged. Below a delay of 1 the start stays at 0 and the fraction below 1.
Shifter::TapRead Shifter::makeRead (float delay) noexcept
{
    // The whole part is kept one below the delay where possible, so the fraction
    // lies in 1..2, between the middle two of the four samples read.
    TapRead r;
    r.start = (int) std::floor (delay);
    r.frac = delay - (float) r.start;

    if (r.start >= 1)
    {
        r.frac++;
        r.start--;
    }

    const auto d1 = r.frac - 1.f;
    const auto d2 = r.frac - 2.f;
    const auto d3 = r.frac - 3.f;
    r.c1 = -d1 * d2 * d3 / 6.f;
    r.c2 = d2 * d3 * 0.5f;
    r.c3 = -d1 * d3 * 0.5f;
    r.c4 = d1 * d2 / 6.f;
    return r;
}

void Shifter::renderChunk (float* const* channels, int offset, int numSamples) noexcept
{
    for (int c = 0; c < numChannels; ++c)
    {
        auto line = delayLine.cursor (c);
        auto* io = channels[c] + offset;

        for (int i = 0; i < numSamples; ++i)
        {
            const auto& k = controls[i];
            const auto x = io[i];
            // Pushed before the taps read, so a delay of 0 gives the present sample.
            const auto* newest = line.push (x);

            const auto& ra = k.reads[0];
            const auto& rb = k.reads[1];
            const auto* a = newest + ra.start;
            const auto* b = newest + rb.start;
            const auto tapA = a[0] * ra.c1 + ra.frac * (a[1] * ra.c2 + a[2] * ra.c3 + a[3] * ra.c4);
            // c2 to c4 were stored without their common factor, the fraction, which is multiplied
            // in here.
            const auto tapB = b[0] * rb.c1 + rb.frac * (b[1] * rb.c2 + b[2] * rb.c3 + b[3] * rb.c4);
            const auto shifted = tapA * k.gains[0] + tapB * k.gains[1];
            io[i] = ((1.0f - k.wet) * x + k.wet * shifted) * k.gain;
        }

        delayLine.store (c, line);
    }
}

void Shifter::process (float* const* channels, int numSamples) noexcept
{
    if (searchRing.writeIndices.empty() || searchRing.audio.getNumSamples() == 0)
        return; // not prepared, or its lines released

    restoreUsableSettings();

    if (resetPending)
    {
        reset();
        resetPending = false;
    }

    const auto maxDelay = (float) delayLine.getMaximumDelayInSamples();
    const auto ringLength = searchRing.audio.getNumSamples();
    auto chunkStart = 0;

    for (int i = 0; i < numSamples; ++i)
    {
        // Flushed before this sample's controls are stored, as their index would otherwise be one
        // past the end of the chunk.
        if (i - chunkStart == chunkLength)
        {
            renderChunk (channels, chunkStart, chunkLength);
            chunkStart = i;
        }

        if (warmupCount < warmupLimit)
            ++warmupCount;

        const auto pitch = advanceLfo() * lfoDepth + pitchRamp.getNextValue();

        if (pitch != lastPitch)
        {
            // Pitch is in semitones: 12 gives ratio 2, -12 gives 0.5. The comparison above saves
            // the power function while the pitch holds still.
            const auto newRatio = std::pow (2.0f, pitch / 12.0f);

            // A non-finite pitch would turn the taps into NaN and their indices into garbage.
            if (std::isfinite (newRatio))
            {
                lastPitch = pitch;
                ratio = newRatio;
                step = 1.0f - ratio;
            }
        }

        mixRamp.setTargetValue (mix);
        moveTaps();
        const auto wet = mixRamp.getNextValue();

        // Once the output has faded fully to silence, the lines and taps can restart unheard; the
        // gain then ramps back up to 1.
        if (outputGain.getTargetValue() == 0.0f && outputGain.getCurrentValue() == 0.0f && ! outputGain.isSmoothing())
        {
            // The samples before this one still read the line as it was.
            renderChunk (channels, chunkStart, i - chunkStart);
            chunkStart = i;
            reset();
            outputGain.setTargetValue (1.0f);
        }

        auto& k = controls[i - chunkStart];
        k.gain = outputGain.getNextValue();
        k.wet = wet;
        k.gains[0] = windowGains[0];
        k.gains[1] = windowGains[1];

        for (int j = 0; j < 2; ++j)
        {
            // Taps never fall below 0 for any window of a few samples or more.
            const auto delay = juce::jmin (maxDelay, taps[j] + (searchEnabled ? (float) offsets[j] : 0.0f));
            k.reads[j] = makeRead (juce::jlimit (0.0f, maxDelay, delay));
        }

        // The channels still hold the input at this index, because the chunk containing it is
        // rendered in place later. The ring moves on after moveTaps, so a search sees input up to
        // the sample before this one.
        for (int c = 0; c < numChannels; ++c)
        {
            auto& writeIndex = searchRing.writeIndices[(size_t) c];
            writeIndex = writeIndex + 1 == ringLength ? 0 : writeIndex + 1;
            searchRing.audio.getWritePointer (c)[writeIndex] = channels[c][i];
        }
    }

    renderChunk (channels, chunkStart, numSamples - chunkStart);
}

void Shifter::renderLfo (float* const* buffer, int numSamples) noexcept
{
    if (resetPending)
    {
        reset();
        resetPending = false;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        if (warmupCount < warmupLimit)
            ++warmupCount;

        advanceLfo();
        buffer[0][i] = lfoDepth;
    }
}

// Delay 0 is the newest sample. One addition is enough to wrap as long as the delay does not
// exceed the ring length: with length 100 and write index 3, delay 10 gives -7 and then 93.
float Shifter::ringSample (int channel, int delay) const noexcept
{
    auto index = searchRing.writeIndices[(size_t) channel] - delay;
    if (index < 0)
        index += searchRing.audio.getNumSamples();
    return searchRing.audio.getReadPointer (channel)[index];
}

// Squared difference divided by total energy, so loud and quiet passages compare alike: 0 for
// identical stretches, 2 for one the inverse of the other. Silence would also score 0 and pass for
// a perfect match, hence the separate energy flag.
float Shifter::bestMatchScore (int newTapDelay, int referenceDelay, int candidate, bool& hasEnergy) const noexcept
{
    auto diff = 0.0f, energy = 0.0f;

    for (int k = 0; k < searchSamples; k += searchStride)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            const auto w = ringSample (c, referenceDelay + k);
            const auto v = ringSample (c, newTapDelay + candidate + k);
            diff += (w - v) * (w - v);
            energy += w * w + v * v;
        }
    }

    hasEnergy = energy > 0.0f;
    return hasEnergy ? diff / energy : 0.0f;
}

// Searches coarsely, then calls itself once with step 1 around the winner. With step 16 and a best
// candidate of 160, the second pass tries 152 to 167, as the end is exclusive. Equal scores keep
// the smaller offset, and silence gives 0.
int Shifter::findBestOffset (int newTapDelay, int referenceDelay, int firstCandidate, int endCandidate, int coarseStep) const noexcept
{
    if (endCandidate == -1)
        endCandidate = searchSamples;

    // Keep every compared stretch inside the ring, even for a window longer than it holds.
    const auto ringLength = searchRing.audio.getNumSamples();
    // The furthest sample read is the tap delay plus the last candidate plus the last compared
    // position, so room for both is taken off the ring length.
    newTapDelay = juce::jlimit (0, juce::jmax (0, ringLength - 1 - endCandidate - searchSamples), newTapDelay);
    referenceDelay = juce::jlimit (0, juce::jmax (0, ringLength - 1 - searchSamples), referenceDelay);
    coarseStep = juce::jmax (1, coarseStep);

    auto result = 0;
    auto found = false;
    auto bestScore = 0.0f;

    for (int candidate = juce::jmax (0, firstCandidate); candidate < endCandidate; candidate += coarseStep)
    {
        bool hasEnergy = false;
        const auto score = bestMatchScore (newTapDelay, referenceDelay, candidate, hasEnergy);

        if (hasEnergy && (! found || score < bestScore))
        {
            found = true;
            bestScore = score;
            result = candidate;
        }
    }

    if (coarseStep == 1)
        return result;

    const auto half = coarseStep / 2;
    return findBestOffset (newTapDelay, referenceDelay, juce::jmax (0, result - half),
                           juce::jmin (result + half, searchSamples), 1);
}

} // namespace kelo
