#pragma once

#include "kelo/ParameterInfo.h"
#include <atomic>

/** Counts the stores of one effect's knob settings, and of every effect's in a shared
    count when given one, so that the audio thread can tell that none changed. A store
    counts after it is made: a reader that sees the new count sees the new setting. */
struct KnobChangeCount
{
    /** One more store (any thread). */
    void note() noexcept
    {
        own.fetch_add (1, std::memory_order_release);
        if (shared != nullptr)
            shared->fetch_add (1, std::memory_order_release);
    }

    std::atomic<juce::uint32> own { 1 };
    /** Set once at construction, before any other thread can reach the effect. */
    std::atomic<juce::uint32>* shared = nullptr;
};

/** One knob of an effect: start, end and static positions (normalised 0..1),
    a curve and a motion switch; turns the global amount into the knob's value.
    Any thread may store the five settings; the audio thread computes the value
    from them once per block and hands it to the effect's setter, which
    therefore only ever runs on the audio thread. */
class ModulatedParameter
{
public:
    /** A knob for one parameter of an effect, whose values go to setter; every store of a
        setting is noted in changes when given (message thread, construction only). */
    ModulatedParameter (const kelo::ParameterInfo& info, std::function<void (float)>&& setter,
                        KnobChangeCount* changes = nullptr);

    /** Applies a new global amount and any stored change; the setter is called only when the
        value differs from the last one it received (audio thread). */
    void setAmount (float a) noexcept;
    /** Computes the value from the stored settings and the last amount (audio thread). */
    void update() noexcept;
    /** Sends the current value to the setter even when it did not change (audio thread, or
        message thread while not processing). */
    void resend() noexcept;

    /** The stored settings (any thread). */
    void setStart (float normalised) noexcept       { start.store (normalised, std::memory_order_relaxed); changed(); }
    /** End position (any thread). */
    void setEnd (float normalised) noexcept         { end.store (normalised, std::memory_order_relaxed); changed(); }
    /** The position while the knob is not modulated (any thread). */
    void setStaticValue (float normalised) noexcept { staticValue.store (normalised, std::memory_order_relaxed); changed(); }
    /** Motion switch (any thread). */
    void setModulated (bool on) noexcept            { modulated.store (on, std::memory_order_relaxed); changed(); }
    /** u in -1..1; stored as the curve coefficient k (any thread). */
    void setCurve (float u) noexcept                { curve.store (curveCoefficient (u), std::memory_order_relaxed); changed(); }

    /** The curve coefficient for a curve setting u; u comes from outside, so it is
        held in -1..1 (NaN counts as 0) and k stays finite (any thread). */
    static float curveCoefficient (float u) noexcept;

    /** A position a in 0..1 through curve k onto start..end; the knobs and the
        modulation modes share it (any thread). */
    static float mapThroughCurve (float a, float k, float start, float end) noexcept
    {
        return ((k + 1.0f) * a) / (a * k + 1.0f) * (end - start) + start;
    }

    const kelo::ParameterInfo info;

    // Read-outs (any thread).
    /** Start position (any thread). */
    float getStart() const noexcept       { return start.load (std::memory_order_relaxed); }
    /** End position (any thread). */
    float getEnd() const noexcept         { return end.load (std::memory_order_relaxed); }
    /** Static position (any thread). */
    float getStaticValue() const noexcept { return staticValue.load (std::memory_order_relaxed); }
    /** Curve coefficient k (any thread). */
    float getCurve() const noexcept       { return curve.load (std::memory_order_relaxed); }
    /** Motion switch (any thread). */
    bool isModulated() const noexcept     { return modulated.load (std::memory_order_relaxed); }
    /** The last amount and the last normalised value sent (audio thread). */
    float getAmount() const noexcept      { return amount; }
    /** The last normalised value sent (audio thread). */
    float getLastPosition() const noexcept { return lastPosition; }

private:
    float position() const noexcept;
    void changed() noexcept { if (changes != nullptr) changes->note(); }

    std::function<void (float)> setter;
    KnobChangeCount* const changes;
    std::atomic<float> start { 0.0f }, end { 1.0f }, staticValue { 0.5f }, curve { 0.0f };
    std::atomic<bool> modulated { true };

    // Audio thread only.
    float amount = 0.0f;
    float lastPosition = std::numeric_limits<float>::quiet_NaN();
};
