#include "kelo/dsp/TessolinLfo.h"

#include <cmath>
#include <optional>

namespace kelo::tessolin
{

namespace
{
    float usableSampleRate (float rate) noexcept
    {
        return rate > 0.0f && std::isfinite (rate) ? rate : 44100.0f;
    }

    /** Phase steps per sample for a rate; none when the rate is not finite or the
        product overflows a float, so the caller keeps its last good increment. */
    std::optional<uint32_t> incrementFor (float hz, float rate) noexcept
    {
        // One phase cycle of 2^32 is one period: 256 entries of 2^24 steps each.
        const auto product = hz * 256.0f / rate * 16777216.0f;

        if (! std::isfinite (product))
            return std::nullopt;

        // Only the low 32 bits of the truncated product count, so negative rates run
        // backwards and rates above the sample rate fold. A float of magnitude 2^63 or
        // more is a multiple of 2^40 whose low bits are 0; converting it would overflow.
        constexpr auto twoTo63 = 9223372036854775808.0f;
        return std::abs (product) < twoTo63 ? (uint32_t) (int64_t) product : 0u;
    }

    void fillTable (int waveform, std::array<float, LFO::tableSize + 1>& table) noexcept
    {
        const auto pi = (float) (4.0 * std::atan (1.0));
        const auto twoPi = 2.0f * pi;
        const auto e = std::exp (1.0f);

        for (int i = 0; i < LFO::tableSize; ++i)
        {
            const auto x = (float) i;
            auto& v = table[(size_t) i];

            switch (waveform)
            {
                case 0: v = i < 64 ? x / 64.0f : (i <= 192 ? (128.0f - x) / 64.0f : (x - 256.0f) / 64.0f); break;
                case 1: v = std::sin (twoPi * x / 256.0f); break;
                case 2: v = std::cos (twoPi * x / 256.0f); break;
                case 3: v = x / 255.0f * 2.0f - 1.0f; break;
                case 4: v = i < 128 ? 1.0f : -1.0f; break;
                case 5:
                {
                    const auto u = i < 128 ? x / 128.0f : (256.0f - x) / 128.0f;
                    v = (std::exp (u) - 1.0f) / (e - 1.0f) * 2.0f - 1.0f;
                    break;
                }
                case 6:
                    // Closed, a 20-entry opening edge, open, then a fast closing slope.
                    if (i < 108)        v = 0.05f;
                    else if (i < 128)   v = (float) (0.05 + (i - 108) * 0.95 / 20.0);
                    else if (i < 240)   v = 1.0f;
                    else                v = (float) (1.05 - (i - 240) * 0.0625);
                    break;
                case 7: v = i < 128 ? x / 127.0f * 2.0f - 1.0f : (2.0f - x / 128.0f) * 2.0f - 1.0f; break;
                default: break;
            }
        }

        // The end entry is what interpolation past entry 255 leans towards.
        constexpr float endEntries[LFO::numWaveforms] = { 0.0f, 0.0f, 1.0f, -1.0f, 1.0f, -1.0f, -1.0f, -1.0f };
        table[LFO::tableSize] = waveform == 1 ? std::sin (twoPi)
                              : waveform == 2 ? std::cos (twoPi)
                                              : endEntries[waveform];
    }
} // namespace

LFO::LFO (float rate)
    : sampleRate (usableSampleRate (rate))
{
    fillTable (0, table);
    reset();
}

void LFO::setWaveform (int newWaveform) noexcept
{
    waveform = newWaveform;

    if (newWaveform >= 0 && newWaveform < numWaveforms)
        fillTable (newWaveform, table);
}

void LFO::setFrequency (float hz) noexcept
{
    if (auto newIncrement = incrementFor (hz, sampleRate))
    {
        frequency = hz;
        increment = *newIncrement;
    }
}

void LFO::setSampleRate (float rate) noexcept
{
    sampleRate = usableSampleRate (rate);
    reset();
}

void LFO::reset() noexcept
{
    phase = 0;

    if (auto newIncrement = incrementFor (frequency, sampleRate))
        increment = *newIncrement;
}

} // namespace kelo::tessolin
