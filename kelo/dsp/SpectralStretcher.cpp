/*
 * Turns blocks of input into pitch- or time-changed output by rebuilding overlapping spectral
 * frames as the output samples fall due. For each output sample, process has the Stft render what
 * is still missing, which calls back into computeFrame: it analyses the matching stretch of input,
 * maps source bands to output bands, predicts phases and hands the spectrum back for
 * overlap-adding. The bins carry analysis and synthesis from one frame to the next, and the
 * history ring supplies input from earlier blocks. Offsets count from the start of the current
 * block, so both are rebased when a block ends. prepare must run before sound can be produced.
 */
#include "kelo/dsp/SpectralStretcher.h"
#include "kelo/dsp/ComplexMath.h"
#include <juce_core/juce_core.h>
#include <algorithm>
#include <cmath>

namespace kelo
{

using namespace complexmath;

namespace
{
    // Compared with the sum of squares over a whole block and all channels, not with a single
    // sample's level.
    constexpr float silenceEnergy = 1.0e-15f;
    constexpr float tiny = 1.0e-15f;

    /** A band position as a loop bound, kept inside -1..bandCount so far-off targets
        cannot overflow the conversion. */
    int bandBound (float position, int bandCount) noexcept
    {
        return (int) juce::jlimit (-1.0f, (float) bandCount, position);
    }
} // namespace

SpectralStretcher::SpectralStretcher()
{
    // Each instance starts from its own seed, so heavily stretched output differs between runs
    // unless seedRandom is called.
    std::random_device device;
    randomGenerator.seed (device());
}

void SpectralStretcher::prepare (int channels, int blockSamples, int intervalSamples)
{
    // Refused sizes leave the earlier set-up untouched; the assertion only stops debug builds.
    if (channels < 1 || blockSamples < 2 || intervalSamples < 1)
    {
        jassertfalse;
        return;
    }

    channelCount = channels;
    stft.resize (channels, blockSamples, intervalSamples);
    bandCount = stft.bandCount;

    // The earliest sample read lies a frame plus an interval before the block. A power of two lets
    // the mask wrap negative positions as well: 9600 + 1920 + 1 = 11521 gives a region of 16384.
    history.region = (int) juce::nextPowerOfTwo (blockSamples + intervalSamples + 1);
    history.mask = history.region - 1;
    history.samples.assign ((size_t) (channels * history.region), 0.0f);
    history.total = 0;

    const auto bands = (size_t) bandCount;
    frameBuffer.assign ((size_t) stft.fftSize, 0.0f);
    bins.assign ((size_t) channels * bands, {});
    predictions.assign ((size_t) channels * bands, {});
    bandEnergy.assign (bands, 0.0f);
    smoothedBandEnergy.assign (bands, 0.0f);
    binMap.assign (bands, {});
    peaks.clear();
    // Each peak covers at least one band, so locatePeaks can never outgrow this and never
    // allocates while processing.
    peaks.reserve (bands);
    lastInputOffset = -1;

    centreRotations.resize (bands);
    intervalRotations.resize (bands);
    // These turn phases so that they are measured from the middle of the frame; computeFrame
    // applies the conjugates to undo it. The interval rotations below carry a phase forward by one
    // frame spacing.
    makeShiftRotations ((float) -blockSamples / 2.0f, centreRotations);
    makeShiftRotations ((float) -intervalSamples, intervalRotations);
}

void SpectralStretcher::makeShiftRotations (float shift, std::vector<std::complex<float>>& out) const
{
    for (int b = 0; b < bandCount; ++b)
    {
        // The half added to the band number matches the half-bin transform, whose bands are
        // centred at 0.5, 1.5, 2.5 and so on.
        const auto angle = ((float) b + 0.5f) / (float) stft.fftSize * shift * -juce::MathConstants<float>::twoPi;
        out[(size_t) b] = { std::cos (angle), std::sin (angle) };
    }
}

void SpectralStretcher::release()
{
    // Swapping with an empty temporary gives the memory back, where clear() would keep the
    // capacity. The vectors of other element types cannot share the pointer list and are dropped
    // one by one.
    const auto drop = [] (auto& v) { std::decay_t<decltype (v)>().swap (v); };
    for (auto* v : { &stft.outputRing, &stft.window, &stft.timeBuffer, &history.samples, &frameBuffer, &bandEnergy, &smoothedBandEnergy })
        drop (*v);
    drop (stft.spectrum);
    drop (centreRotations);
    drop (intervalRotations);
    drop (bins);
    drop (peaks);
    drop (binMap);
    drop (predictions);
    stft.transform.release();
}

void SpectralStretcher::reset() noexcept
{
    stft.reset();
    std::fill (history.samples.begin(), history.samples.end(), 0.0f);
    clearBins();
    lastInputOffset = -1;
    // Puts the counter at the limit process tests, so a silent first block takes the bypass at
    // once instead of waiting two frames.
    silentSamples = 2 * stft.blockSamples;
}

void SpectralStretcher::clearBins() noexcept
{
    // The predictions can keep their old energies: with the synthesis at zero, the prediction from
    // the previous frame is zero whatever they hold.
    std::fill (bins.begin(), bins.end(), Bin {});
}

void SpectralStretcher::setPitchFactor (float factor) noexcept
{
    if (factor > 0.0f && std::isfinite (factor))
        pitchFactor = factor;
}

//==============================================================================
void SpectralStretcher::process (const float* const* inputs, int inputSamples, float* const* outputs, int outputSamples) noexcept
{
    // The interval is 0 until prepare has run. channelCount starts at 2, so the output needs two
    // channels even then.
    if (stft.intervalSamples <= 0 || inputSamples < 0 || outputSamples < 0)
    {
        for (int c = 0; c < channelCount && outputSamples > 0; ++c)
            std::fill (outputs[c], outputs[c] + outputSamples, 0.0f);
        return;
    }

    auto energy = 0.0f;
    for (int c = 0; c < channelCount; ++c)
        for (int i = 0; i < inputSamples; ++i)
            energy += inputs[c][i] * inputs[c][i];

    if (energy < silenceEnergy)
    {
        // Silent blocks are still processed until two frames' worth has gone by, so the tail can
        // ring out. With 9600-sample frames and 512-sample blocks, 38 silent blocks are processed
        // and the 39th is passed through.
        if (silentSamples < 2 * stft.blockSamples)
        {
            silentSamples += inputSamples;
        }
        else
        {
            // Long digital silence: nothing is left ringing in the frames, so skip them.
            passSilenceThrough (inputs, inputSamples, outputs, outputSamples);
            return;
        }
    }
    else
    {
        silentSamples = 0;
        silenceUnhandled = true;
    }

    // The frame callback reads the input through these during this call. Inputs and outputs must
    // not overlap, because later frames and storeHistory read input after output samples have been
    // written.
    currentInputs = inputs;
    currentInputSamples = inputSamples;
    currentOutputSamples = outputSamples;

    // Rendering comes before reading, so a frame that starts at j is already in sample j. With no
    // output wanted no frame is computed, which keeps computeFrame from dividing by zero.
    for (int j = 0; j < outputSamples; ++j)
    {
        stft.renderUntil (j, [this] (int outputOffset) { computeFrame (outputOffset); });

        for (int c = 0; c < channelCount; ++c)
            outputs[c][j] = stft.outputSample (c, j);
    }

    // Must follow the rendering: frames take positions from 0 up from the current block and
    // negative ones from the history, and storing moves that boundary.
    storeHistory (inputs, inputSamples, stft.blockSamples + stft.intervalSamples);
    stft.advance (outputSamples);
    // Rebased to the next block's start, so the distance between frames survives the block edge:
    // -9300 becomes -9812 after 512 samples.
    lastInputOffset -= inputSamples;
}

void SpectralStretcher::passSilenceThrough (const float* const* inputs, int inputSamples, float* const* outputs, int outputSamples) noexcept
{
    // Done once per silence, so phases from before it cannot steer the first frame after it.
    if (silenceUnhandled)
    {
        silenceUnhandled = false;
        clearBins();
    }

    // Input repeats if more output is wanted: 4 samples in and 6 out reads 0, 1, 2, 3, 0, 1. The
    // test for no input also avoids a modulo by zero.
    for (int c = 0; c < channelCount; ++c)
        for (int i = 0; i < outputSamples; ++i)
            outputs[c][i] = inputSamples < 1 ? 0.0f : inputs[c][i % inputSamples];

    storeHistory (inputs, inputSamples, stft.blockSamples + stft.intervalSamples);
}

void SpectralStretcher::storeHistory (const float* const* inputs, int inputSamples, int keep) noexcept
{
    // Frames reach back as far as a frame plus an interval before the block, so that
    // much is kept whatever the ratio of input to output.
    const auto first = std::max (0, inputSamples - keep);

    for (int c = 0; c < channelCount; ++c)
    {
        auto* region = history.samples.data() + (size_t) (c * history.region);
        for (int i = first; i < inputSamples; ++i)
            region[(history.total + i) & history.mask] = inputs[c][i];
    }

    // Advances by the whole block, skipped samples included, so position -1 is the newest sample.
    // In a region of 16384, 16000 + 512 wraps to 128.
    history.total = (history.total + inputSamples) & history.mask;
}

//==============================================================================
void SpectralStretcher::computeFrame (int outputOffset) noexcept
{
    const auto blockSamples = stft.blockSamples;
    const auto intervalSamples = stft.intervalSamples;

    // The output offset is scaled to the input, and the frame ends just before that point. With
    // 1024 in and 512 out, offset 100 maps to 200, so a 9600-sample frame starts at -9400.
    const auto inputOffset = (int) std::round ((float) currentInputSamples * (float) outputOffset / (float) currentOutputSamples)
                           - blockSamples;
    const auto inputInterval = inputOffset - lastInputOffset;
    lastInputOffset = inputOffset;
    // If the input has not moved on, the bins keep their last analysis and the frame is built from
    // that.
    const auto newFrame = inputInterval > 0;

    if (newFrame)
    {
        analyseFrame (inputOffset, false);

        // The phase comparison needs two analyses exactly one output interval apart. When the
        // input moved by that much, the analysis saved from the last frame already serves and this
        // transform is spared.
        if (inputInterval != intervalSamples)
            analyseFrame (inputOffset - intervalSamples, true);
    }

    transformSpectrum (newFrame, (float) intervalSamples / (float) std::max (1, inputInterval));

    for (int c = 0; c < channelCount; ++c)
    {
        auto* spectrum = stft.getSpectrum (c);
        for (int b = 0; b < bandCount; ++b)
            spectrum[b] = mulConj (bin (c, b).synthesis, centreRotations[(size_t) b]);
    }
}

void SpectralStretcher::analyseFrame (int inputOffset, bool intoPrevious) noexcept
{
    for (int c = 0; c < channelCount; ++c)
    {
        for (int i = 0; i < stft.blockSamples; ++i)
        {
            const auto position = inputOffset + i;
            // Entries past blockSamples are not written here, so they stay at the zeros prepare
            // gave them and pad the transform.
            frameBuffer[(size_t) i] = position < 0 ? history.at (c, position)
                                    : (position < currentInputSamples ? currentInputs[c][position] : 0.0f);
        }

        stft.analyseChannel (c, frameBuffer.data());

        const auto* spectrum = stft.getSpectrum (c);
        for (int b = 0; b < bandCount; ++b)
        {
            auto& target = intoPrevious ? bin (c, b).previousAnalysis : bin (c, b).analysis;
            target = mul (spectrum[b], centreRotations[(size_t) b]);
        }
    }
}

//==============================================================================
void SpectralStretcher::transformSpectrum (bool newFrame, float timeFactor) noexcept
{
    // An input step of 7680 against an interval of 1920 gives 0.25, which is raised to 0.5. Above
    // 2, the factor is drawn at random per band instead.
    timeFactor = std::max (timeFactor, 0.5f);
    const auto randomFactors = timeFactor > 2.0f;

    if (newFrame)
    {
        for (int c = 0; c < channelCount; ++c)
            for (int b = 0; b < bandCount; ++b)
            {
                auto& x = bin (c, b);
                // Brings both older spectra forward by one interval, so they can be compared with
                // the current frame.
                x.previousSynthesis = mul (x.previousSynthesis, intervalRotations[(size_t) b]);
                x.previousAnalysis = mul (x.previousAnalysis, intervalRotations[(size_t) b]);
            }
    }

    // A transform of 10368 with an interval of 1920 gives 5.4 bins, so the far neighbour is 5
    // bands away.
    const auto smoothingBins = (float) stft.fftSize / (float) stft.intervalSamples;
    const auto farStep = (int) std::round (smoothingBins);

    if (pitchFactor != 1.0f)
    {
        locatePeaks (smoothingBins);
        buildBinMap();
    }
    else
    {
        // smoothBandEnergy, which otherwise fills these energies, does not run without a pitch
        // change.
        for (int c = 0; c < channelCount; ++c)
            for (int b = 0; b < bandCount; ++b)
                bin (c, b).analysisEnergy = norm (bin (c, b).analysis);

        for (int b = 0; b < bandCount; ++b)
            binMap[(size_t) b] = { (float) b, 1.0f };
    }

    // Every channel must be predicted first, because predictAcrossBands compares their energies to
    // choose a leader.
    for (int c = 0; c < channelCount; ++c)
        predictFromPrevious (c, randomFactors, timeFactor, farStep);

    predictAcrossBands (farStep);

    for (int c = 0; c < channelCount; ++c)
        for (int b = 0; b < bandCount; ++b)
        {
            auto& x = bin (c, b);
            x.previousSynthesis = x.synthesis;
            if (newFrame)
                x.previousAnalysis = x.analysis;
        }
}

void SpectralStretcher::predictFromPrevious (int channel, bool randomFactors, float timeFactor, int farStep) noexcept
{
    // Bands outside the spectrum read as silence.
    const auto inRange = [this] (int b) { return b >= 0 && b < bandCount; };
    const auto energyAt = [&] (int b) { return inRange (b) ? bin (channel, b).analysisEnergy : 0.0f; };
    const auto analysisAt = [&] (int b) { return inRange (b) ? bin (channel, b).analysis : std::complex<float> {}; };
    const auto previousAt = [&] (int b) { return inRange (b) ? bin (channel, b).previousAnalysis : std::complex<float> {}; };

    const auto interpolated = [this] (auto at, float position)
    {
        // Far outside the spectrum everything reads as 0; the clamp keeps the index conversion defined.
        position = juce::jlimit (-2.0f, (float) bandCount + 1.0f, position);
        // The floor, from a truncation that rounds up for negatives (cheaper than floorf).
        auto i = (int) position;
        // For -0.5 the truncation gives 0, which is above the position, so the index becomes -1
        // and the fraction 0.5.
        if ((float) i > position)
            --i;
        const auto f = position - (float) i;
        const auto a = at (i);
        return a + (at (i + 1) - a) * f;
    };

    // The random factors spread evenly around 2: a timeFactor of 3 draws from 1 to 3.
    const auto randomStart = 4.0f - timeFactor;
    const auto randomRange = timeFactor - randomStart;

    for (int b = 0; b < bandCount; ++b)
    {
        auto& p = prediction (channel, b);
        auto& x = bin (channel, b);
        const auto source = binMap[(size_t) b].sourceBand;

        // Read before it is overwritten: this is still the previous frame's energy, needed for the
        // division below.
        const auto previousEnergy = p.energy;
        // The stretch can fall below zero for large upward shifts: with peaks at 20 and 30 and a
        // factor of 4 it reaches -0.125 midway. Clamping keeps the energy valid for the square
        // root later.
        p.energy = interpolated (energyAt, source) * std::max (0.0f, binMap[(size_t) b].stretch);
        p.spectrum = interpolated (analysisAt, source);

        const auto twist = mulConj (p.spectrum, interpolated (previousAt, source));
        // Carries the last output phase on by the change seen in the input. Only a weighted phase
        // estimate: predictAcrossBands sets the final level.
        x.synthesis = mul (x.previousSynthesis, twist) / (std::max (previousEnergy, p.energy) + tiny);

        if (b == 0)
        {
            p.nearTwist = p.farTwist = {};
            continue;
        }

        const auto factor = randomFactors ? (float) randomGenerator() * 2.3283064e-10f * randomRange + randomStart
                                          : timeFactor;
        // Holds the phase step from output band b - 1 up to b, measured over a source distance
        // scaled by the time factor: at factor 2, source 10 is compared with 8.
        p.nearTwist = mulConj (p.spectrum, interpolated (analysisAt, source - factor));
        p.farTwist = b >= farStep ? mulConj (p.spectrum, interpolated (analysisAt, source - (float) farStep * factor))
                                  : std::complex<float> {};
    }
}

void SpectralStretcher::predictAcrossBands (int farStep) noexcept
{
    // Keeps the phase and sets the squared magnitude to the predicted energy: 3+4i with energy 100
    // becomes 6+8i. If the neighbours cancel out, the analysed phase is used instead.
    const auto shaped = [] (const Prediction& p, std::complex<float> phase)
    {
        auto n = norm (phase);
        if (n <= tiny)
        {
            phase = p.spectrum;
            n = norm (p.spectrum) + tiny;
        }
        return phase * std::sqrt (p.energy / n);
    };

    // Ascending: the lower neighbours already hold their final values, the upper ones
    // still hold the prediction from the previous frame.
    for (int b = 0; b < bandCount; ++b)
    {
        // The loudest channel is chosen afresh for each band; on a tie the lower-numbered one
        // leads.
        auto leader = 0;
        for (int c = 1; c < channelCount; ++c)
            if (prediction (c, b).energy > prediction (leader, b).energy)
                leader = c;

        // The band's own prediction is not added; it counts only through the lower bands that read
        // it. Lower neighbours are turned up by this band's twists, upper ones back down by the
        // conjugates of theirs.
        std::complex<float> phase {};
        if (b >= 1)
            phase += mul (bin (leader, b - 1).synthesis, prediction (leader, b).nearTwist);
        if (b >= farStep)
            phase += mul (bin (leader, b - farStep).synthesis, prediction (leader, b).farTwist);
        if (b < bandCount - 1)
            phase += mulConj (bin (leader, b + 1).synthesis, prediction (leader, b + 1).nearTwist);
        if (b < bandCount - farStep)
            phase += mulConj (bin (leader, b + farStep).synthesis, prediction (leader, b + farStep).farTwist);

        const auto& lead = prediction (leader, b);
        auto& leadSynthesis = bin (leader, b).synthesis;
        leadSynthesis = shaped (lead, phase);

        // The other channels take the leader's phase plus their analysed difference from it, which
        // keeps the phase relations between channels. The leader must therefore be finished first.
        for (int c = 0; c < channelCount; ++c)
            if (c != leader)
                bin (c, b).synthesis = shaped (prediction (c, b),
                                               mulConj (mul (leadSynthesis, prediction (c, b).spectrum), lead.spectrum));
    }
}

//==============================================================================
void SpectralStretcher::smoothBandEnergy (float smoothingBins) noexcept
{
    std::fill (bandEnergy.begin(), bandEnergy.end(), 0.0f);

    for (int c = 0; c < channelCount; ++c)
        for (int b = 0; b < bandCount; ++b)
        {
            auto& x = bin (c, b);
            x.analysisEnergy = norm (x.analysis);
            bandEnergy[(size_t) b] += x.analysisEnergy;
        }

    smoothedBandEnergy = bandEnergy;
    // 5.4 smoothing bins give a slew of about 0.27. Running down and then up the bands offsets the
    // lag that one direction alone would leave.
    const auto slew = 1.0f / (smoothingBins * 0.5f + 1.0f);
    auto e = 0.0f;

    for (int pass = 0; pass < 2; ++pass)
    {
        for (int b = bandCount - 1; b >= 0; --b)
        {
            e += (smoothedBandEnergy[(size_t) b] - e) * slew;
            smoothedBandEnergy[(size_t) b] = e;
        }

        for (int b = 0; b < bandCount; ++b)
        {
            e += (smoothedBandEnergy[(size_t) b] - e) * slew;
            smoothedBandEnergy[(size_t) b] = e;
        }
    }
}

void SpectralStretcher::locatePeaks (float smoothingBins) noexcept
{
    smoothBandEnergy (smoothingBins);
    peaks.clear();

    const auto fftSize = (float) stft.fftSize;

    for (int b = 0; b < bandCount; ++b)
    {
        if (bandEnergy[(size_t) b] <= smoothedBandEnergy[(size_t) b])
            continue;

        // A run of bands standing above the smoothed spectrum is one peak, placed at
        // its energy-weighted centre; the band that ends the run is skipped.
        auto weighted = 0.0f, total = 0.0f;
        for (; b < bandCount && bandEnergy[(size_t) b] > smoothedBandEnergy[(size_t) b]; ++b)
        {
            weighted += (float) b * bandEnergy[(size_t) b];
            total += bandEnergy[(size_t) b];
        }

        // The total is above zero, since each band in the run exceeded a smoothed value that is
        // never negative. A silent spectrum yields no peaks at all.
        const auto source = weighted / total;
        // The half-bin centre is what gets scaled: source 20 at a factor of 2 lands on 20.5 x 2 -
        // 0.5 = 40.5.
        const auto target = ((source + 0.5f) / fftSize * pitchFactor) * fftSize - 0.5f;
        peaks.push_back ({ source, target });
    }
}

void SpectralStretcher::buildBinMap() noexcept
{
    if (peaks.empty())
    {
        for (int b = 0; b < bandCount; ++b)
            binMap[(size_t) b] = { (float) b, 1.0f };
        return;
    }

    // Below the first peak the shift is constant: with source 20 and target 40.5, band 30 reads
    // from 9.5.
    const auto& first = peaks.front();
    for (int b = 0, end = std::min (bandCount, bandBound (std::ceil (first.targetBand), bandCount)); b < end; ++b)
        binMap[(size_t) b] = { (float) b + first.sourceBand - first.targetBand, 1.0f };

    // Between two peaks the source position follows a smooth step, and the stretch
    // is its slope, so energy is neither gained nor lost across the gap.
    for (size_t k = 0; k + 1 < peaks.size(); ++k)
    {
        const auto& prev = peaks[k];
        const auto& next = peaks[k + 1];
        const auto scale = 1.0f / (next.targetBand - prev.targetBand);
        const auto offset = prev.sourceBand - prev.targetBand;
        // How much the shift changes from one peak to the next. Sources 20 and 30 with targets
        // 40.5 and 60.5 give -10; halfway, at 50.5, the source is 25 and the stretch 0.25.
        const auto span = next.sourceBand - next.targetBand - prev.sourceBand + prev.targetBand;

        // Both ends round up, so neighbouring gaps meet without a hole or an overlap, and targets
        // off the spectrum leave an empty or shortened range.
        const auto begin = std::max (0, bandBound (std::ceil (prev.targetBand), bandCount));
        const auto end = std::min (bandCount, bandBound (std::ceil (next.targetBand), bandCount));
        for (int b = begin; b < end; ++b)
        {
            const auto r = ((float) b - prev.targetBand) * scale;
            binMap[(size_t) b] = { (float) b + offset + r * r * (3.0f - 2.0f * r) * span,
                                   1.0f + 6.0f * r * (1.0f - r) * span * scale };
        }
    }

    // Truncating starts one band lower than the gap loop ended: for a target of 60.5, band 60 is
    // rewritten with the last peak's constant shift.
    const auto& last = peaks.back();
    for (int b = std::max (0, bandBound (std::trunc (last.targetBand), bandCount)); b < bandCount; ++b)
        binMap[(size_t) b] = { (float) b + last.sourceBand - last.targetBand, 1.0f };
}

} // namespace kelo
