#include "StateValues.h"

namespace StateValues
{

std::optional<double> readFiniteNumber (const juce::var& value)
{
    double d = 0.0;

    if (value.isInt() || value.isInt64() || value.isDouble() || value.isBool())
    {
        d = (double) value;
    }
    else if (value.isString())
    {
        const auto text = value.toString().trim();
        if (text.isEmpty())
            return {};

        // JUCE's reader ignores the C locale, whose decimal point may be a comma in a host.
        auto p = text.getCharPointer();
        d = juce::CharacterFunctions::readDoubleValue (p);
        if (! p.isEmpty())
            return {};
    }
    else
    {
        return {};
    }

    if (! std::isfinite (d))
        return {};
    return d;
}

int readIndex (const juce::var& value, int limit)
{
    const auto d = readFiniteNumber (value);
    return (d.has_value() && *d >= 0.0 && *d < (double) limit) ? (int) *d : -1;
}

} // namespace StateValues
