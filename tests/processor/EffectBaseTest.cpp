/*
 * Tests how one modulated parameter turns its amount, curve and window into the value its setter
 * receives, and how the effect base blends dry and wet signal. The parameter tests record the
 * setter's calls. The effect tests run a stub whose gain makes the wet level known, so the output
 * reveals the weights used. Two ramps shape that output, one for switching on and off and one for
 * the mix, and both advance once per sample frame.
 */
#include "StubEffect.h"
#include "support/SignalFixtures.h"
#include <gtest/gtest.h>

TEST (ModulatedParameter, CurveAndAmountGiveTheStatedValues)
{
    // The values fit (1 + k)a / (1 + ka), spread over the window from start to end. For u = 1, k
    // is 38, so a = 0.5 gives 19.5 / 20 = 0.975. With u = 0 the amount stays linear: 0.75 in a
    // window from 1 to 0.2 gives 1 - 0.75 * 0.8 = 0.4.
    struct Case { float u, a, start, end, expected; };
    const Case cases[] = {
        { 0.0f, 0.25f, 0.0f, 1.0f, 0.25f },
        { 0.0f, 0.5f, 0.2f, 0.6f, 0.4f },
        { 1.0f, 0.5f, 0.0f, 1.0f, 0.975f },
        { 1.0f, 0.0f, 0.1f, 0.9f, 0.1f },
        { -1.0f, 1.0f, 0.0f, 1.0f, 1.0f },
        { 0.0f, 0.5f, 1.0f, 0.0f, 0.5f },   // start above end falls with the amount
        { 0.0f, 0.75f, 1.0f, 0.2f, 0.4f },
    };

    for (const auto& c : cases)
    {
        // Starts outside the parameter's range, so a setter that was never called cannot pass for
        // a result of 0.
        float received = -1.0f;
        ModulatedParameter p ({ "X", "X", {}, { 0.0f, 100.0f }, 0.0f, {} }, [&] (float v) { received = v; });
        p.setStart (c.start);
        p.setEnd (c.end);
        p.setCurve (c.u);
        p.setAmount (c.a);
        p.update();
        EXPECT_NEAR (received, 100.0f * c.expected, 1e-3f) << "u " << c.u << " a " << c.a;
    }

    EXPECT_FLOAT_EQ (ModulatedParameter::curveCoefficient (0.0f), 0.0f);
    EXPECT_NEAR (ModulatedParameter::curveCoefficient (1.0f), 38.0f, 1e-3f);
    EXPECT_NEAR (ModulatedParameter::curveCoefficient (-1.0f), -0.95f / 0.975f, 1e-5f);
}

TEST (ModulatedParameter, StoredSettingsReachTheSetterOnTheNextUpdateOnce)
{
    int calls = 0;
    float received = 0.0f;
    ModulatedParameter p ({ "X", "X", {}, { 0.0f, 1.0f }, 0.0f, {} }, [&] (float v) { ++calls; received = v; });

    p.setAmount (0.5f);
    p.setAmount (0.5f);
    // The amount reaches the setter directly, without update(), but the repeated 0.5 causes no
    // second call.
    EXPECT_EQ (calls, 1);

    // Settings are only stored; the next update applies them, and only a new value counts.
    p.setModulated (false);
    EXPECT_EQ (calls, 1);
    p.update();
    EXPECT_FLOAT_EQ (received, 0.5f); // the static value
    calls = 0;
    p.setAmount (0.8f);
    // While modulation is off the amount is only remembered; it comes into force at 0.8 once
    // modulation is on again.
    EXPECT_EQ (calls, 0);
    p.setStaticValue (0.2f);
    p.setStaticValue (0.3f);
    p.update();
    p.update();
    EXPECT_EQ (calls, 1);
    EXPECT_FLOAT_EQ (received, 0.3f);
    p.setModulated (true);
    p.update();
    EXPECT_FLOAT_EQ (received, 0.8f);

    // A resend repeats the value even when it did not change.
    p.resend();
    // Counted since the reset to 0: one call for the static 0.3, one for the modulated 0.8 and one
    // for the resend.
    EXPECT_EQ (calls, 3);

    // A curve from outside that is not finite or out of range never reaches the setter as NaN.
    p.setCurve (std::numeric_limits<float>::quiet_NaN());
    p.update();
    EXPECT_TRUE (std::isfinite (received));
    p.setCurve (50.0f);
    p.update();
    EXPECT_TRUE (std::isfinite (received));
}

TEST (EffectBase, OnOffFadeLengthsAndFadedOutCallback)
{
    // Both step counts are 8 ms rounded down: 44100 * 0.008 = 352.8 gives 352, and 48000 * 0.008
    // gives 384.
    for (auto [rate, steps] : { std::pair { 44100.0, 352 }, std::pair { 48000.0, 384 } })
    {
        StubEffect effect;
        EXPECT_EQ (effect.enableRamp.isSmoothing(), false);
        effect.prepareProcessor (rate, 1024, 2);

        int fadedOutCalls = 0;
        effect.onFadedOut = [&] { ++fadedOutCalls; };
        effect.applyGain = true;
        effect.gain = 0.0f; // the wet signal is silence, so the output shows the fade

        juce::AudioBuffer<float> block (2, 1024);
        for (int i = 0; i < 1024; ++i)
            for (int c = 0; c < 2; ++c)
                block.setSample (c, i, 1.0f);

        // Holds the mix fully wet, so that the enable fade alone brings the dry signal in.
        effect.mixRamp.setCurrentAndTargetValue (1.0f);
        effect.setEnabled (false);
        effect.processWithMix (block);

        EXPECT_LT (block.getSample (0, steps - 2), 1.0f);
        EXPECT_FLOAT_EQ (block.getSample (0, steps - 1), 1.0f) << rate;
        EXPECT_FLOAT_EQ (block.getSample (1, 1023), 1.0f);
        // The callback comes once per frame after the fade's last step, not once per block or
        // channel: 1024 - 384 = 640 calls at 48 kHz.
        EXPECT_EQ (fadedOutCalls, 1024 - steps) << rate;
    }
}

TEST (EffectBase, APartialMixWeighsDryAndWetByTheMix)
{
    // A dry level of 0.8 and a wet one of 0.4, mixed a quarter wet: settled, and
    // while the mix glides to three quarters.
    for (const auto target : { 0.25f, 0.75f })
    {
        StubEffect effect;
        effect.prepareProcessor (48000.0, 256, 2);
        effect.applyGain = true;
        effect.gain = 0.5f;
        effect.mixRamp.setCurrentAndTargetValue (0.25f);
        effect.mixRamp.setTargetValue (target);
        // A copy taken before processing goes through the same steps as the effect's own ramp. It
        // must advance once per frame, outside the channel loop.
        auto weights = effect.mixRamp;

        juce::AudioBuffer<float> block (2, 256);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (block.getWritePointer (c), 0.8f, 256);
        effect.processWithMix (block);

        for (int i = 0; i < 256; ++i)
        {
            const auto w = weights.getNextValue();
            // At a weight of 0.25 this is 0.6 + 0.1 = 0.7, and at 0.75 it is 0.2 + 0.3 = 0.5.
            for (int c = 0; c < 2; ++c)
                ASSERT_NEAR (block.getSample (c, i), (1.0f - w) * 0.8f + w * 0.4f, 1.0e-6f) << "mix to " << target << ", sample " << i;
        }
    }
}

TEST (EffectBase, EmptyBlockRunsTheEffectButAdvancesNoRamp)
{
    StubEffect effect;
    effect.prepareProcessor (48000.0, 512, 2);
    effect.setEnabled (false);
    int fadedOut = 0;
    effect.onFadedOut = [&] { ++fadedOut; };

    juce::AudioBuffer<float> empty (2, 0);
    effect.processWithMix (empty);
    EXPECT_EQ (effect.processCalls, 1);
    // The fade is still pending, so it will be heard in full in the next block that has samples.
    EXPECT_TRUE (effect.isEnableRampActive());
    EXPECT_EQ (fadedOut, 0);
}

TEST (EffectBase, MixRampLengthsAndParameterLists)
{
    StubEffect effect;
    effect.prepareProcessor (44100.0, 64, 2);
    effect.mixRamp.setTargetValue (0.0f);
    int steps = 0;
    while (effect.mixRamp.isSmoothing())
    {
        effect.mixRamp.getNextValue();
        ++steps;
    }
    EXPECT_EQ (steps, 6615); // floor (44100 x 0.15f)

    ASSERT_EQ (effect.getModulatedParameters().size(), 1);
    EXPECT_EQ (effect.getModulatedParameters()[0]->info.id, "StubGain");
    ASSERT_EQ (effect.getOtherParameters().size(), 1u);
    effect.setModulationAmount (0.3f);
    // The amount arrives in the effect's gain at once, with no block processed in between.
    EXPECT_NEAR (effect.gain, 0.3f, 1e-6f);
    EXPECT_FLOAT_EQ (effect.modulationAmount, 0.3f);
}
