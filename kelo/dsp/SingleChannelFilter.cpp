#include "kelo/dsp/SingleChannelFilter.h"
#include <juce_dsp/juce_dsp.h>

namespace kelo
{

namespace
{
// Cutoff, Q and gain glide over 15 ms, short enough to follow a knob, long enough not to click.
constexpr float filterRampSeconds = 0.015f;

// The bilinear angle and the fast sin/cos approximations only hold below Nyquist; owners
// may ask for 20-22 kHz at 32 kHz and below, so the formulas never see more than this share.
constexpr float maxFilterCutoffRatio = 0.49f;

// Far below the rate the single-precision coefficients lose the poles' distance from the
// unit circle (it shrinks with the square of the cutoff's share): 10 Hz at 192 kHz grew
// without bound. Up to 100 kHz every owner's lowest cutoff stays above this share.
constexpr float minFilterCutoffRatio = 1.0e-4f;

constexpr float twoPiFloat = 6.2831855f;

using Fast = juce::dsp::FastMathApproximations;

/** 1 / Fast::tan (x) in one division: the same Pade approximant, turned over. Coefficients
    are recomputed on every sample of a glide, where chained divisions set the cost. */
float fastCot (float x) noexcept
{
    const auto x2 = x * x;
    const auto numerator = x * (-135135.0f + x2 * (17325.0f + x2 * (-378.0f + x2)));
    const auto denominator = -135135.0f + x2 * (62370.0f + x2 * (-3150.0f + 28.0f * x2));
    return denominator / numerator;
}
} // namespace

SingleChannelFilter::SingleChannelFilter()
{
    cutoffRamp.setCurrentAndTargetValue (cutoff);
    qRamp.setCurrentAndTargetValue (q);
    gainRamp.setCurrentAndTargetValue (gain);
    setFilterType (LowPass);
}

void SingleChannelFilter::setFilterType (FilterType type) noexcept
{
    filterType = static_cast<int> (type);
    updateCoefficients();
    clearStages();
}

void SingleChannelFilter::setNumStages (int n) noexcept
{
    // Only two stage records exist.
    jassert (n == 1 || n == 2);
    numStages = juce::jlimit (1, 2, n);
    clearStages();
}

void SingleChannelFilter::setSampleRate (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    reset();
}

void SingleChannelFilter::reset() noexcept
{
    for (auto* ramp : { &cutoffRamp, &qRamp, &gainRamp })
        ramp->reset (sampleRate, (double) filterRampSeconds);

    cutoff = cutoffRamp.getTargetValue();
    q = qRamp.getTargetValue();
    gain = gainRamp.getTargetValue();
    updateCoefficients();
    clearStages();
}

void SingleChannelFilter::clearStages() noexcept
{
    for (auto& st : stages)
        st = {};
}

void SingleChannelFilter::updateCoefficients() noexcept
{
    const auto sr = (float) sampleRate;
    const auto f = juce::jlimit (minFilterCutoffRatio * sr, maxFilterCutoffRatio * sr, cutoff);
    // Radians per hertz does not depend on the cutoff, so its division stays off the glide's critical path.
    const auto radiansPerHz = twoPiFloat / sr;
    const auto w = f * radiansPerHz;
    auto& c = coefficients;

    // Coefficients run every sample of a glide, so each type divides once by its denominator.
    switch (filterType)
    {
        case LowPass:
        case HighPass:
        {
            const auto n = fastCot (w * 0.5f);
            const auto n2 = n * n;
            const auto k = n * (1.0f / q);
            const auto r = 1.0f / (1.0f + k + n2);
            const auto numerator = filterType == LowPass ? 1.0f : n2;
            c.b0 = numerator * r;
            c.b1 = (filterType == LowPass ? 2.0f : -2.0f * n2) * r;
            c.b2 = c.b0;
            c.a1 = 2.0f * (1.0f - n2) * r;
            c.a2 = (1.0f - k + n2) * r;
            break;
        }

        case BandPass:
        {
            const auto s = std::sin (w);
            const auto alpha = s / (2.0f * q);
            const auto r = 1.0f / (1.0f + alpha);
            c.b0 = 0.5f * s * r;
            c.b1 = 0.0f;
            c.b2 = -c.b0;
            c.a1 = -2.0f * std::cos (w) * r;
            c.a2 = (1.0f - alpha) * r;
            break;
        }

        case Notch:
        {
            const auto wn = f * 0.95f * radiansPerHz;
            const auto alpha = Fast::sin (wn) / (2.0f * q);
            const auto r = 1.0f / (1.0f + alpha);
            c.b0 = r;
            c.b1 = -2.0f * Fast::cos (wn) * r;
            c.b2 = r;
            c.a1 = c.b1;
            c.a2 = (1.0f - alpha) * r;
            break;
        }

        case LowShelf:
        case HighShelf:
        {
            // A = sqrt (g), so the plateau has the linear gain g.
            const auto a = std::sqrt (gain);
            const auto cw = Fast::cos (w);
            const auto beta = std::sqrt (a) * Fast::sin (w) / q;
            const auto sign = filterType == LowShelf ? 1.0f : -1.0f;
            const auto am1c = sign * (a - 1.0f) * cw;
            const auto r = 1.0f / ((a + 1.0f) + am1c + beta);
            c.b0 = a * ((a + 1.0f) - am1c + beta) * r;
            c.b1 = sign * 2.0f * a * ((a - 1.0f) - sign * (a + 1.0f) * cw) * r;
            c.b2 = a * ((a + 1.0f) - am1c - beta) * r;
            c.a1 = -sign * 2.0f * ((a - 1.0f) + sign * (a + 1.0f) * cw) * r;
            c.a2 = ((a + 1.0f) + am1c - beta) * r;
            break;
        }

        case Peak:
        {
            const auto n = fastCot (w * 0.5f);
            const auto n2 = n * n;
            const auto k = n * (1.0f / q);
            const auto kb = gain > 1.0f ? k * gain : k;
            const auto ka = gain < 1.0f ? k / gain : k;
            const auto r = 1.0f / (1.0f + ka + n2);
            c.b0 = (1.0f + kb + n2) * r;
            c.b1 = 2.0f * (1.0f - n2) * r;
            c.b2 = (1.0f - kb + n2) * r;
            c.a1 = c.b1;
            c.a2 = (1.0f - ka + n2) * r;
            break;
        }

        default:
            // Unnamed types keep whatever the previous type computed.
            break;
    }
}

} // namespace kelo
