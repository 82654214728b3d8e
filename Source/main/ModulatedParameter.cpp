#include "ModulatedParameter.h"

ModulatedParameter::ModulatedParameter (const kelo::ParameterInfo& i, std::function<void (float)>&& s)
    : info (i), setter (std::move (s))
{
}

void ModulatedParameter::setAmount (float a)
{
    // NaN on either side counts as a change, like any other differing value.
    if (a == amount)
        return;

    amount = a;
    if (modulated)
        update();
}

void ModulatedParameter::setStart (float v)       { start = v; update(); }
void ModulatedParameter::setEnd (float v)         { end = v; update(); }
void ModulatedParameter::setStaticValue (float v) { staticValue = v; update(); }
void ModulatedParameter::setModulated (bool on)   { modulated = on; update(); }
void ModulatedParameter::setCurve (float u)
{
    curve = curveCoefficient (u);
    update();
}

float ModulatedParameter::curveCoefficient (float u) noexcept
{
    // u in -1..1 maps to x in 0.025..0.975, which keeps k finite at both ends.
    u = std::isfinite (u) ? juce::jlimit (-1.0f, 1.0f, u) : 0.0f;
    const float x = ((u + 1.0f) * 1.9f * 0.5f - 0.95f + 1.0f) * 0.5f;
    return (2.0f * x - 1.0f) / (1.0f - x);
}

void ModulatedParameter::update()
{
    float v = staticValue;

    if (modulated)
        v = mapThroughCurve (amount, curve, start, end);

    setter (info.range.convertFrom0to1 (v));
}
