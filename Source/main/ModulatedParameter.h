#pragma once

#include "kelo/ParameterInfo.h"

/** One knob of an effect: start, end and static positions (normalised 0..1),
    a curve and a motion switch; turns the global amount into the knob's value. */
class ModulatedParameter
{
public:
    ModulatedParameter (const kelo::ParameterInfo& info, std::function<void (float)>&& setter);

    /** Applies a new global amount; an equal one costs one comparison (audio thread). */
    void setAmount (float a);
    void setStart (float normalised);
    void setEnd (float normalised);
    void setStaticValue (float normalised);
    void setModulated (bool on);
    /** u in -1..1; stored as the curve coefficient k. */
    void setCurve (float u);

    /** Computes the value and hands it to the effect's setter. */
    void update();

    /** The curve coefficient for a curve setting u; u comes from outside, so it is
        held in -1..1 (NaN counts as 0) and k stays finite. */
    static float curveCoefficient (float u) noexcept;

    /** A position a in 0..1 through curve k onto start..end; the knobs and the
        modulation modes share it. */
    static float mapThroughCurve (float a, float k, float start, float end) noexcept
    {
        return ((k + 1.0f) * a) / (a * k + 1.0f) * (end - start) + start;
    }

    const kelo::ParameterInfo info;

    float getStart() const noexcept       { return start; }
    float getEnd() const noexcept         { return end; }
    float getStaticValue() const noexcept { return staticValue; }
    float getAmount() const noexcept      { return amount; }
    float getCurve() const noexcept       { return curve; }
    bool isModulated() const noexcept     { return modulated; }

private:
    std::function<void (float)> setter;
    float start = 0.0f;
    float end = 1.0f;
    float staticValue = 0.5f;
    float amount = 0.0f;
    float curve = 0.0f;
    bool modulated = true;
};
