/*
 * Drives the randomisation of a whole Vandrel processor whose effects are stubs, so that a test
 * sees only which slots, switches and values were drawn. Each fixture test writes the slot order,
 * the random flags and the limits into the custom state, seeds the generator, calls one randomise
 * method and reads the parameters back as normalised 0..1 values. The seed has to be set before
 * the call, since the call itself consumes the draws. Loops over many seeds check rules that must
 * hold for every draw, and collect results in sets to show that each permitted outcome does turn
 * up.
 */
#include "StubEffect.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include <gtest/gtest.h>
#include <set>

namespace randomisation_test
{

namespace
{
/** Stub knobs, and other parameters with a continuous 0..1 range so that in-range draws show. */
std::unique_ptr<VProcessor> makeEffect (const juce::StringArray& knobs, const juce::StringArray& others = {})
{
    auto effect = std::make_unique<StubEffect> (knobs, juce::StringArray {});
    if (! others.isEmpty())
    {
        // These parameters start at 0.5, and their range of 0..1 makes plain and normalised values
        // equal. A test whose limits leave out 0.5 therefore proves that a draw took place.
        kelo::ParameterList list;
        for (const auto& id : others)
            list.push_back ({ { id, "Stub " + id, {}, { 0.0f, 1.0f }, 0.5f, {} }, [] (float) {} });
        effect->setOtherParameters (std::move (list));
    }
    return effect;
}

/** The effects the randomisation treats specially, as stubs with their real ids. */
std::unique_ptr<VProcessor> randomFactory (int id)
{
    // An id without a case still gets a stub, only one without knobs, so any effect can be drawn
    // into a slot. A knob name is a base: the tests add C, S or E for its static, start and end
    // values, and M, R, RM, RS or RE for its state keys.
    switch (id)
    {
        case Delay:            return makeEffect ({ "DelMix", "DelTf" }, { "DelTm", "DelTone" });
        case Shifter:          return makeEffect ({ "ShPitch" });
        case ShifterPlus:      return makeEffect ({ "ShPitchPlus" });
        case Compressor:       return makeEffect ({ "OttGain" });
        case SimpleCompressor: return makeEffect ({ "SCompGain" });
        case Utility:          return makeEffect ({ "UtGain" });
        case Reverb:           return makeEffect ({ "RevMix" });
        default:               return makeEffect ({});
    }
}

constexpr int E = -1; // an empty slot

struct RandomFixture : ::testing::Test
{
    // Must stay the first member: the two references below point into it and are bound in order of
    // declaration.
    Vandrel processor { randomFactory };
    kelo::CustomState& state = processor.getCustomState();
    const kelo::ParameterMap& map = processor.getParameterMap();

    // The id must name an existing parameter, as the pointer is used without a check. Both helpers
    // work in normalised values, unlike map.setValue, which other tests give plain values such as
    // 12.
    float value (const juce::String& id) { return map.getParameter (id)->getValue(); }
    void setValue (const juce::String& id, float normalised) { map.getParameter (id)->setValueNotifyingHost (normalised); }
    bool flag (const juce::String& key) { return (bool) state.getValue (key); }

    EffectChain::Order proc() { return EffectChain::normaliseOrder (state.getValue ("Proc")); }
    void setProc (const EffectChain::Order& order)
    {
        juce::Array<juce::var> a;
        for (auto id : order)
            a.add (id);
        state.setValue ("Proc", a);
    }

    // The limits are normalised too. They are passed as vars so that a test can also store text,
    // nothing at all or NaN, as a damaged state might hold.
    void setLimits (const juce::String& base, juce::var lo, juce::var hi)
    {
        state.setValue (base + "RS", lo);
        state.setValue (base + "RE", hi);
    }
};

/** A well-mixed seed: the generator's first draws after a small seed are all tiny. */
juce::int64 seedFor (int run) noexcept
{
    // Adding 1 keeps run 0 from giving seed 0. The product is taken unsigned because it may wrap,
    // which is undefined for signed integers; as the factor is odd, different runs still give
    // different seeds.
    return (juce::int64) ((juce::uint64) (run + 1) * 0x9e3779b97f4a7c15ull);
}

::testing::AssertionResult within (float v, float lo, float hi)
{
    // The small margin absorbs float rounding on the way through the parameter. NaN and infinity
    // fail whatever the limits are.
    if (std::isfinite (v) && v >= lo - 1e-5f && v <= hi + 1e-5f)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << v << " outside " << lo << ".." << hi;
}
} // namespace

//==============================================================================
TEST_F (RandomFixture, AllSlotsGetSevenDifferentEffectsSwitchedOn)
{
    // The first slot is drawn from one of these two groups with even chances, although they differ
    // in size: seven effects against three.
    const std::set<int> groupA { Bitcrusher, Delay, Distortion, Filter24, Compressor, Phaser, Reverb };
    const std::set<int> groupB { Pan, Flanger, Wide };
    std::set<int> seen;
    int firstFromA = 0;
    constexpr int runs = 300;

    for (int seed = 0; seed < runs; ++seed)
    {
        processor.setRandomSeed (seedFor (seed));
        // Emptied before each run, so nothing is left over from the last one. All seven slots are
        // then filled, even 0 to 2, which are locked by default: this method does not look at the
        // locks.
        setProc ({ E, E, E, E, E, E, E });
        processor.randomiseAllSlots();

        const auto order = proc();
        const std::set<int> distinct (order.begin(), order.end());
        ASSERT_EQ (distinct.size(), 7u);
        for (auto id : order)
        {
            ASSERT_TRUE (juce::isPositiveAndBelow (id, (int) NumProcessorIds));
            EXPECT_TRUE (processor.getEffectChain().isEffectEnabledFlag (id));
            // Switched off again, so that the flag checked in the next run can only have been set
            // by that run.
            processor.setEffectEnabled (id, false);
        }

        // The first slot of an empty chain never needs a redraw.
        EXPECT_TRUE (groupA.count (order[0]) + groupB.count (order[0]) == 1) << order[0];
        firstFromA += (int) groupA.count (order[0]);
        seen.insert (order.begin(), order.end());
    }

    // With 300 runs this accepts 120 to 180 first slots from group A. The seeds are fixed, so the
    // count does not vary from one test run to the next.
    EXPECT_NEAR (firstFromA, runs / 2, runs / 10);
    EXPECT_EQ (seen.size(), (size_t) NumProcessorIds); // the redraw reaches every effect
}

TEST_F (RandomFixture, UnlockedSlotsAreRefilledAndLockedOnesKept)
{
    // Default flags: slots 0 to 2 locked, 3 to 6 free.
    for (int seed = 0; seed < 50; ++seed)
    {
        processor.setRandomSeed (seedFor (seed));
        setProc ({ Delay, Compressor, Reverb, E, E, E, E });
        processor.randomiseUnlockedSlots();

        const auto order = proc();
        EXPECT_EQ (order[0], Delay);
        EXPECT_EQ (order[1], Compressor);
        EXPECT_EQ (order[2], Reverb);
        const std::set<int> refilled (order.begin() + 3, order.end());
        // Four slots giving a set of four ids means that no effect was drawn twice.
        EXPECT_EQ (refilled.size(), 4u);
        for (auto id : refilled)
            EXPECT_TRUE (id >= 0 && id != Delay && id != Compressor && id != Reverb) << id;
    }

    // The flag works the other way round from its name: false keeps a slot as it is, true lets it
    // be refilled. With all seven false nothing may change, and the empty slots stay empty.
    for (int slot = 0; slot < 7; ++slot)
        state.setValue ("PLock" + juce::String (slot), false);
    setProc ({ Delay, E, Reverb, E, Pan, E, E });
    processor.randomiseUnlockedSlots();
    EXPECT_EQ (proc(), (EffectChain::Order { Delay, E, Reverb, E, Pan, E, E }));

    state.setValue ("PLock1", true);
    processor.randomiseUnlockedSlots();
    const auto order = proc();
    // Only slot 1 is open now. Its new effect must differ from those in the kept slots on both
    // sides of it, not just from the ones before it.
    EXPECT_TRUE (order[1] >= 0 && order[1] != Delay && order[1] != Reverb && order[1] != Pan);
    EXPECT_EQ (order[4], Pan);
}

//==============================================================================
TEST_F (RandomFixture, KnobFlagsDecideWhatChangesWithinLimits)
{
    // A knob with R off keeps its values; its motion switch is still redrawn
    // when RM is on and its effect sits in an unlocked slot.
    setProc ({ E, E, E, Delay, E, E, E });
    // Delay sits in slot 3, which is free by default, so its motion switch may be redrawn while R
    // protects the three values.
    state.setValue ("DelTfR", false);
    state.setValue ("DelTfRM", true);
    const float s = value ("DelTfS"), e = value ("DelTfE"), c = value ("DelTfC");
    std::set<bool> motions;
    for (int seed = 0; seed < 20; ++seed)
    {
        processor.setRandomSeed (seedFor (seed));
        processor.randomiseEffectInRanges (Delay);
        motions.insert (flag ("DelTfM"));
        EXPECT_EQ (value ("DelTfS"), s);
        EXPECT_EQ (value ("DelTfE"), e);
        EXPECT_EQ (value ("DelTfC"), c);
    }
    EXPECT_EQ (motions.size(), 2u);

    // In a locked slot the motion switch stays.
    setProc ({ Delay, E, E, E, E, E, E });
    // RM is still on from above, so only the locked slot 0 can be what holds the switch.
    state.setValue ("DelTfM", true);
    for (int seed = 0; seed < 20; ++seed)
    {
        processor.setRandomSeed (seedFor (seed));
        processor.randomiseEffectInRanges (Delay);
        EXPECT_TRUE (flag ("DelTfM"));
    }

    // Values land within the limits: static, start and end; other parameters
    // with R set; sync switches (R off after a reset) stay.
    setLimits ("DelMix", 0.2, 0.4);
    setLimits ("DelTone", 0.25, 0.3);
    // With RM off the motion switch stays as the loop sets it, and that decides which values are
    // drawn: C when it is off, S and E when it is on. Delay is still in locked slot 0, so a lock
    // holds back the motion switch but not the values.
    state.setValue ("DelMixRM", false);
    const float syncSwitch = value ("DelTm");
    for (bool motion : { false, true })
    {
        state.setValue ("DelMixM", motion);
        for (int seed = 0; seed < 30; ++seed)
        {
            processor.setRandomSeed (seedFor (seed));
            processor.randomiseEffectInRanges (Delay);
            EXPECT_TRUE (within (value (motion ? "DelMixS" : "DelMixC"), 0.2f, 0.4f));
            EXPECT_TRUE (! motion || within (value ("DelMixE"), 0.2f, 0.4f));
            EXPECT_TRUE (within (value ("DelTone"), 0.25f, 0.3f));
            EXPECT_EQ (value ("DelTm"), syncSwitch);
        }
    }
}

TEST_F (RandomFixture, MotionPairsSpreadWhenTheyCanAndCollapseOnEqualLimits)
{
    setProc ({ E, E, E, Delay, E, E, E });
    state.setValue ("DelMixM", true);
    state.setValue ("DelMixRM", false);

    for (int seed = 0; seed < 100; ++seed)
    {
        processor.setRandomSeed (seedFor (seed));
        processor.randomiseEffectInRanges (Delay);
        // Start and end are drawn at least 0.1 apart, in either direction, hence the absolute
        // value.
        EXPECT_GE (std::abs (value ("DelMixS") - value ("DelMixE")), 0.1f - 1e-5f) << seed;
    }

    // Equal limits leave no room for the gap, and the limits win: both ends land on 0.3.
    setLimits ("DelMix", 0.3, 0.3);
    processor.randomiseEffectInRanges (Delay);
    EXPECT_NEAR (value ("DelMixS"), 0.3f, 1e-5f);
    EXPECT_NEAR (value ("DelMixE"), 0.3f, 1e-5f);
}

TEST_F (RandomFixture, PitchKnobsLandOnOctavesAndFifths)
{
    // The knob spans 48 semitones with 0 in the middle, so a position is (semitones + 24) / 48.
    // The nine entries are -24, -19, -12, -5, 0, 7, 12, 19 and 24 semitones; 7, for example, gives
    // 31 / 48.
    const std::vector<float> positions { 0.0f, 5 / 48.0f, 12 / 48.0f, 19 / 48.0f, 0.5f, 31 / 48.0f, 36 / 48.0f, 43 / 48.0f, 1.0f };
    auto positionOf = [&positions] (float v)
    {
        // Neighbouring positions are at least 5 / 48 apart, so at most one can match within the
        // tolerance.
        for (size_t i = 0; i < positions.size(); ++i)
            if (std::abs (v - positions[i]) < 1e-5f)
                return (int) i;
        return -1;
    };

    setProc ({ E, E, E, Shifter, ShifterPlus, E, E });
    for (const juce::String base : { "ShPitch", "ShPitchPlus" })
    {
        state.setValue (base + "M", false);
        setLimits (base, 0.0, 1.0);
        std::set<int> seen;
        for (int seed = 0; seed < 200; ++seed)
        {
            processor.setRandomSeed (seedFor (seed));
            processor.randomiseAllEffects();
            const int i = positionOf (value (base + "C"));
            ASSERT_GE (i, 0) << value (base + "C");
            seen.insert (i);
        }
        EXPECT_EQ (seen.size(), positions.size()) << base;

        setLimits (base, 0.5, 0.5);
        processor.randomiseAllEffects();
        EXPECT_NEAR (value (base + "C"), 0.5f, 1e-5f) << base; // 0 semitones
    }

    // Free randomisation draws intervals too.
    for (int seed = 0; seed < 30; ++seed)
    {
        processor.setRandomSeed (seedFor (seed));
        processor.randomiseEffect (Shifter);
        // Free randomisation redraws the motion switch as well, so the switch has to be read after
        // the call to know which values were drawn.
        for (const auto* suffix : flag ("ShPitchM") ? std::vector<const char*> { "S", "E" } : std::vector<const char*> { "C" })
            EXPECT_GE (positionOf (value (juce::String ("ShPitch") + suffix)), 0);
    }
}

TEST_F (RandomFixture, UtilityGainMakesUpForTheCompressorGain)
{
    setProc ({ Compressor, Utility, E, E, E, E, E });
    for (const juce::String base : { "OttGain", "SCompGain", "UtGain" })
    {
        state.setValue (base + "R", true);
        state.setValue (base + "RM", true);
    }
    // SimpleCompressor is in no slot, so these values are not redrawn and the expected Utility
    // gains follow from them as 1 - x: 0.45 gives 0.55.
    setValue ("SCompGainC", 0.45f);
    setValue ("SCompGainS", 0.3f);
    setValue ("SCompGainE", 0.9f);

    processor.setRandomSeed (seedFor (3));
    processor.randomiseAllEffects();

    // The second compressor's pass is the one that remains; start and end keep
    // to the Utility's limits 0.433..0.567, the static value does not.
    EXPECT_NEAR (value ("UtGainC"), 0.55f, 1e-5f);
    EXPECT_NEAR (value ("UtGainS"), 0.567f, 1e-5f); // 1 - 0.3 = 0.7, capped at the upper limit
    EXPECT_NEAR (value ("UtGainE"), 0.433f, 1e-5f); // 1 - 0.9 = 0.1, below the lower limit
    EXPECT_TRUE (within (value (flag ("OttGainM") ? "OttGainS" : "OttGainC"), 0.4f, 0.6f));

    // Without every flag the Utility is left alone, neither linked nor drawn.
    state.setValue ("UtGainRM", false);
    // 0.8 is neither the linked value 0.55 nor inside the Utility's limits, so a link or a draw
    // would both show.
    setValue ("UtGainC", 0.8f);
    processor.randomiseAllEffects();
    EXPECT_NEAR (value ("UtGainC"), 0.8f, 1e-5f);
}

TEST_F (RandomFixture, LimitsFromOutsideAreClampedAndNaNIgnored)
{
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    // A NaN limit falls back to its end of the range, 0 for the lower and 1 for the upper. Others
    // are clamped to 0..1, so 2 and -1 become 1 and 0, a reversed pair for which any value in 0..1
    // is accepted. Text that is no number and an empty var both read as 0.
    struct Case { juce::var lo, hi; float expectLo, expectHi; };
    const std::vector<Case> cases {
        { nan, 0.5, 0.0f, 0.5f },
        { 0.5, nan, 0.5f, 1.0f },
        { -inf, inf, 0.0f, 1.0f },
        { -5.0, 7.0, 0.0f, 1.0f },
        { 2.0, -1.0, 0.0f, 1.0f },
        { "abc", "x", 0.0f, 0.0f },
        { juce::var(), juce::var(), 0.0f, 0.0f },
    };

    setProc ({ E, E, E, Delay, E, E, E });
    state.setValue ("DelMixRM", false);
    auto* stub = dynamic_cast<StubEffect*> (processor.getEffect (Delay));
    ASSERT_NE (stub, nullptr);

    for (const auto& c : cases)
        for (bool motion : { false, true })
        {
            setLimits ("DelMix", c.lo, c.hi);
            setLimits ("DelTone", c.lo, c.hi);
            state.setValue ("DelMixM", motion);
            for (int seed = 0; seed < 10; ++seed)
            {
                processor.setRandomSeed (seedFor (seed));
                processor.randomiseEffectInRanges (Delay);
                EXPECT_TRUE (within (value (motion ? "DelMixE" : "DelMixC"), c.expectLo, c.expectHi)) << c.lo.toString();
                EXPECT_TRUE (within (value ("DelTone"), c.expectLo, c.expectHi)) << c.lo.toString();
                // Checks what reached the effect itself, in plain knob units of 0..100, and not
                // just what the parameters report.
                for (const auto& [knob, plain] : stub->knobValues)
                    EXPECT_TRUE (within (plain, 0.0f, 100.0f)) << knob;
            }
        }
}

//==============================================================================
TEST (Randomisation, TheSameSeedGivesTheSameResult)
{
    auto run = [] (juce::int64 seed)
    {
        // A new processor for each run, so that only the seed can make two saved states differ.
        Vandrel p (randomFactory);
        p.setRandomSeed (seedFor ((int) seed));
        p.randomiseAllSlots();
        p.randomiseChainEffects();
        p.randomiseAllEffects();
        return p.saveState().toXmlString();
    };

    EXPECT_EQ (run (7), run (7));
    EXPECT_NE (run (7), run (8));
}

TEST_F (RandomFixture, RandomParameterRefillsUnlockedSlotsAndRandomisesWithinLimits)
{
    setProc ({ Delay, E, E, E, E, E, E });
    setLimits ("DelTone", 0.6, 0.61);
    processor.setRandomSeed (seedFor (11));
    // Setting this parameter runs the randomisation before the call returns, so the seed and
    // limits have to be in place already and the results can be read straight away.
    map.setValue ("GRand", 1.0f);

    const auto order = proc();
    EXPECT_EQ (order[0], Delay);
    EXPECT_EQ (order[1], E);
    EXPECT_EQ (order[2], E);
    for (int slot = 3; slot < 7; ++slot)
        EXPECT_GE (order[(size_t) slot], 0);
    EXPECT_TRUE (within (value ("DelTone"), 0.6f, 0.61f));
}

TEST_F (RandomFixture, FreeRandomisationIgnoresFlagsAndLimits)
{
    state.setValue ("DelTfR", false);
    setLimits ("DelTf", 0.4, 0.41);
    std::set<bool> motions;
    bool leftTheLimits = false, movedSyncSwitch = false;
    const float syncSwitch = value ("DelTm");

    for (int seed = 0; seed < 20; ++seed)
    {
        processor.setRandomSeed (seedFor (seed));
        processor.randomiseEffect (Delay);
        motions.insert (flag ("DelTfM"));
        const float v = value (flag ("DelTfM") ? "DelTfS" : "DelTfC");
        // Gathered over all the seeds, because a single free draw may fall inside the narrow
        // limits by chance.
        leftTheLimits = leftTheLimits || v < 0.4f || v > 0.41f;
        movedSyncSwitch = movedSyncSwitch || value ("DelTm") != syncSwitch;
    }

    EXPECT_EQ (motions.size(), 2u);
    EXPECT_TRUE (leftTheLimits);
    EXPECT_TRUE (movedSyncSwitch);
}

TEST_F (RandomFixture, AllRandomFlagsSwitchTogether)
{
    processor.setRandomFlagsForAll (false);
    for (const juce::String base : { "DelMix", "DelTf", "ShPitch", "UtGain" })
    {
        EXPECT_FALSE (flag (base + "R")) << base;
        EXPECT_FALSE (flag (base + "RM")) << base;
    }
    EXPECT_TRUE (flag ("DelToneR")); // other parameters are not touched

    processor.setRandomFlagsForAll (true);
    EXPECT_TRUE (flag ("DelMixR"));
    EXPECT_TRUE (flag ("UtGainRM"));
    // After switching everything on the toggle reads false, so it is not a copy of the value just
    // passed in.
    EXPECT_FALSE (processor.randomFlagsToggle);
}

} // namespace randomisation_test
