#pragma once

#include "kelo/dsp/ModulatedDelay.h"

/** The percentage knobs that the chorus and the flanger hand to their engine. Hosts and
    preset files can send NaN or inf: such a value is dropped and the engine keeps its
    last one (audio thread, or the preparing thread while not processing). */
namespace ModulatedDelayKnobs
{
/** A percentage as a share in 0..1; false when it is not finite. */
inline bool share (float percent, float& result) noexcept
{
    if (! std::isfinite (percent))
        return false;
    result = juce::jlimit (0.0f, 1.0f, percent * 0.01f);
    return true;
}

inline void setDepth (kelo::ModulatedDelay& engine, float percent) noexcept
{
    if (float s; share (percent, s))
        engine.setDepth (s);
}

inline void setFeedback (kelo::ModulatedDelay& engine, float percent) noexcept
{
    if (float s; share (percent, s))
        engine.setFeedback (s);
}

inline void setMix (kelo::ModulatedDelay& engine, float percent) noexcept
{
    if (float s; share (percent, s))
        engine.setMix (s);
}
} // namespace ModulatedDelayKnobs
