#include "ModulatedParameter.h"

ModulatedParameter::ModulatedParameter (const kelo::ParameterInfo& i, std::function<void (float)>&& s,
                                        KnobChangeCount* changeCount)
    : info (i), setter (std::move (s)), changes (changeCount)
{
}

void ModulatedParameter::setAmount (float a) noexcept
{
    amount = a;
    update();
}

float ModulatedParameter::position() const noexcept
{
    if (! isModulated())
        return getStaticValue();

    return mapThroughCurve (amount, getCurve(), getStart(), getEnd());
}

void ModulatedParameter::update() noexcept
{
    const auto v = position();

    // Most blocks change nothing; the setter's kernels see a value once.
    if (v == lastPosition)
        return;

    lastPosition = v;
    setter (info.range.convertFrom0to1 (v));
}

void ModulatedParameter::resend() noexcept
{
    lastPosition = position();
    setter (info.range.convertFrom0to1 (lastPosition));
}

float ModulatedParameter::curveCoefficient (float u) noexcept
{
    // u in -1..1 maps to x in 0.025..0.975, which keeps k finite at both ends.
    u = std::isfinite (u) ? juce::jlimit (-1.0f, 1.0f, u) : 0.0f;
    const float x = ((u + 1.0f) * 1.9f * 0.5f - 0.95f + 1.0f) * 0.5f;
    return (2.0f * x - 1.0f) / (1.0f - x);
}
