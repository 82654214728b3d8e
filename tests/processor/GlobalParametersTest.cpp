/*
 * Checks the parameter list the processor offers to a host and what happens when those parameters
 * are set. The first test fixes the list index by index. The later ones write through the
 * fixture's set() and setKey() and read the resulting settings, state keys or counters back from
 * the processor. Triggers depend on the value held before, so the order of the writes inside those
 * tests matters.
 */
#include "VandrelFixture.h"
#include "Source/ProcessorId.h"
#include "Source/main/VProcessor.h"

namespace global_parameters_test
{

namespace
{
// Returns up to count ids in list order, fewer if the list is shorter. The static_cast needs those
// parameters to be RangedAudioParameter objects.
juce::StringArray hostIds (juce::AudioProcessor& p, int count)
{
    juce::StringArray ids;
    for (int i = 0; i < count && i < p.getParameters().size(); ++i)
        ids.add (static_cast<juce::RangedAudioParameter*> (p.getParameters()[i])->getParameterID());
    return ids;
}
} // namespace

TEST_F (VandrelFixture, HostSeesTheGlobalParametersFirstInTheirOrder)
{
    const auto ids = hostIds (processor, 46);
    EXPECT_EQ (ids.joinIntoString (" "),
               "Amount Mix Gain GRand Byp EVFsens EVFrangeS EVFrangeE EVFattack EVFrelease OutDynS OutDynE "
               "LFOModeWave LFOModeLength LFOModeLengthSync LFOModeSmooth LFOModeAmountS LFOModeAmountE "
               "DryWetDynS DryWetDynE SeqRangeS SeqRangeE LiveRangeS LiveRangeE "
               "Sequencer1_16 Sequencer1_8 Sequencer1_4 Sequencer1_2 Sequencer1 Sequencer2 Sequencer4 Sequencer8 "
               "Gate1_16 Gate1_8 Gate1_4 Gate1_2 Gate1 Gate2 Gate4 Gate8 "
               "RStop SCsens SCrangeS SCrangeE SCattack SCrelease");

    // After the globals, each effect in id order: three per knob, one per other entry, its switch.
    int expected = 46;
    for (int id = 0; id < NumProcessorIds; ++id)
    {
        auto& fx = *processor.getEffect (id);
        // A knob counts three times because it has separate start, end and static parameters; the
        // + 1 is the effect's Enbl switch.
        expected += 3 * fx.getModulatedParameters().size() + (int) fx.getOtherParameters().size() + 1;
    }
    EXPECT_EQ (processor.getParameters().size(), expected);

    auto& pan = *processor.getEffect (Pan);
    // Index 46 is the first after the globals and belongs to Pan. Its id depends on what Pan
    // declares: a knob's S, else its first other parameter, else the switch.
    const auto firstOfPan = ! pan.getModulatedParameters().isEmpty() ? pan.getModulatedParameters()[0]->info.id + "S"
                                                                      : ! pan.getOtherParameters().empty() ? pan.getOtherParameters()[0].first.id
                                                                                                           : juce::String ("PanEnbl");
    EXPECT_EQ (hostIds (processor, 47)[46], firstOfPan);

    // These can be reached through the map but are not part of the host list counted above.
    for (auto id : { "TriggerStart", "TriggerStop", "AlwOn", "MidiRand", "Tails", "RStart", "TriggerButton" })
        EXPECT_NE (map.getParameter (id), nullptr) << id;
}

TEST_F (VandrelFixture, NamesRangesAndTexts)
{
    EXPECT_EQ (param ("Amount").getName (64), "1. MACRO CONTROL");
    EXPECT_EQ (param ("Byp").getName (64), "4. BYPASS");
    EXPECT_EQ (param ("Gate1_2").getName (64), "Gate 1/2");
    EXPECT_EQ (param ("RStop").getName (64), "Sequencer Stop");
    EXPECT_EQ (param ("Gain").getLabel(), "dB");
    EXPECT_EQ (param ("EVFattack").getLabel(), "s");
    EXPECT_EQ (param ("PanEnbl").getName (64), "Autopan Enable");
    EXPECT_EQ (param ("MFiltBnkEnbl").getName (64), "Mod Filter Enable");

    auto& wave = param ("LFOModeWave");
    // getText() takes a normalised value, so the plain 3 is converted first.
    EXPECT_EQ (wave.getText (wave.convertTo0to1 (3.0f), 16), "RND");
    EXPECT_EQ (wave.getText (0.0f, 16), "SIN");

    EXPECT_FLOAT_EQ (param ("LFOModeLength").getNormalisableRange().skew, 0.45f);
    EXPECT_FLOAT_EQ (param ("LFOModeLengthSync").getNormalisableRange().end, 19.0f);
    EXPECT_FLOAT_EQ (param ("Sequencer1_16").getDefaultValue(), 1.0f);
    EXPECT_FLOAT_EQ (param ("TriggerStop").getDefaultValue(), 1.0f);
}

TEST_F (VandrelFixture, SettersMapValuesAsStated)
{
    // The bottom of the range is exact silence, where the decibel formula alone would give
    // 10^(-60/20) = 0.001. At the top, 10^(15/20) is about 5.623.
    set ("Gain", -60.0f);
    EXPECT_EQ (processor.getOutputSettings().fixedValue, 0.0f);
    set ("Gain", 0.0f);
    EXPECT_FLOAT_EQ (processor.getOutputSettings().fixedValue, 1.0f);
    set ("Gain", 15.0f);
    EXPECT_NEAR (processor.getOutputSettings().fixedValue, 5.623f, 1e-3f);

    // Passing through 40 makes 50 a real change whatever was stored before.
    set ("EVFsens", 40.0f);
    set ("EVFsens", 50.0f);
    EXPECT_NEAR (processor.getFollowerSettings().threshold, -17.50075f, 1e-3f);
    set ("EVFattack", 100.0f);
    EXPECT_NEAR (processor.getMainFollower().detector.attackTime, 0.40f, 1e-6f);

    // Step 19 is the end of the range and gives 1/64, which is 0.015625.
    set ("LFOModeLengthSync", 19.0f);
    EXPECT_FLOAT_EQ (processor.getLfoSettings().syncedLength, 0.015625f);
    set ("LFOModeWave", 3.0f);
    EXPECT_EQ (processor.getLfoSettings().wave, 3);

    set ("Amount", 40.0f);
    EXPECT_FLOAT_EQ (processor.getMacroValue(), 0.4f);
    EXPECT_TRUE (processor.isAmountDirty());

    // 150 lies above the range and ends at its top, 1.0.
    set ("OutDynS", 150.0f);
    EXPECT_FLOAT_EQ (processor.getOutputSettings().rangeStart, 1.0f);
}

// Lengths are in beats, so 1/4 gives 1.0 and 1/2 gives 2.0. Switching a note off again keeps its
// length, and choosing a gate length does not press the gate button.
TEST_F (VandrelFixture, NoteSwitchesSetLengthsAndTheGateButton)
{
    set ("Sequencer1_4", 1.0f);
    EXPECT_DOUBLE_EQ ((double) state.getValue ("RLen"), 1.0);
    set ("Sequencer1_4", 0.0f);
    EXPECT_DOUBLE_EQ ((double) state.getValue ("RLen"), 1.0);
    EXPECT_DOUBLE_EQ (processor.getSequencerSettings().length, 1.0);

    set ("Gate1_2", 1.0f);
    set ("Gate1_2", 0.0f);
    EXPECT_FLOAT_EQ (processor.getGateLength(), 2.0f);
    EXPECT_FALSE ((bool) state.getValue ("TriggerButton"));

    // One state key moves three parameters: the button and TriggerStart go to 1 while TriggerStop
    // goes to 0, and the gate runs.
    setKey ("TriggerButton", true);
    EXPECT_FLOAT_EQ (map.getValue ("TriggerButton"), 1.0f);
    EXPECT_FLOAT_EQ (map.getValue ("TriggerStart"), 1.0f);
    EXPECT_FLOAT_EQ (map.getValue ("TriggerStop"), 0.0f);
    EXPECT_TRUE (processor.isGateRunning());
}

TEST_F (VandrelFixture, TriggersActOnlyOnARealChangeToOn)
{
    prepare();
    EXPECT_EQ (processor.getRandomisationCount(), 0);

    set ("GRand", 1.0f);
    EXPECT_EQ (processor.getRandomisationCount(), 1);
    set ("GRand", 1.0f);
    EXPECT_EQ (processor.getRandomisationCount(), 1);

    // A resend with "5. RANDOM" stored at 1 does not randomise again.
    prepare();
    EXPECT_EQ (processor.getRandomisationCount(), 1);

    // Nor does a restored project that saved it at 1.
    const auto blob = stateBlob();
    Vandrel other;
    other.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FLOAT_EQ (other.getParameterMap().getValue ("GRand"), 1.0f);
    EXPECT_EQ (other.getRandomisationCount(), 0);

    // Going back to 0 arms the trigger again; only the step to 1 adds to the count, giving 2.
    set ("GRand", 0.0f);
    set ("GRand", 1.0f);
    EXPECT_EQ (processor.getRandomisationCount(), 2);
}

} // namespace global_parameters_test
