// What "default" means for an effect and for the chain: reset, INIT, solo, enable.
#include "PluginHelpers.h"
#include "PluginProcessor.h"
#include "ProcessorId.h"

namespace
{
// Each field is a plain value in the knob's own units: c for static, s for start, e for end. NAN
// means "no replacement", so the value computed from the parameter's default stands.
struct KnobDefaults { float c = NAN, s = NAN, e = NAN; };

/** Plain values that replace the computed static, start and end of a knob on reset. */
const std::map<juce::String, KnobDefaults>& knobDefaults()
{
    // Built once, on the first call, and shared by reference afterwards.
    static const auto table = []
    {
        using namespace ParamIds;
        std::map<juce::String, KnobDefaults> t;
        auto set = [&t] (std::initializer_list<juce::String> ids, float c, float s, float e)
        {
            for (const auto& id : ids)
                t[id] = { c, s, e };
        };
        set ({ DelTs }, 7, 3, 9);
        set ({ RevLkBackTs }, 4, 3, 5);
        // Start may lie above end, as here: the sweep then runs downwards, from 22000 to 100.
        // Nothing in the reset sorts the pair.
        set ({ F12Cut, F24Cut }, 500, 22000, 100);
        set ({ F12Res, F24Res }, NAN, 0.1f, 1);
        set ({ NoiRes }, NAN, 0.1f, 3);
        set ({ NoiVol, TonVol }, NAN, -30, -12);
        set ({ NoiCut }, NAN, 20, 22000);
        set ({ TonPit }, NAN, 31, 103);
        set ({ OttAmt, EqAmt, SCompAmt, ModFiltBnkAmt, ModFiltBnkSpr }, NAN, 0, 80);
        set ({ OttGain, EqGain, SCompGain, UtGain }, NAN, 0, 4);
        set ({ ShPitch }, -12, 0, -12);
        set ({ PuAmt }, 50, 0, 50);
        set ({ PuShp }, NAN, 0, 50);
        set ({ PuSmo }, NAN, 50, 0);
        set ({ RevLen }, NAN, 25, 75);
        set ({ WidAmt }, NAN, 100, 400);
        set ({ WidCut }, NAN, 20000, 250);
        set ({ TreAmt }, 75, 0, 75);
        set ({ TreRats }, 8, 11, 8);
        // Only the start is replaced; static and end still follow the parameter's own default.
        set ({ UtPan }, NAN, -100, NAN);
        set ({ BcMix, DelMix, VerMix, DstMix, F12Mix, F24Mix, ChMix, FlMix, PhaMix, PanAmt, RevMix, ShMix }, 50, 0, 100);
        set ({ DelTone, VerSmth, DstPret, RevTone }, NAN, 0, 50);
        set ({ RetroVMix }, NAN, 0, 100);
        set ({ RetroVTone }, 0, NAN, NAN);
        set ({ RetroVDec }, 50, NAN, NAN);
        set ({ RetroVMod }, 0.1f, NAN, NAN);
        set ({ ReptRepLengthFree }, 2, 0, 6);
        set ({ ReptRepLengthSync }, 2, 0, 3);
        set ({ ReptGain }, 1, 0, 1);
        set ({ ModFiltBnkFreqSync }, 7, 3, 7);
        set ({ ModFiltBnkGain }, NAN, 0.005f, 2);
        return t;
    }();
    return table;
}

/** Knobs whose motion switch is on after a reset. */
const juce::StringArray& motionOnList()
{
    using namespace ParamIds;
    static const juce::StringArray ids { DelMix, VerMix, ChMix, PhaMix, RevMix, FlMix, ShMix, F12Mix, F12Cut,
                                         F12Res, F24Mix, F24Cut, F24Res, BcMix, DstMix, NoiCut, NoiRes, NoiVol,
                                         TonPit, TonSpr, TonVol, OttAmt, EqAmt, SCompAmt, RetroVMix, ModFiltBnkAmt,
                                         ModFiltBnkSpr, ModFiltBnkGain };
    return ids;
}

/** Free/synced switches: a reset keeps their value and takes them out of randomisation. */
const juce::StringArray& syncSwitches()
{
    using namespace ParamIds;
    static const juce::StringArray ids { PanRatm, DelTm, ReptLoopLengthIsSynced, RevTm, PhaRatm, FlRatm,
                                         TreRatm, ShLfoSy, DelMode, ShLfoSyPlus, ModFiltBnkFreqIsSync };
    return ids;
}

struct RandomLimits { juce::String id; float start, end; };

/** Default random limits (proportions); single-precision constants stored as doubles. */
const std::vector<RandomLimits>& defaultRandomLimits()
{
    using namespace ParamIds;
    static const std::vector<RandomLimits> limits {
        { PanRatf, 0, 0.75f }, { PanRats, 0, 0.75f }, { BcDepth, 0, 0.8f }, { BcRatio, 0, 0.66f },
        { ChRate, 0, 0.6f }, { ChDep, 0, 0.33f }, { ChFdbk, 0, 0.33f }, { DelTf, 0, 0.5f },
        { DelTs, 0.1f, 0.75f }, { DelFb, 0.15f, 0.8f }, { DelTone, 0.2f, 0.8f }, { DstPret, 0.2f, 0.8f },
        { DstDrv, 0, 0.75f }, { F12Cut, 0.26f, 0.8f }, { F24Cut, 0.26f, 0.8f }, { FlRatf, 0, 0.45f },
        { FlDep, 0, 0.5f }, { FlFdbk, 0, 0.33f }, { NoiVol, 0, 0.7f }, { TonVol, 0, 0.7f },
        { NoiRes, 0, 0.9f }, { VChRate, 0, 0.30272f }, { VChDep, 0, 0.75f }, { VChSte, 0, 0.75f },
        { PhaRatf, 0, 0.45f }, { PhaDep, 0, 0.5f }, { PhaFdbk, 0, 0.5f }, { ShLfoa, 0, 0.1f },
        { ShLfoaPlus, 0, 0.1f }, { ShLfoRf, 0, 0.55f }, { ShLfoRfPlus, 0, 0.1f }, { PuRate, 0.2f, 0.75f },
        { RevLen, 0.2f, 0.8f }, { RevTone, 0.2f, 0.8f }, { RevPre, 0.25f, 1 }, { TreRats, 0.3f, 0.75f },
        { UtGain, 0.433f, 0.567f }, { UtPan, 0.4f, 0.6f }, { OttGain, 0.4f, 0.6f }, { EqGain, 0.4f, 0.6f },
        { SCompGain, 0.4f, 0.6f }, { RetroVMod, 0, 0.5f }, { RevLkBackTf, 0, 0.5f }, { RevLkBackTs, 0, 1 },
        { VerSmth, 0.2f, 0.8f }, { ReptRepLengthFree, 0, 0.5f }, { ReptRepLengthSync, 0, 1 },
        { ModFiltBnkFreqFree, 0, 0.5f }, { ModFiltBnkFreqSync, 0, 1 },
    };
    return limits;
}

/** Sets a host parameter's normalised value and tells its listeners, without a gesture. */
void setNormalised (juce::RangedAudioParameter* p, float normalised)
{
    // Ids without a host parameter arrive here as null and are skipped, so callers can pass a
    // lookup result straight in.
    if (p != nullptr)
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
}
} // namespace

// Works in two passes, first the knobs with their static, start and end, then the other
// parameters. With resetRandom false the general random keys keep their values, but the closing
// applyDefaultRanges still rewrites the listed limits, and it does so for every effect, not just
// this one.
void Vandrel::resetEffectParameters (int id, [[maybe_unused]] int ignoredFlag, bool resetRandom)
{
    // Passes on the message thread, or when no message manager exists at all.
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    using namespace PluginHelpers;
    auto* effect = effects[id];
    if (effect == nullptr)
        return;

    auto& map = getParameterMap();
    auto& state = getCustomState();

    for (auto* m : effect->getModulatedParameters())
    {
        const auto& base = m->info.id;
        auto* staticParameter = map.getParameter (PID (base, Static));
        if (staticParameter == nullptr)
            continue;

        const auto& range = staticParameter->getNormalisableRange();
        // The default is already normalised, so the start and end offsets of 0.1 are proportions
        // of the range, not plain units.
        float c = staticParameter->getDefaultValue();
        float s = c - 0.1f, t = c + 0.1f;
        // Shifts the window instead of cutting it, so it stays 0.2 wide. A default of 0.05 gives
        // -0.05 and 0.15, which become 0 and 0.2.
        if (s < 0.0f)
        {
            t -= s;
            s = 0.0f;
        }
        else if (t > 1.0f)
        {
            // The same shift at the top: a default of 0.95 gives 0.85 and 1.05, which become 0.8
            // and 1.
            s -= t - 1.0f;
            t = 1.0f;
        }

        const auto it = knobDefaults().find (base);
        if (it != knobDefaults().end())
        {
            // Table values are plain, so they are held inside the knob's range and then converted
            // with its own mapping.
            const auto normalised = [&range] (float plain) { return range.convertTo0to1 (juce::jlimit (range.start, range.end, plain)); };
            // Start and end were computed from the parameter's default, not from this replacement.
            // An entry with only c, such as RetroVDec, therefore moves the static value and leaves
            // the window where it was.
            if (! std::isnan (it->second.c)) c = normalised (it->second.c);
            if (! std::isnan (it->second.s)) s = normalised (it->second.s);
            if (! std::isnan (it->second.e)) t = normalised (it->second.e);
        }

        setNormalised (staticParameter, c);
        setNormalised (map.getParameter (PID (base, Start)), s);
        setNormalised (map.getParameter (PID (base, End)), t);

        state.setValue (PID (base, Curve), 0.0);
        // Written for every knob, so one that is missing from the list has its motion switched
        // off.
        state.setValue (PID (base, Motion), motionOnList().contains (base));

        if (resetRandom)
        {
            // RetroVMix has no entry in defaultRandomLimits, so its narrower 0.1 to 0.8 limits are
            // set here and survive the call at the end.
            const bool retroMix = base == ParamIds::RetroVMix;
            state.setValue (PID (base, Random), true);
            state.setValue (PID (base, RandomStart), retroMix ? 0.1 : 0.0);
            state.setValue (PID (base, RandomEnd), retroMix ? 0.8 : 1.0);
        }
    }

    for (const auto& [info, setter] : effect->getOtherParameters())
    {
        if (syncSwitches().contains (info.id))
        {
            // Happens whatever resetRandom says. The continue also skips the default value, so the
            // user's choice between free and synced stays.
            state.setValue (PID (info.id, Random), false);
            continue;
        }

        // Going through the host parameter lets the host see the change as well as the effect.
        if (auto* p = map.getParameter (info.id))
            setNormalised (p, p->getDefaultValue());

        if (resetRandom)
        {
            state.setValue (PID (info.id, Random), true);
            state.setValue (PID (info.id, RandomStart), 0.0);
            state.setValue (PID (info.id, RandomEnd), 1.0);
        }
    }

    // Has to come last: the loops above may have just opened the limits to 0 and 1, and this
    // narrows the listed ones again, for example DelTone to 0.2 and 0.8.
    applyDefaultRanges();
}

// Turns off random motion for the knobs of all effects, then writes the listed limits. Ids outside
// the list keep the limits they have.
void Vandrel::applyDefaultRanges()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    using namespace PluginHelpers;
    auto& state = getCustomState();

    for (auto* effect : effects)
        for (auto* m : effect->getModulatedParameters())
        {
            const auto key = PID (m->info.id, RandomMotion);
            // The key is registered as true, so without this step knobs would start with random
            // motion on. Keys that don't exist are passed over rather than written.
            if (state.hasValue (key))
                state.setValue (key, false);
        }

    for (const auto& limits : defaultRandomLimits())
    {
        state.setValue (PID (limits.id, RandomStart), (double) limits.start);
        state.setValue (PID (limits.id, RandomEnd), (double) limits.end);
    }
}

// Resets every effect with its random keys, then empties the chain and sets the preset name. The
// enable switches are not part of either parameter list and keep their state.
void Vandrel::resetToInit()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    for (int id = 0; id < effects.size(); ++id)
        resetEffectParameters (id, 1, true);

    auto& state = getCustomState();
    juce::Array<juce::var> empty;
    // A negative entry marks an empty slot, so the chain keeps its full length with nothing in it.
    for (int i = 0; i < EffectChain::numSlots; ++i)
        empty.add (-1);

    state.setValue (ParamIds::Proc, empty);
    state.setValue (ParamIds::Preset, Vandrel2::initPresetName);
    state.setValue (ParamIds::isSmoothingOn, false);
}

// Writes the host parameter rather than the effect, so host and chain agree; the registered setter
// reads any non-zero value as on.
void Vandrel::setEffectEnabled (int id, bool on)
{
    getParameterMap().setValue (getEnableParameterId (id), on ? 1.0f : 0.0f);
}

// The current switches decide the direction, as no solo state is stored. With slots 0, 1 and 2 on,
// soloing 1 turns 0 and 2 off; a second call finds no other slot on and turns both back on.
// Effects that were off before the solo come back on too.
void Vandrel::toggleSoloSlot (int slot)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    // Non-negative entries are used directly as indices into effects; negative ones are empty
    // slots and must be skipped first.
    const auto order = EffectChain::normaliseOrder (getCustomState().getValue (ParamIds::Proc));

    for (int j = 0; j < EffectChain::numSlots; ++j)
    {
        // One other enabled effect is enough to choose solo, and the switches are written only
        // after that choice.
        if (j == slot || order[(size_t) j] < 0 || ! effects[order[(size_t) j]]->isEnabled())
            continue;

        for (int k = 0; k < EffectChain::numSlots; ++k)
            if (order[(size_t) k] >= 0)
                setEffectEnabled (order[(size_t) k], k == slot);
        return;
    }

    // Reached only when no other occupied slot is on. The given slot is left as it is, even if its
    // own effect is off.
    for (int j = 0; j < EffectChain::numSlots; ++j)
        if (j != slot && order[(size_t) j] >= 0)
            setEffectEnabled (order[(size_t) j], true);
}
