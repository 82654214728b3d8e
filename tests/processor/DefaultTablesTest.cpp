// The constant tables of defaults, row for row: the range controls' reset
// values, what an effect's reset gives its knobs, switches and random limits,
// and which parameters every effect view shows. Each table is written here
// as its documented text, ids as strings, so that a mistyped or changed row
// in the code, which compiles and silently does nothing, fails here.
#include "Source/PluginHelpers.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include "Source/RangeDefaults.h"
#include "Source/ui/views/EffectViewFactory.h"
#include <gtest/gtest.h>
#include <cmath>
#include <set>

namespace default_tables_test
{

namespace
{
// The effect name serves only the failure messages. The entries are one string that
// documentedRangeDefaults() takes apart, so the separators matter: a semicolon between bases, a
// colon after the base id, and commas between values.
struct RangeRow { const char* effect; const char* entries; };

// Per effect: "base: S start, E end, C static; base: ...", where the table has them.
const RangeRow rangeRows[] = {
    { "VPan", "PanRatf: S 0.1, E 100; PanAmt: S 0, E 0, C 0" },
    { "VBitcrusher", "BcMix: S 0, E 100" },
    { "VChorus", "ChMix: S 0, E 100; ChRate: S 0.1, E 10; ChDep: S 0, E 100; ChFdbk: S 0, E 100, C 50" },
    { "VDelay", "DelMix: S 0, E 100; DelFb: S 0, E 100, C 50; DelTs: S 3, E 8, C 7; DelTf: S 0.01, E 2" },
    { "VDistortion", "DstMix: S 0, E 100; DstDrv: S 0, E 40, C 20" },
    { "VFilter12", "F12Mix: S 0, E 100; F12Res: S 0.1, E 2, C 0.71; F12Cut: S 20, E 22000, C 22000" },
    { "VFilter24", "F24Mix: S 0, E 100; F24Res: S 0.1, E 2, C 0.71; F24Cut: S 20, E 22000, C 22000" },
    { "VNoise", "NoiRes: S 0.1, E 2, C 0.71; NoiCut: S 20, E 22000, C 22000; NoiVol: S -30, E -12, C -12" },
    { "VTone", "TonVol: S -30, E -12, C -12; TonPit: S 21, E 108, C 48; TonSpr: S 0, E 100, C 50" },
    { "VFlanger", "FlMix: S 0, E 100; FlFdbk: S 0, E 100, C 50; FlRatf: S 0.1, E 10; FlDep: S 0, E 100" },
    { "VCompressor", "OttAmt: S 0, E 100" },
    { "VEq", "EqAmt: S 0, E 100" },
    { "VSimpleCompressor", "SCompAmt: S 0, E 100; SCompThr: C -20" },
    { "VPhaser", "PhaMix: S 0, E 100; PhaRatf: S 0.1, E 10; PhaDep: S 0, E 100; PhaFdbk: S 0, E 100, C 50" },
    { "VShifter", "ShMix: S 0, E 100; ShLfoRf: S 0.1, E 10; ShLfoa: S 0, E 100" },
    { "VPump", "PuRate: C 2; PuAmt: S 0, E 100, C 50; PuSmo: S 0, E 100" },
    { "VReverb", "RevMix: S 0, E 100; RevLen: S 0, E 100" },
    { "VWide", "WidAmt: S 100, E 400; WidCut: S 10, E 20000" },
    { "VTremolo", "TreAmt: S 0, E 0; TreRatf: S 0.1, E 100; TreRats: S 0, E 12, C 9" },
    { "VUtility", "UtPan: S 0, E 0" },
    { "VRetroVerb", "RetroVMix: S 0, E 100; RetroVTone: C 0; RetroVDec: S 0, E 100, C 50; RetroVMod: E 50, C 0" },
    { "VWarp", "WarpStretchFree: C 1; WarpAmount: S 0, E 100, C 0; WarpPitchCompensation: S 50, E 50, C 50" },
    { "VReverser", "VerMix: S 0, E 100, C 100; RevLkBackTf: S 3, E 8, C 7; RevLkBackTs: E 8, C 8; VerSmth: S 0, E 100, C 0" },
    { "VRepeater", "ReptRepLengthFree: S 0.05, E 100, C 0.1; ReptRepLengthSync: S 0, E 8, C 7; ReptGain: S 0, E 100, C 0; "
                   "ReptSmooth: S 0, E 100, C 0" },
    { "VModulatedFilterBank", "ModFiltBnkAmt: S 0, E 100; ModFiltBnkFreqFree: E 30, C 1; ModFiltBnkFreqSync: S 3, E 7, C 7; "
                              "ModFiltBnkSpr: S 0, E 100, C 50; ModFiltBnkGain: S 0.005, E 2, C 8" },
    { "VVintageChorus", "VChRate: S 0.1, E 10; VChDep: S 0, E 100; VChSte: S 0, E 100, C 100; VChMix: S 0, E 100, C 100" },
    { "VShifterPlus", "ShMixPlus: S 0; ShLfoRsPlus: E 12, C 6" },
    { "VSpeakerEmulation", "SpEmulGain: E 100; SpEmulDryWet: S 0" },
};

/** The documented rows as keys (base id + "S", "E" or "C") and values. */
std::map<juce::String, float> documentedRangeDefaults()
{
    // Keys are unique across all effects, not per effect, because the effect name is not part of
    // the key.
    std::map<juce::String, float> table;
    for (const auto& row : rangeRows)
        for (const auto& base : juce::StringArray::fromTokens (row.entries, ";", {}))
        {
            // For "DelTs: S 3, E 8, C 7" the base is DelTs, and the inner loop adds DelTsS = 3,
            // DelTsE = 8 and DelTsC = 7. A base may give fewer than three values; "PuRate: C 2"
            // adds PuRateC alone, and the absent start and end must then be absent from the code's
            // table too.
            const auto id = base.upToFirstOccurrenceOf (":", false, false).trim();
            for (auto entry : juce::StringArray::fromTokens (base.fromFirstOccurrenceOf (":", false, false), ",", {}))
            {
                // Splitting at commas leaves a leading space, which has to go before the first
                // character can be read as the suffix letter.
                entry = entry.trim();
                EXPECT_TRUE (juce::String ("SEC").containsChar (entry[0])) << row.effect << ": " << entry;
                // emplace() keeps the first value and reports false for a key that is already
                // there, so a row written twice fails here instead of silently replacing the
                // earlier one.
                EXPECT_TRUE (table.emplace (id + entry.substring (0, 1), entry.substring (1).trim().getFloatValue()).second)
                    << row.effect << ": " << id << " " << entry;
            }
        }
    return table;
}

//==============================================================================
struct KnobRow { std::vector<const char*> ids; float c, s, e; };

// Plain values that replace the computed static, start and end after a reset; NAN: computed.
const KnobRow knobRows[] = {
    { { "DelTs" }, 7, 3, 9 },
    { { "RevLkBackTs" }, 4, 3, 5 },
    { { "F12Cut", "F24Cut" }, 500, 22000, 100 },
    { { "F12Res", "F24Res" }, NAN, 0.1f, 1 },
    { { "NoiRes" }, NAN, 0.1f, 3 },
    { { "NoiVol", "TonVol" }, NAN, -30, -12 },
    { { "NoiCut" }, NAN, 20, 22000 },
    { { "TonPit" }, NAN, 31, 103 },
    { { "OttAmt", "EqAmt", "SCompAmt", "ModFiltBnkAmt", "ModFiltBnkSpr" }, NAN, 0, 80 },
    { { "OttGain", "EqGain", "SCompGain", "UtGain" }, NAN, 0, 4 },
    { { "ShPitch" }, -12, 0, -12 },
    { { "PuAmt" }, 50, 0, 50 },
    { { "PuShp" }, NAN, 0, 50 },
    { { "PuSmo" }, NAN, 50, 0 },
    { { "RevLen" }, NAN, 25, 75 },
    { { "WidAmt" }, NAN, 100, 400 },
    { { "WidCut" }, NAN, 20000, 250 },
    { { "TreAmt" }, 75, 0, 75 },
    { { "TreRats" }, 8, 11, 8 },
    { { "UtPan" }, NAN, -100, NAN },
    { { "BcMix", "DelMix", "VerMix", "DstMix", "F12Mix", "F24Mix", "ChMix", "FlMix", "PhaMix", "PanAmt", "RevMix", "ShMix" }, 50, 0, 100 },
    { { "DelTone", "VerSmth", "DstPret", "RevTone" }, NAN, 0, 50 },
    { { "RetroVMix" }, NAN, 0, 100 },
    { { "RetroVTone" }, 0, NAN, NAN },
    { { "RetroVDec" }, 50, NAN, NAN },
    { { "RetroVMod" }, 0.1f, NAN, NAN },
    { { "ReptRepLengthFree" }, 2, 0, 6 },
    { { "ReptRepLengthSync" }, 2, 0, 3 },
    { { "ReptGain" }, 1, 0, 1 },
    { { "ModFiltBnkFreqSync" }, 7, 3, 7 },
    { { "ModFiltBnkGain" }, NAN, 0.005f, 2 },
};

// The knobs whose Motion flag is true after a reset. The flag is expected to be false for every
// knob not named here, so a new knob that starts in motion needs an entry.
const juce::StringArray motionOn { "DelMix", "VerMix", "ChMix", "PhaMix", "RevMix", "FlMix", "ShMix", "F12Mix", "F12Cut",
                                   "F12Res", "F24Mix", "F24Cut", "F24Res", "BcMix", "DstMix", "NoiCut", "NoiRes", "NoiVol",
                                   "TonPit", "TonSpr", "TonVol", "OttAmt", "EqAmt", "SCompAmt", "RetroVMix", "ModFiltBnkAmt",
                                   "ModFiltBnkSpr", "ModFiltBnkGain" };

// Parameters that a reset leaves at their present value, unlike the other non-knob parameters,
// which return to their defaults. Their Random flag is also the only one expected to be off after
// the reset.
const juce::StringArray syncSwitches { "PanRatm", "DelTm", "ReptLoopLengthIsSynced", "RevTm", "PhaRatm", "FlRatm",
                                       "TreRatm", "ShLfoSy", "DelMode", "ShLfoSyPlus", "ModFiltBnkFreqIsSync" };

// The random limits are in normalised units, 0 to 1, and not in the parameter's own units as in
// KnobRow. An id without a row is expected to have the full span from 0 to 1, apart from
// RetroVMix, which the test handles itself.
struct LimitRow { std::vector<const char*> ids; float start, end; };

// Ids share a row when their limits are equal. Knobs and other parameters may both appear here,
// whereas knobRows takes knobs only.
const LimitRow limitRows[] = {
    { { "PanRatf", "PanRats" }, 0, 0.75f }, { { "BcDepth" }, 0, 0.8f }, { { "BcRatio" }, 0, 0.66f },
    { { "ChRate" }, 0, 0.6f }, { { "ChDep", "ChFdbk" }, 0, 0.33f }, { { "DelTf" }, 0, 0.5f },
    { { "DelTs" }, 0.1f, 0.75f }, { { "DelFb" }, 0.15f, 0.8f }, { { "DelTone" }, 0.2f, 0.8f },
    { { "DstPret" }, 0.2f, 0.8f }, { { "DstDrv" }, 0, 0.75f }, { { "F12Cut", "F24Cut" }, 0.26f, 0.8f },
    { { "FlRatf" }, 0, 0.45f }, { { "FlDep" }, 0, 0.5f }, { { "FlFdbk" }, 0, 0.33f },
    { { "NoiVol", "TonVol" }, 0, 0.7f }, { { "NoiRes" }, 0, 0.9f }, { { "VChRate" }, 0, 0.30272f },
    { { "VChDep", "VChSte" }, 0, 0.75f }, { { "PhaRatf" }, 0, 0.45f }, { { "PhaDep", "PhaFdbk" }, 0, 0.5f },
    { { "ShLfoa", "ShLfoaPlus" }, 0, 0.1f }, { { "ShLfoRf" }, 0, 0.55f }, { { "ShLfoRfPlus" }, 0, 0.1f },
    { { "PuRate" }, 0.2f, 0.75f }, { { "RevLen", "RevTone" }, 0.2f, 0.8f }, { { "RevPre" }, 0.25f, 1 },
    { { "TreRats" }, 0.3f, 0.75f }, { { "UtGain" }, 0.433f, 0.567f }, { { "UtPan" }, 0.4f, 0.6f },
    { { "OttGain", "EqGain", "SCompGain" }, 0.4f, 0.6f }, { { "RetroVMod" }, 0, 0.5f }, { { "RevLkBackTf" }, 0, 0.5f },
    { { "RevLkBackTs" }, 0, 1 }, { { "VerSmth" }, 0.2f, 0.8f }, { { "ReptRepLengthFree" }, 0, 0.5f },
    { { "ReptRepLengthSync" }, 0, 1 }, { { "ModFiltBnkFreqFree" }, 0, 0.5f }, { { "ModFiltBnkFreqSync" }, 0, 1 },
};

/** The row naming the id, or null. */
template <typename Rows>
auto findRow (const Rows& rows, const juce::String& id) -> decltype (&rows[0])
{
    // The ids are compared as text, and the first match wins; expectKnownOnce() is what makes sure
    // that there is no second one. The returned pointer refers into the table passed in, so it
    // stays valid as long as that table does.
    for (const auto& row : rows)
        for (const auto* rowId : row.ids)
            if (id == rowId)
                return &row;
    return nullptr;
}

/** Every id a table names is a knob or parameter of some effect, each named once. */
template <typename Rows>
void expectKnownOnce (const Rows& rows, const juce::StringArray& known, const char* table)
{
    // One set serves all rows, so an id is caught both when it is repeated within a row and when
    // it appears in two rows. findRow() would otherwise use the first row and the second would
    // have no effect.
    std::set<juce::String> seen;
    for (const auto& row : rows)
        for (const auto* id : row.ids)
        {
            // A misspelt id would match no parameter in findRow(), and its row would never be
            // tested. This check turns that into a failure that names the id.
            EXPECT_TRUE (known.contains (id)) << table << ": " << id;
            EXPECT_TRUE (seen.insert (id).second) << table << " names " << id << " twice";
        }
}

//==============================================================================
struct ViewRow { int id; std::vector<const char*> slots; std::vector<const char*> display; };

// The parameter of each slot, "free,sync,switch" for a free/sync slot, and the display's parameters.
const ViewRow viewRows[] = {
    { Pan, { "PanShap", "PanRatf,PanRats,PanRatm", "PanAmt" }, {} },
    { Bitcrusher, { "BcDepth", "BcRatio", "BcMix" }, {} },
    { Chorus, { "ChRate", "ChDep", "ChFdbk", "ChMix" }, {} },
    { Delay, { "DelTf,DelTs,DelTm", "DelTone", "DelFb", "DelMix" }, {} },
    { Distortion, { "DstType", "DstPret", "DstDrv", "DstMix" }, {} },
    { Filter12, { "F12Typ", "F12Cut", "F12Res", "F12Mix" }, {} },
    { Filter24, { "F24Typ", "F24Cut", "F24Res", "F24Mix" }, {} },
    { Flanger, { "FlRatf,FlRats,FlRatm", "FlDep", "FlFdbk", "FlMix" }, {} },
    { Noise, { "NoiFTyp", "NoiCut", "NoiRes", "NoiVol" }, {} },
    { Tone, { "TonType", "TonSpr", "TonPit", "TonVol" }, {} },
    { Compressor, { "OttGain", "OttAmt" }, { "OttGLo", "OttLmf", "OttGMid", "OttMhf", "OttGHi" } },
    { Phaser, { "PhaRatf,PhaRats,PhaRatm", "PhaDep", "PhaFdbk", "PhaMix" }, {} },
    { Shifter, { "ShPitch", "ShLfoRf,ShLfoRs,ShLfoSy", "ShLfoa", "ShMix" }, {} },
    { Pump, { "PuRate", "PuSmo", "PuShp", "PuAmt" }, {} },
    { Reverb, { "RevLen", "RevTone", "RevPre", "RevMix" }, {} },
    { Wide, { "WidCut", "WidAmt" }, {} },
    { Tremolo, { "TreShap", "TreRatf,TreRats,TreRatm", "TreAmt" }, {} },
    { Utility, { "UtPan", "UtGain" }, {} },
    { RetroVerb, { "RetroVDec", "RetroVTone", "RetroVMod", "RetroVMix" }, {} },
    { SimpleCompressor, { "SCompGain", "SCompAmt" }, { "SCompAtk", "SCompThr", "SCompRel" } },
    { Warp, { "WarpStretchFree", "WarpPitchCompensation", "WarpAmount" }, {} },
    { ShifterPlus, { "ShPitchPlus", "ShLfoRfPlus,ShLfoRsPlus,ShLfoSyPlus", "ShLfoaPlus", "ShMixPlus" }, {} },
    { Reverser, { "VerPitch", "RevLkBackTf,RevLkBackTs,RevTm", "VerSmth", "VerMix" }, {} },
    { Repeater, { "ReptRepLengthFree,ReptRepLengthSync,ReptLoopLengthIsSynced", "ReptSmooth", "ReptGain" }, {} },
    { SpeakerEmulation, { "SpEmulDark", "SpEmulBright", "SpEmulGain", "SpEmulDryWet" }, {} },
    { VintageChorus, { "VChRate", "VChDep", "VChSte", "VChMix" }, {} },
    { Eq, { "EqGain", "EqAmt" }, { "EqGLo", "EqLmf", "EqGMid", "EqMhf", "EqGHi" } },
    { ModulatedFilterBank, { "ModFiltBnkSpr", "ModFiltBnkGain", "ModFiltBnkFreqFree,ModFiltBnkFreqSync,ModFiltBnkFreqIsSync", "ModFiltBnkAmt" }, {} },
};

// Keeps the order, so comparing the result with a layout also checks which slot each parameter
// sits in. A "free,sync,switch" entry stays a single string, because the layout holds it in that
// form as well.
juce::StringArray toStrings (const std::vector<const char*>& ids)
{
    juce::StringArray strings;
    for (const auto* id : ids)
        strings.add (id);
    return strings;
}
} // namespace

// The comparison runs both ways: each documented value must be found in the code, and each key in
// the code must be documented. The sizes alone would not show which key differs.
TEST (DefaultTables, TheRangeDefaultsHoldEveryDocumentedRowAndNoOther)
{
    const auto documented = documentedRangeDefaults();
    const auto& table = RangeDefaults::table();
    // The count is of single values, not of rows or bases: "BcMix: S 0, E 100" counts as two.
    // Adding or removing a documented value means changing this number as well.
    EXPECT_EQ (documented.size(), 185u);
    EXPECT_EQ (table.size(), documented.size());

    for (const auto& [key, value] : documented)
    {
        const auto found = RangeDefaults::find (key);
        // This has to be an assertion that ends the test, since the next line reads the optional
        // and must not do so when it is empty.
        ASSERT_TRUE (found.has_value()) << key;
        EXPECT_FLOAT_EQ (*found, value) << key;
    }
    for (const auto& entry : table)
        EXPECT_EQ (documented.count (entry.first), 1u) << entry.first << " is not a documented row";
}

// Collects the ids from the effects themselves, moves every parameter away from its default,
// resets once, and then compares each value, flag and limit with the tables above. Because the ids
// come from the effects, a newly added parameter is checked without being listed, against the
// computed values if no row names it.
TEST (DefaultTables, AResetGivesEveryKnobSwitchAndLimitItsTableValue)
{
    Vandrel processor;
    auto& map = processor.getParameterMap();
    auto& state = processor.getCustomState();
    using namespace PluginHelpers;

    // Knobs are the modulated parameters, each with a Static, Start and End parameter of its own.
    // The others have one plain parameter under the bare id.
    juce::StringArray knobs, others;
    for (int id = 0; id < NumProcessorIds; ++id)
    {
        for (auto* m : processor.getEffect (id)->getModulatedParameters())
            knobs.add (m->info.id);
        for (const auto& other : processor.getEffect (id)->getOtherParameters())
            others.add (other.first.id);
    }
    auto all = knobs;
    all.addArray (others);
    expectKnownOnce (knobRows, knobs, "knob defaults");
    expectKnownOnce (limitRows, all, "random limits");
    // The two lists draw on different groups: motion belongs to knobs, sync switches are among the
    // other parameters. An id in the wrong group would be skipped by the loops below, so it fails
    // here.
    for (const auto* list : { &motionOn, &syncSwitches })
        for (const auto& id : *list)
            EXPECT_TRUE ((list == &motionOn ? knobs : others).contains (id)) << id;

    // Everything away from its default first, so that the reset has to write each value.
    for (const auto& id : knobs)
        for (auto suffix : { Static, Start, End })
            map.getParameter (PID (id, suffix))->setValueNotifyingHost (0.37f);
    // The value 1 is also what the sync switches are checked for after the reset, which shows that
    // the reset did not write them.
    for (const auto& id : others)
        map.getParameter (id)->setValueNotifyingHost (1.0f);
    processor.resetToInit();

    for (const auto& id : knobs)
    {
        SCOPED_TRACE (id.toStdString());
        auto* staticParameter = map.getParameter (PID (id, Static));
        const auto& range = staticParameter->getNormalisableRange();
        // Brings a normalised value to the plain value the parameter can really hold: it is
        // clamped to 0..1, converted, and then snapped to the range's step. Expected values pass
        // through this so that a stepped parameter is not compared with a value between two steps.
        const auto snapped = [&range] (float normalised) { return range.snapToLegalValue (range.convertFrom0to1 (juce::jlimit (0.0f, 1.0f, normalised))); };

        // Computed: the default, and a window 0.2 wide around it kept inside 0..1.
        const float c = staticParameter->getDefaultValue();
        // The start is limited to 0.8 so that the end, 0.2 above it, never passes 1. A default of
        // 0.5 gives 0.4 to 0.6, a default of 0 gives 0 to 0.2, and a default of 1 gives 0.8 to 1.
        const float s = juce::jlimit (0.0f, 0.8f, c - 0.1f);
        // The order static, start, end is shared by expected, plain and suffixes, which are all
        // read with the same index. Changing it in one place means changing it in all three.
        float expected[] = { snapped (c), snapped (s), snapped (s + 0.2f) };
        // A row replaces only the values it gives. OttAmt has NAN, 0, 80, so its static value
        // stays at the computed default while start and end become 0 and 80. ShPitch gives all
        // three, and its window falls from 0 to -12.
        if (const auto* row = findRow (knobRows, id))
        {
            const float plain[] = { row->c, row->s, row->e };
            // NAN compares unequal to everything, itself included, so it has to be recognised with
            // isnan(). A plain value outside the parameter's range is clamped to it before the
            // conversion, which expects a value within the range.
            for (int i = 0; i < 3; ++i)
                if (! std::isnan (plain[i]))
                    expected[i] = snapped (range.convertTo0to1 (juce::jlimit (range.start, range.end, plain[i])));
        }

        const ParameterSuffix suffixes[] = { Static, Start, End };
        // The tolerance grows with the range, since the value makes a round trip through its
        // normalised form: a span of 100 allows 0.001, a span of 1 only 0.00001.
        const auto tolerance = 1.0e-5f * (range.end - range.start);
        for (int i = 0; i < 3; ++i)
        {
            auto* p = map.getParameter (PID (id, suffixes[i]));
            EXPECT_NEAR (p->convertFrom0to1 (p->getValue()), expected[i], tolerance) << PID (id, suffixes[i]);
        }
        EXPECT_EQ ((bool) state.getValue (PID (id, Motion)), motionOn.contains (id));
        EXPECT_TRUE ((bool) state.getValue (PID (id, Random)));
    }

    for (const auto& id : others)
    {
        SCOPED_TRACE (id.toStdString());
        auto* p = map.getParameter (id);
        const bool sync = syncSwitches.contains (id);
        // The values are compared in normalised form here, so a default needs no conversion and a
        // switch that is on reads as 1.
        EXPECT_NEAR (p->getValue(), sync ? 1.0f : p->getDefaultValue(), 1.0e-6f) << "a reset leaves a sync switch where it was";
        EXPECT_EQ ((bool) state.getValue (PID (id, Random)), ! sync);
    }

    for (const auto& id : all)
    {
        SCOPED_TRACE (id.toStdString());
        const auto* row = findRow (limitRows, id);
        // RetroVMix is kept out of limitRows because its limits are compared as the doubles 0.1
        // and 0.8. A row stores floats, and 0.1f widened to double differs from 0.1 by more than
        // EXPECT_DOUBLE_EQ allows.
        const bool retroMix = id == "RetroVMix";
        EXPECT_DOUBLE_EQ ((double) state.getValue (PID (id, RandomStart)), row != nullptr ? (double) row->start : retroMix ? 0.1 : 0.0);
        EXPECT_DOUBLE_EQ ((double) state.getValue (PID (id, RandomEnd)), row != nullptr ? (double) row->end : retroMix ? 0.8 : 1.0);
    }
}

TEST (DefaultTables, EveryViewSlotNamesItsParameters)
{
    // Ends the test if an effect was added or removed without a change to viewRows, as the loop
    // below visits only the effects that have a row.
    ASSERT_EQ (std::size (viewRows), (size_t) NumProcessorIds);
    for (const auto& row : viewRows)
    {
        const auto layout = getEffectViewLayout (row.id);
        EXPECT_EQ (layout.parameterIds, toStrings (row.slots)) << getDisplayName (row.id);
        EXPECT_EQ (layout.displayIds, toStrings (row.display)) << getDisplayName (row.id);
    }
}

} // namespace default_tables_test
