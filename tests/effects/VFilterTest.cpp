/*
 * Runs the same tests on the 12 and 24 filter effects, which share their parameters apart from the
 * prefix of the ids and names. Noise goes through each effect, and the output is compared with the
 * input sample by sample or checked for a bounded level. These comparisons cover the bypass of a
 * fully open low-pass, zero mix, and stability above Nyquist. A last test outside the suite
 * compares the two effects with each other.
 */
#include "EffectTestKit.h"
#include "Source/main/VFilter.h"

namespace v_filter_test
{

using namespace effect_test;

namespace
{
struct FilterCase { int id; const char* code; const char* name; };

class VFilterTest : public ::testing::TestWithParam<FilterCase>
{
protected:
    // Joins the prefix of the effect under test and a suffix, such as "F12" and "Cut" to "F12Cut".
    juce::String id (const char* suffix) const { return juce::String (GetParam().code) + suffix; }

    /** Noise through the effect at its settings, ramps settled first. */
    static juce::AudioBuffer<float> run (EffectHarness& h, int length)
    {
        h.effect().reset();
        auto buffer = stereo (fixtures::noise (length, 5, 0.5f));
        h.processInBlocks (buffer, 512);
        return buffer;
    }

    // Compares both channels exactly, without a tolerance, from the given sample on. A NaN in
    // either buffer counts as a difference, and b must be at least as long as a.
    static bool samePastFade (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int from)
    {
        for (int c = 0; c < 2; ++c)
            for (int i = from; i < a.getNumSamples(); ++i)
                if (a.getSample (c, i) != b.getSample (c, i))
                    return false;
        return true;
    }
};

double gainDb (EffectHarness& h, double frequency) { return gainDbThrough (h, frequency, 24000); }
} // namespace

TEST_P (VFilterTest, ParametersAndLatency)
{
    EffectHarness h (GetParam().id);
    const juce::String name = GetParam().name;
    const auto s = [] (const juce::String& t) { return t.toStdString(); };
    // The strings are held in local arrays because the parameter table takes bare character
    // pointers, which must stay valid until the check returns.
    const std::string ids[] = { s (id ("Cut")), s (id ("Res")), s (id ("Mix")), s (id ("Typ")) };
    const std::string names[] = { s (name + " Cutoff"), s (name + " Resonance"), s (name + " Mix"), s (name + " Type") };
    expectParameters (h, {
        { ids[0].c_str(), names[0].c_str(), "Hz", 10.0f, 22000.0f, 0.0f, 0.25f, 22000.0f, true },
        { ids[1].c_str(), names[1].c_str(), "", 0.1f, 5.0f, 0.0f, 0.25f, 0.707f, true },
        { ids[2].c_str(), names[2].c_str(), "%", 0.0f, 100.0f, 0.0f, 1.0f, 100.0f, true },
        { ids[3].c_str(), names[3].c_str(), "", 0.0f, 3.0f, 1.0f, 1.0f, 0.0f, false,
          { { 0.0f, "Lo-Pass" }, { 1.0f, "Hi-Pass" }, { 2.0f, "Bandpass" }, { 3.0f, "Notch" }, { 4.0f, "" } } },
    });
    EXPECT_EQ (h.effect().getLatencySamples(), 0.0f);
}

TEST_P (VFilterTest, OnlyALowPassAtExactly22kHzIsBypassed)
{
    struct Case { float type, cutoff, mix; bool bypassed; };
    // The bypass depends on type and cutoff, not on the mix, as the 30 % row shows. A cutoff of
    // 21999.9 Hz is already enough to switch the filter in.
    const Case cases[] = {
        { 0.0f, 22000.0f, 100.0f, true },  { 0.0f, 22000.0f, 30.0f, true },
        { 0.0f, 21999.9f, 100.0f, false }, { 1.0f, 22000.0f, 100.0f, false },
        { 2.0f, 22000.0f, 100.0f, false }, { 3.0f, 22000.0f, 100.0f, false },
    };
    // One effect serves all rows, so the filter is also switched from bypassed to active without a
    // reset in between.
    EffectHarness h (GetParam().id);
    h.set (id ("Res"), 5.0f);
    const auto in = stereo (fixtures::noise (4096, 5, 0.5f));

    for (const auto& c : cases)
    {
        h.set (id ("Typ"), c.type);
        h.set (id ("Cut"), c.cutoff);
        h.set (id ("Mix"), c.mix);
        // At 48 kHz the fade takes 384 samples, so 2048 leave ample room before the exact
        // comparison from sample 0.
        auto settle = stereo (fixtures::noise (2048, 9, 0.5f)); // the 8 ms fade, and the type installed
        h.processInBlocks (settle, 512);
        auto out = in;
        h.processInBlocks (out, 512);
        EXPECT_EQ (samePastFade (out, in, 0), c.bypassed) << c.type << ", " << c.cutoff << " Hz";
    }
}

TEST_P (VFilterTest, ZeroMixPassesTheInput)
{
    EffectHarness h (GetParam().id);
    h.set (id ("Cut"), 500.0f);
    h.set (id ("Mix"), 0.0f);
    const auto out = run (h, 8192);
    // Must use the same length, seed and level as the noise made in run, because it stands for
    // that input.
    const auto in = stereo (fixtures::noise (8192, 5, 0.5f));
    EXPECT_TRUE (samePastFade (out, in, 1024)); // past the mix glide and the bypass fade
}

TEST_P (VFilterTest, StaysStableAtLowRatesAtTheTopOfTheRange)
{
    // 20 kHz (the filter's own default) and 22 kHz are beyond Nyquist here.
    for (double rate : { 8000.0, 22050.0, 32000.0 })
        for (float type : { 0.0f, 1.0f, 2.0f, 3.0f })
        {
            EffectHarness h (GetParam().id);
            h.prepare (rate, 512);
            h.set (id ("Typ"), type);
            // Just below 22 kHz, since at exactly 22 kHz the low-pass would be bypassed and its
            // stability not tested.
            h.set (id ("Cut"), 21999.0f);
            h.set (id ("Res"), 5.0f);
            const auto out = run (h, (int) rate);
            ASSERT_TRUE (fixtures::allFinite (out.getReadPointer (0), out.getNumSamples()));
            // Measures the second half of one second of audio, after the onset. A resonance of 5
            // may raise the level well above the input's, so the limit is loose and catches only
            // runaway growth.
            EXPECT_LT (out.getMagnitude (0, out.getNumSamples() / 2, out.getNumSamples() / 2), 20.0f) << rate << " Hz, type " << type;
        }
}

TEST_P (VFilterTest, TailDecaysToSilence)
{
    EffectHarness h (GetParam().id);
    h.set (id ("Cut"), 200.0f);
    h.set (id ("Res"), 5.0f);
    expectDecayToSilence (h, stereo (fixtures::noise (h.blockSize * 20, 7, 0.9f)), 48000, 4800);
}

INSTANTIATE_TEST_SUITE_P (Effects, VFilterTest,
                          ::testing::Values (FilterCase { ProcessorId::Filter12, "F12", "Filter 12" },
                                             FilterCase { ProcessorId::Filter24, "F24", "Filter 24" }),
                          [] (const auto& p) { return std::string (p.param.code); });

TEST (VFilter, TwoStagesDoubleTheAttenuationInDecibels)
{
    EffectHarness f12 (ProcessorId::Filter12), f24 (ProcessorId::Filter24);
    f12.set ("F12Cut", 1000.0f);
    f24.set ("F24Cut", 1000.0f);
    // 8 kHz is three octaves above the cutoff. A slope of 12 dB per octave gives about -36 dB
    // there, so the limit of -30 leaves some room, and the second effect should reach twice the
    // measured figure.
    const auto g12 = gainDb (f12, 8000.0), g24 = gainDb (f24, 8000.0);
    EXPECT_LT (g12, -30.0);
    EXPECT_NEAR (g24, 2.0 * g12, 0.5);
}

} // namespace v_filter_test
