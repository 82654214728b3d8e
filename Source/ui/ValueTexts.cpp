#include "ValueTexts.h"
#include "Source/Parameters.h"
#include "Source/main/EffectHelpers.h"

namespace ValueTexts
{
namespace
{
// Far below every decade a float can reach: zero reads like the small values.
constexpr int decadeOfZero = -1000;

// The decade of a finite value, log10 cut toward zero; zero has none, and
// log10 (0) is minus infinity, which no integer can hold.
int decadeOf (double v) noexcept
{
    return v != 0.0 ? (int) std::trunc (std::log10 (std::abs (v))) : decadeOfZero;
}

// v with a fixed count of decimals; a value that prints as zero prints without a sign.
juce::String fixed (double v, int decimals)
{
    if (std::abs (v) < 0.5 * std::pow (10.0, -decimals))
        v = 0.0;
    return juce::String (v, decimals);
}

double roundedAwayFromZero (double v) noexcept
{
    // Far beyond every parameter range, but inside what an int64 holds.
    return juce::jlimit (-9.0e15, 9.0e15, std::round (v));
}
} // namespace

juce::String onOff (bool on)
{
    return on ? juce::String ("ON") : EffectHelpers::offText();
}

juce::String wholeNumber (double v)
{
    if (! std::isfinite (v))
        return {};
    return juce::String ((juce::int64) roundedAwayFromZero (v));
}

//==============================================================================
juce::String scaledValue (float value, const juce::String& unit)
{
    if (! std::isfinite (value))
        return {};

    double v = value;
    auto decade = decadeOf (v);
    auto prefixedUnit = unit;

    if (decade >= 3 && decade <= 5)
    {
        prefixedUnit = "k" + unit;
        v *= 0.001;
        decade -= 3;
    }

    // Three figures: two decimals for units, one for tens, none for hundreds.
    auto number = fixed (v, decade == -1 || decade == 0 ? 2 : 1);
    if (decade == 2)
        number = number.dropLastCharacters (2);
    return number + " " + prefixedUnit;
}

juce::String seconds (float value)
{
    if (! std::isfinite (value))
        return {};
    if (value < 1.0f)
        return wholeNumber ((double) value * 1000.0) + " ms";
    return fixed (value, 1) + " s";
}

juce::String knobValue (float value, const juce::String& unit, const juce::String& parameterText, bool stepped)
{
    if (unit == "%")
        return wholeNumber (value);
    if (unit == "s")
        return seconds (value);
    if (parameterText == EffectHelpers::offText())
        return parameterText;
    if (stepped)
        return parameterText + " " + unit;
    return scaledValue (value, unit);
}

//==============================================================================
juce::String curve (float amount)
{
    // A missing or broken curve value reads as the straight line.
    const auto u = std::isfinite (amount) ? (double) juce::jlimit (-0.95f, 0.95f, amount) : 0.0;
    const auto n = u * 100.0 / 0.95;
    // The small allowance lets the float limits ±0.95 read as the full 100 %.
    const auto whole = (int) std::floor (std::abs (n) + 1.0e-4);
    return juce::String (n >= 0.0 ? "+" : "-") + juce::String (whole) + "%";
}

//==============================================================================
juce::String footerValue (float value, const juce::String& unit, float minimum)
{
    const auto decibels = unit == "dB";
    if (decibels && value <= minimum)
        return "-inf";
    if (! std::isfinite (value))
        return {};

    // The sign follows the number shown: 0.3 dB reads 0dB, not +0dB.
    const auto rounded = roundedAwayFromZero (value);
    return (decibels && rounded > 0.0 ? "+" : "") + wholeNumber (rounded) + unit;
}

juce::String percent (float value)
{
    return std::isfinite (value) ? wholeNumber (value) + "%" : juce::String();
}

juce::String silentTooltip()
{
    return "cappero";
}

juce::String rangeBarTooltip (float readout, float hoverDistance)
{
    if (! (hoverDistance <= 20.0f) || ! std::isfinite (readout))
        return silentTooltip();
    return juce::String ((juce::int64) juce::jlimit (-9.0e15, 9.0e15, std::trunc ((double) readout))) + "%";
}

juce::String switchTooltip (const juce::String& label, bool on)
{
    return label + ": " + onOff (on);
}

//==============================================================================
juce::String rangeKnobName (const juce::String& name)
{
    if (name == "LFOModeRange" || name == "EVF Mode Range" || name == "SC Mode Range")
        return "Macro";
    return name;
}

juce::String effectKnobName (const juce::String& label, const juce::String& baseId, bool semitones)
{
    if (baseId == ParamIds::ShPitch && semitones)
        return label + " Semi";
    if (baseId == ParamIds::PuSmo)
        return "Response";
    // Most effects' "Amount" is their wet share; these three move a position instead.
    if (label == "Amount" && baseId != ParamIds::WidAmt && baseId != ParamIds::TreAmt && baseId != ParamIds::PanAmt)
        return "Mix";
    return label;
}
//==============================================================================
juce::String truncatedInteger (double v)
{
    if (! std::isfinite (v))
        return {};
    return juce::String ((juce::int64) juce::jlimit (-9.0e15, 9.0e15, std::trunc (v)));
}

juce::String lfoFreeRate (double hz)
{
    if (! std::isfinite (hz))
        return {};

    const auto x = juce::jmax (0.01, hz);
    // The range's floor of 0.04 Hz may arrive a hair low after the skew.
    if (x >= 0.03 && x <= 0.04)
        return "0.04";

    // Cut, not rounded, so the text never claims more than the rate; the tiny
    // nudge keeps a float's 0.29 (0.2899999...) from reading 0.28.
    const auto scale = x < 10.0 ? 100.0 : 10.0;
    const auto cut = std::trunc (x * scale + 1.0e-6) / scale;

    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", cut);
    return text;
}

juce::String lfoNoteLength (double index)
{
    static const char* const names[] = { "8", "6", "4", "3", "2", "1.5", "1", "3/4", "1/2", "1/4D",
                                         "1/4T", "1/4", "1/8D", "1/8T", "1/8", "1/16D", "1/16T", "1/16", "1/32", "1/64" };
    if (! std::isfinite (index) || index < 0.0)
        return {};
    const auto i = (size_t) std::trunc (index);
    return i < std::size (names) ? juce::String (names[i]) : juce::String();
}
} // namespace ValueTexts
