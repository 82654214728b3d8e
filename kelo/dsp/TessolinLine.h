#pragma once

#include <cmath>

namespace kelo::tessolin
{

/** A linear ramp from start to target in steps of (target − start) / rampSamples.

    Plain fields, as the repeater drives it sample by sample on the audio thread.
    rampSeconds and sampleRate are kept for the owner; nothing derives rampSamples from them.
*/
template <typename FloatType>
class Line
{
public:
    /** Destroyed with its owner (message thread). */
    virtual ~Line() = default;

    /** Nothing depends on the sample rate; kept so owners can treat it like other
        kernels (message thread, never during processing). */
    virtual bool prepare (float /*newSampleRate*/) { return true; }

    /** One step towards the target; the step after passing it lands on the target exactly (audio thread). */
    virtual FloatType getNextValue() noexcept
    {
        const auto rising = target > start;
        const auto beforeTarget = rising ? current < target : current > target;

        if (beforeTarget)
            current += step;
        else
            current = target;

        return current;
    }

    /** Aims at a value over a number of samples, from the current value when the target changes.
        A length that is not above 0 or not finite keeps the last good length, so the step
        never becomes inf or NaN (audio thread). */
    void rampTo (FloatType value, FloatType samples) noexcept
    {
        if (samples > FloatType (0) && std::isfinite (samples))
            rampSamples = samples;

        if (value != target)
        {
            start = current;
            target = value;
        }

        step = (target - start) / rampSamples;
    }

    int sampleRate = 44100;
    FloatType step = 0;
    FloatType rampSeconds = FloatType (0.15);
    FloatType rampSamples = 6615;
    FloatType start = 1;
    FloatType target = 1;
    FloatType current = 1;
};

} // namespace kelo::tessolin
