/*
 * Pins down the exact strings shown on knobs, footers, tooltips and renamed controls. Tables of
 * inputs and expected texts go straight into the ValueTexts functions, with no fixture and no
 * state carried between cases, so each row stands alone. NaN, infinity, negative zero and values
 * just under a unit change sit beside the ordinary ones, because those are where formatting tends
 * to break.
 */
#include "Source/ui/ValueTexts.h"
#include <gtest/gtest.h>
#include <limits>

namespace value_texts_test
{

namespace
{
constexpr float notANumber = std::numeric_limits<float>::quiet_NaN();
constexpr float infinity = std::numeric_limits<float>::infinity();

struct KnobCase
{
    float value;
    const char* unit;
    const char* parameterText;
    // Marks a parameter whose own text is shown in place of the number; the 0.09 Hz row expects
    // "OFF" to win even when this is false.
    bool stepped;
    const char* expected;
};
} // namespace

TEST (ValueTexts, KnobReadouts)
{
    // The unit is chosen from the raw value, before rounding: 999.96 is below 1000 and so reads
    // "1000 Hz", not "1.00 kHz", and 0.9996 s likewise reads "1000 ms". An empty unit still leaves
    // the separating space, as in "0.50 ".
    const KnobCase cases[] = {
        // Stepless values keep three figures and take "k" for thousands.
        { 440.0f, "Hz", "", false, "440 Hz" },
        { 1500.0f, "Hz", "", false, "1.50 kHz" },
        { 12000.0f, "Hz", "", false, "12.0 kHz" },
        { 150000.0f, "Hz", "", false, "150 kHz" },
        { -1500.0f, "Hz", "", false, "-1.50 kHz" },
        { 999.96f, "Hz", "", false, "1000 Hz" },
        { 25.0f, "dB", "", false, "25.0 dB" },
        { -6.0f, "dB", "", false, "-6.00 dB" },
        { 0.5f, "", "", false, "0.50 " },
        // Zero has no decade; tiny values, negative zero and rounding to zero carry no sign.
        { 0.0f, "dB", "", false, "0.0 dB" },
        { -0.0f, "dB", "", false, "0.0 dB" },
        { -0.004f, "dB", "", false, "0.0 dB" },
        { 1.0e-30f, "dB", "", false, "0.0 dB" },
        { notANumber, "dB", "", false, "" },
        { infinity, "Hz", "", false, "" },
        { -infinity, "dB", "", false, "" },
        // Percent is the bare whole number, halves away from zero.
        { 42.6f, "%", "", false, "43" },
        { 42.5f, "%", "", false, "43" },
        { -0.4f, "%", "", false, "0" },
        { notANumber, "%", "", false, "" },
        // Seconds switch to milliseconds below one.
        { 0.25f, "s", "", false, "250 ms" },
        { 0.9996f, "s", "", false, "1000 ms" },
        { 1.0f, "s", "", false, "1.0 s" },
        { 2.5f, "s", "", false, "2.5 s" },
        { 0.0f, "s", "", false, "0 ms" },
        // Stepped parameters show their own text; "OFF" stands alone.
        { 0.0f, "Hz", "OFF", true, "OFF" },
        { 0.09f, "Hz", "OFF", false, "OFF" },
        { 3.0f, "x", "3", true, "3 x" },
        { 2.0f, "", "1/4", true, "1/4 " },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ValueTexts::knobValue (c.value, c.unit, c.parameterText, c.stepped), juce::String (c.expected))
            << c.value << " " << c.unit;
}

TEST (ValueTexts, CurveReadouts)
{
    // The expected texts fit amount / 0.95 limited to one and cut to a whole percent: 0.5 / 0.95
    // is 0.526, which gives 52 where rounding would give 53. Negative zero counts as positive, but
    // -0.001 keeps its minus sign.
    const std::pair<float, const char*> cases[] = {
        { 0.0f, "+0%" }, { -0.0f, "+0%" }, { 0.5f, "+52%" }, { -0.5f, "-52%" },
        { 0.95f, "+100%" }, { -0.95f, "-100%" }, { 3.0f, "+100%" }, { -0.001f, "-0%" }, { notANumber, "+0%" },
    };
    for (const auto& [amount, expected] : cases)
        EXPECT_EQ (ValueTexts::curve (amount), juce::String (expected)) << amount;
}

TEST (ValueTexts, FooterTexts)
{
    // Halves round away from zero, so 74.5 gives 75 and -0.5 gives -1. The sign follows the
    // rounded number: 0.3 dB becomes a plain "0dB" without a plus.
    const struct { float value; const char* unit; const char* expected; } cases[] = {
        { 75.0f, "%", "75%" }, { 74.5f, "%", "75%" }, { 100.0f, "%", "100%" }, { 0.0f, "%", "0%" },
        { -12.0f, "dB", "-12dB" }, { -60.0f, "dB", "-inf" }, { -infinity, "dB", "-inf" },
        { 3.4f, "dB", "+3dB" }, { 15.0f, "dB", "+15dB" }, { 0.0f, "dB", "0dB" }, { -0.0f, "dB", "0dB" },
        { 0.3f, "dB", "0dB" }, { -0.5f, "dB", "-1dB" }, { notANumber, "dB", "" }, { notANumber, "%", "" },
    };
    // The third argument is the lower end of the range. For dB, a value at that end reads "-inf";
    // a percentage at its own lower end of 0 still reads "0%".
    for (const auto& c : cases)
        EXPECT_EQ (ValueTexts::footerValue (c.value, c.unit, juce::String (c.unit) == "dB" ? -60.0f : 0.0f),
                   juce::String (c.expected)) << c.value << c.unit;

    // The dynamic footers show their range in percent whatever the unit.
    EXPECT_EQ (ValueTexts::percent (37.5f), "38%");
    EXPECT_EQ (ValueTexts::percent (notANumber), "");
}

TEST (ValueTexts, HoverTextsAndNames)
{
    // The tooltip cuts the fraction off, 37.9 to 37, while percent rounds 37.5 up to 38. Raising
    // the second argument from 20.0 to 20.5 is enough to switch to the silent text, and NaN in
    // either argument does the same.
    EXPECT_EQ (ValueTexts::rangeBarTooltip (37.9f, 20.0f), "37%");
    EXPECT_EQ (ValueTexts::rangeBarTooltip (37.9f, 20.5f), ValueTexts::silentTooltip());
    EXPECT_EQ (ValueTexts::rangeBarTooltip (37.9f, notANumber), ValueTexts::silentTooltip());
    EXPECT_EQ (ValueTexts::rangeBarTooltip (notANumber, 0.0f), ValueTexts::silentTooltip());
    EXPECT_EQ (ValueTexts::switchTooltip ("Dynamic", true), "Dynamic: ON");
    EXPECT_EQ (ValueTexts::switchTooltip ("Step", false), "Step: OFF");

    EXPECT_EQ (ValueTexts::rangeKnobName ("EVF Mode Range"), "Macro");
    EXPECT_EQ (ValueTexts::rangeKnobName ("Depth"), "Depth");
    // The second argument decides the new name, not the displayed one alone: "Amount" becomes
    // "Mix" for DelMix but stays as it is for WidAmt. The flag adds "Semi" to the pitch knob.
    EXPECT_EQ (ValueTexts::effectKnobName ("Pitch", "ShPitch", true), "Pitch Semi");
    EXPECT_EQ (ValueTexts::effectKnobName ("Pitch", "ShPitch", false), "Pitch");
    EXPECT_EQ (ValueTexts::effectKnobName ("Smooth", "PuSmo", false), "Response");
    EXPECT_EQ (ValueTexts::effectKnobName ("Amount", "DelMix", false), "Mix");
    EXPECT_EQ (ValueTexts::effectKnobName ("Amount", "WidAmt", false), "Amount");
}

} // namespace value_texts_test
