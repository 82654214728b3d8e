#pragma once

#include <cstdint>

namespace kelo
{

/** The chorus's sine sweep, frame by frame: the sine and cosine of an anchor phase are
    taken once per span of frames, and every frame of the span is the anchor turned by a
    tabulated angle (sin (a + b) = sin a cos b + cos a sin b). The table follows the
    increment, so the per-frame work is two products and a sum, in loops that vectorise.
    Phases are in steps of 2^-64 cycle. */
class ChorusSweep
{
public:
    // Frames served by one anchor.
    static constexpr int span = 64;

    /** A stopped sweep (any thread). */
    ChorusSweep() noexcept { build(); }

    /** Sets the phase step per frame and rebuilds the table when it changed; returns whether
        it did (audio thread). */
    bool setIncrement (std::uint64_t newIncrement) noexcept;

    /** The phase step per frame (audio thread). */
    std::uint64_t getIncrement() const noexcept { return increment; }

    // Anchors worked out in one pass.
    static constexpr int batch = 8;

    /** Sine and cosine of the batch phases first + j x stride, in vectorised passes: out
        holds sin, cos of each in turn (any thread). */
    static void anchors (std::uint64_t first, std::uint64_t stride, float* out) noexcept;

    /** Frames from..from + count - 1 of the span whose anchor has sine s and cosine c
        (from + count at most span), frame k at the anchor's phase + k x increment: its sine
        into first, its cosine (the sine a quarter cycle ahead) into ahead. Worst error
        about 3e-7 (any thread). */
    void run (float s, float c, int from, int count, float* first, float* ahead) const noexcept
    {
        // Here in the header, so the chorus's wide build inlines and widens it.
        const auto* cs = cosSteps + from;
        const auto* sn = sinSteps + from;
        for (int i = 0; i < count; ++i)
        {
            first[i] = s * cs[i] + c * sn[i];
            ahead[i] = c * cs[i] - s * sn[i];
        }
    }

private:
    std::uint64_t increment = 0;
    // cos and sin of 2 pi k increment / 2^64 for k in [0, span).
    float cosSteps[span], sinSteps[span];

    void build() noexcept;
};

} // namespace kelo
