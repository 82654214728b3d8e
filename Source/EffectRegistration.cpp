// Turns each effect's two parameter lists into host parameters and custom keys.
#include "EffectRegistration.h"
#include "Parameters.h"
#include "PluginHelpers.h"
#include "ProcessorId.h"

namespace
{
/** Free-rate id to synced-rate id of the effects that offer both. */
const std::map<juce::String, juce::String>& freeSyncPairs()
{
    static const std::map<juce::String, juce::String> pairs {
        { ParamIds::PanRatf, ParamIds::PanRats },
        { ParamIds::DelTf, ParamIds::DelTs },
        { ParamIds::RevLkBackTf, ParamIds::RevLkBackTs },
        { ParamIds::PhaRatf, ParamIds::PhaRats },
        { ParamIds::FlRatf, ParamIds::FlRats },
        { ParamIds::TreRatf, ParamIds::TreRats },
        { ParamIds::ShLfoRf, ParamIds::ShLfoRs },
        { ParamIds::ReptRepLengthFree, ParamIds::ReptRepLengthSync },
        { ParamIds::ModFiltBnkFreqFree, ParamIds::ModFiltBnkFreqSync },
    };
    return pairs;
}

/** A start, end or static setter: stores the plain value as a proportion of the knob's range. */
kelo::ParameterSetter positionSetter (ModulatedParameter* m, void (ModulatedParameter::*store) (float))
{
    return [m, store] (float v) { (m->*store) (juce::jlimit (0.0f, 1.0f, m->info.range.convertTo0to1 (v))); };
}
} // namespace

namespace EffectRegistration
{

void appendEffectParameters (kelo::EasyAudioProcessor& processor, int id, VProcessor& effect,
                             kelo::ParameterList& visible, std::function<void (int, bool)> setEnabled)
{
    using namespace PluginHelpers;

    for (auto* m : effect.getModulatedParameters())
    {
        const auto& base = m->info;
        const std::pair<int, const char*> hostSuffixes[] = { { Start, " Start" }, { End, " End" }, { Static, " Static" } };
        void (ModulatedParameter::*stores[])(float) = { &ModulatedParameter::setStart, &ModulatedParameter::setEnd,
                                                        &ModulatedParameter::setStaticValue };

        for (int k = 0; k < 3; ++k)
        {
            auto info = base;
            info.id = PID (base.id, hostSuffixes[k].first);
            info.name = base.name + hostSuffixes[k].second;
            // The knob stores the position atomically; the audio thread applies it.
            info.setterThread = kelo::ApplyThread::caller;
            visible.push_back ({ info, positionSetter (m, stores[k]) });
        }

        processor.addCustomParameter (PID (base.id, Motion), false, [m] (const juce::var& v) { m->setModulated ((bool) v); });
        processor.addCustomParameter (PID (base.id, Curve), 0.0, [m] (const juce::var& v) { m->setCurve ((float) v); });
        processor.addCustomParameter (PID (base.id, Random), true, {});
        processor.addCustomParameter (PID (base.id, RandomMotion), true, {});
        processor.addCustomParameter (PID (base.id, RandomStart), 0.0, {});
        processor.addCustomParameter (PID (base.id, RandomEnd), 1.0, {});
    }

    auto& others = effect.getOtherParameters();
    for (const auto& entry : others)
    {
        processor.addCustomParameter (PID (entry.first.id, Random), true, {});
        processor.addCustomParameter (PID (entry.first.id, RandomStart), 0.0, {});
        processor.addCustomParameter (PID (entry.first.id, RandomEnd), 1.0, {});
    }

    // The host parameter calls the effect's setter; the effect keeps its list
    // (with the setters) because "ShSemi" and the defaults walk it.
    for (const auto& entry : others)
        visible.push_back (entry);

    // The chain keeps the switches in one atomic word that the audio thread reads.
    visible.push_back ({ { getEnableParameterId (id), getDisplayName (id) + " Enable", {}, { 0.0f, 1.0f, 1.0f, 1.0f }, 1.0f, {},
                           kelo::ApplyThread::caller },
                         [setEnabled, id] (float v) { setEnabled (id, v != 0.0f); } });
}

void linkFreeAndSyncedKeys (kelo::CustomState& state, juce::OwnedArray<kelo::CustomStateListener>& linkListeners)
{
    using namespace PluginHelpers;

    for (const auto& [freeId, syncedId] : freeSyncPairs())
        for (int suffix : { Motion, Random, RandomMotion })
        {
            const auto a = PID (freeId, suffix), b = PID (syncedId, suffix);
            if (! state.hasValue (a) || ! state.hasValue (b))
                continue;

            linkListeners.add (new kelo::CustomStateListener (state, a, [&state, b] (const juce::var& v) { state.setValue (b, v); }));
            linkListeners.add (new kelo::CustomStateListener (state, b, [&state, a] (const juce::var& v) { state.setValue (a, v); }));
        }
}

} // namespace EffectRegistration
