#pragma once

#include <JuceHeader.h>

/** The texts the editor's controls write for values: knob read-outs, curve
    read-outs, the footer's value texts, switch hover texts and the names a knob
    shows when idle. Every function is plain formatting, so it can be checked
    without a component; a value that is not finite never reaches an integer
    conversion. */
namespace ValueTexts
{
/** "ON" or "OFF" (any thread). */
juce::String onOff (bool on);
/** The nearest whole number, halves away from zero ("43" for 42.5); empty when not finite (any thread). */
juce::String wholeNumber (double v);

/** A knob's read-out of a plain value. unit "%": the bare whole number; unit "s":
    milliseconds below one second, else seconds with one decimal; any other unit:
    "OFF" when the parameter's own text is "OFF", its own text and the unit when it
    has steps, else the value scaled to three figures (any thread). */
juce::String knobValue (float value, const juce::String& unit, const juce::String& parameterText, bool stepped);
/** A stepless value with its unit, "k" for thousands: 440 Hz, 1.50 kHz, 12.0 kHz, 150 kHz, -6.00 dB, 0.0 dB (any thread). */
juce::String scaledValue (float value, const juce::String& unit);
/** "250 ms" below one second, else "2.5 s" (any thread). */
juce::String seconds (float value);

/** A curve's read-out from its amount in -0.95..0.95: "+0%", "+52%", "-100%" (any thread). */
juce::String curve (float amount);

/** The fixed footer slider's text: the whole number and the unit without a space
    ("75%", "-12dB"); for "dB" the minimum reads "-inf" and values above 0 carry a "+" (any thread). */
juce::String footerValue (float value, const juce::String& unit, float minimum);
/** The whole number followed by "%" (any thread). */
juce::String percent (float value);

/** The hover text that keeps the tooltip window quiet without closing it (any thread). */
juce::String silentTooltip();
/** A range bar's hover text: its read-out cut to a whole number and "%", or the
    silent text when the pointer is more than 20 pixels from both handles (any thread). */
juce::String rangeBarTooltip (float readout, float hoverDistance);
/** label + ": ON" or label + ": OFF" (any thread). */
juce::String switchTooltip (const juce::String& label, bool on);

/** What a range knob shows when idle: "Macro" for the mode ranges that move the macro, else its name (any thread). */
juce::String rangeKnobName (const juce::String& name);
/** What an effect knob's caption shows when idle (any thread). */
juce::String effectKnobName (const juce::String& label, const juce::String& baseId, bool semitones);

//==============================================================================
// The mode panels' small knobs.
/** The value cut toward zero, as an integer ("49" for 49.9); empty when not finite (any thread). */
juce::String truncatedInteger (double v);
/** The LFO's free rate in Hz: two decimals cut below 10, one from 10 up, no trailing
    zeros ("0.45", "1", "12.5"); the lowest rates read "0.04" (any thread). */
juce::String lfoFreeRate (double hz);
/** The LFO's synced length of step index 0..19, "8" down to "1/64"; empty outside (any thread). */
juce::String lfoNoteLength (double index);
} // namespace ValueTexts
