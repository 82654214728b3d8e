#include "EffectTestKit.h"
#include "Source/Parameters.h"
#include "Source/main/VDelay.h"
#include "Source/main/VFlanger.h"
#include "Source/main/VModulatedFilterBank.h"
#include "Source/main/VPan.h"
#include "Source/main/VPhaser.h"
#include "Source/main/VPump.h"
#include "Source/main/VReverser.h"
#include "Source/main/VShifter.h"
#include "Source/main/VShifterPlus.h"
#include "Source/main/VTremolo.h"
#include <optional>

namespace rate_setter_guard_test
{

using namespace effect_test;

namespace
{
/** What a rate setter takes: a free rate or time, a note length in beats, or a note-value
    index. Zero and negative values are ordinary settings for a free rate (the range's start)
    and an index (the first note value); for a length in beats they are refused. */
enum class Takes { freeValue, beats, index };

struct Row
{
    const char* name;
    int processorId;
    Takes takes;
    std::function<void (VProcessor&, float)> setter;
    float good, other;                            // two settings that sound different
    std::vector<std::pair<juce::String, float>> settings; // sync switch and depth
};

template <typename Effect, typename Setter>
std::function<void (VProcessor&, float)> call (Setter setter)
{
    return [setter] (VProcessor& fx, float v) { (dynamic_cast<Effect&> (fx).*setter) (v); };
}

const std::vector<Row>& rows()
{
    static const std::vector<Row> table {
        { "Pan free", ProcessorId::Pan, Takes::freeValue, call<VPan> (&VPan::setFreeRate), 2.0f, 5.0f, { { "PanRatm", 0 }, { "PanAmt", 100 } } },
        { "Pan synced", ProcessorId::Pan, Takes::beats, call<VPan> (&VPan::setSyncedLength), 1.0f, 0.5f, { { "PanRatm", 1 }, { "PanAmt", 100 } } },
        { "Flanger free", ProcessorId::Flanger, Takes::freeValue, call<VFlanger> (&VFlanger::setFreeRate), 2.0f, 5.0f, { { "FlRatm", 0 } } },
        { "Flanger synced", ProcessorId::Flanger, Takes::beats, call<VFlanger> (&VFlanger::setSyncedLength), 1.0f, 0.5f, { { "FlRatm", 1 } } },
        { "Phaser free", ProcessorId::Phaser, Takes::freeValue, call<VPhaser> (&VPhaser::setFreeRate), 2.0f, 5.0f, { { ParamIds::PhaRatm, 0 } } },
        { "Phaser synced", ProcessorId::Phaser, Takes::beats, call<VPhaser> (&VPhaser::setSyncedLength), 1.0f, 0.5f, { { ParamIds::PhaRatm, 1 } } },
        { "Shifter free", ProcessorId::Shifter, Takes::freeValue, call<VShifter> (&VShifter::setFreeRate), 2.0f, 5.0f, { { "ShLfoSy", 0 }, { ParamIds::ShLfoa, 100 } } },
        { "Shifter synced", ProcessorId::Shifter, Takes::beats, call<VShifter> (&VShifter::setSyncedLength), 1.0f, 0.5f, { { "ShLfoSy", 1 }, { ParamIds::ShLfoa, 100 } } },
        { "Pump synced", ProcessorId::Pump, Takes::beats, call<VPump> (&VPump::setSyncedLength), 1.0f, 0.5f, { { ParamIds::PuAmt, 100 } } },
        { "Tremolo free", ProcessorId::Tremolo, Takes::freeValue, call<VTremolo> (&VTremolo::setFreeRate), 2.0f, 5.0f, { { ParamIds::TreRatm, 0 }, { ParamIds::TreAmt, 100 } } },
        { "Tremolo synced", ProcessorId::Tremolo, Takes::beats, call<VTremolo> (&VTremolo::setSyncedLength), 1.0f, 0.5f, { { ParamIds::TreRatm, 1 }, { ParamIds::TreAmt, 100 } } },
        { "Pitch+ free", ProcessorId::ShifterPlus, Takes::freeValue, call<VShifterPlus> (&VShifterPlus::setFreeRate), 2.0f, 5.0f, { { ParamIds::ShLfoSyPlus, 0 }, { ParamIds::ShLfoaPlus, 100 } } },
        { "Pitch+ synced", ProcessorId::ShifterPlus, Takes::index, call<VShifterPlus> (&VShifterPlus::setSyncedRate), 4.0f, 7.0f, { { ParamIds::ShLfoSyPlus, 1 }, { ParamIds::ShLfoaPlus, 100 } } },
        { "Mod Filter free", ProcessorId::ModulatedFilterBank, Takes::freeValue, call<VModulatedFilterBank> (&VModulatedFilterBank::setFreeRate), 2.0f, 5.0f, { { "ModFiltBnkFreqIsSync", 0 } } },
        { "Mod Filter synced", ProcessorId::ModulatedFilterBank, Takes::index, call<VModulatedFilterBank> (&VModulatedFilterBank::setSyncedRate), 4.0f, 7.0f, { { "ModFiltBnkFreqIsSync", 1 } } },
        { "Delay free", ProcessorId::Delay, Takes::freeValue, call<VDelay> (&VDelay::setFreeTime), 0.25f, 0.1f, { { "DelTm", 0 } } },
        { "Delay synced", ProcessorId::Delay, Takes::index, call<VDelay> (&VDelay::setSyncedLength), 4.0f, 2.0f, { { "DelTm", 1 } } },
        { "Reverser free", ProcessorId::Reverser, Takes::freeValue, call<VReverser> (&VReverser::setLookBackFree), 0.25f, 0.1f, { { ParamIds::RevTm, 0 } } },
        { "Reverser synced", ProcessorId::Reverser, Takes::index, call<VReverser> (&VReverser::setLookBackSync), 4.0f, 2.0f, { { ParamIds::RevTm, 1 } } },
    };
    return table;
}

/** The effect set up as the row says at 120 bpm, given the good setting and then, when
    there is one, a second one; its output (both channels) for a second of noise. */
std::vector<float> run (const Row& row, float first, std::optional<float> then = {})
{
    EffectHarness h (row.processorId);
    for (const auto& [id, value] : row.settings)
        h.set (id, value);
    h.host.bpm = 120.0;
    h.host.isPlaying = true;
    h.hostChanged();

    row.setter (h.effect(), first);
    if (then)
        row.setter (h.effect(), *then);

    constexpr int length = 48000;
    auto b = stereo (fixtures::noise (length, 7, 0.5f), fixtures::noise (length, 8, 0.5f));
    h.processInBlocks (b, 512);

    std::vector<float> out (b.getReadPointer (0), b.getReadPointer (0) + length);
    out.insert (out.end(), b.getReadPointer (1), b.getReadPointer (1) + length);
    return out;
}
} // namespace

// A value that is not finite, or a note length that is not positive, must leave the effect
// running at the last good rate: its output is exactly that of the good setting alone.
TEST (RateSetterGuard, AnUnusableValueKeepsTheLastGoodRate)
{
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const float values[] = { 0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN(), inf, -inf };

    for (const auto& row : rows())
    {
        SCOPED_TRACE (row.name);
        const auto reference = run (row, row.good);
        ASSERT_TRUE (fixtures::allFinite (reference));
        // The setting is heard: otherwise an accepted bad value could pass unseen.
        ASSERT_FALSE (run (row, row.good, row.other) == reference);

        for (const auto v : values)
        {
            const auto out = run (row, row.good, v);
            EXPECT_TRUE (fixtures::allFinite (out)) << v;

            const bool refused = ! std::isfinite (v) || row.takes == Takes::beats;
            if (refused)
            {
                EXPECT_TRUE (out == reference) << "changed by " << v;
            }
        }
    }
}

} // namespace rate_setter_guard_test
