// Random chains and random effect settings, free or within each parameter's limits.
#include "PluginHelpers.h"
#include "PluginProcessor.h"
#include "ProcessorId.h"

namespace
{
// The first draw for a slot favours the staple effects: half of the time one of
// group A, otherwise one of group B; a repeat is redrawn from all 28.
constexpr int groupA[] = { Bitcrusher, Delay, Distortion, Filter24, Compressor, Phaser, Reverb };
// The three effects here share the same half of the draws as the seven of group A, so before
// redraws each has a chance of 1 in 6 against 1 in 14.
constexpr int groupB[] = { Pan, Flanger, Wide };

// The pitch knobs land on octaves and fifths only, stored as (semitones + 24) / 48.
constexpr float pitchIntervals[] = { -24.0f, -19.0f, -12.0f, -5.0f, 0.0f, 7.0f, 12.0f, 19.0f, 24.0f };
// The array is in rising order and its size sets the index range in drawKnobValue, so an interval
// can be added in its place without other changes.
constexpr int numPitchIntervals = (int) std::size (pitchIntervals);

// A knob in motion gets start and end at least this far apart when ten draws allow it.
constexpr float minimumMotionWidth = 0.1f;
constexpr int motionDraws = 10;

// Decides which knobs drawKnobValue snaps to the interval list; any other base gets an even draw
// between its limits.
bool isPitchKnob (const juce::String& base)
{
    return base == ParamIds::ShPitch || base == ParamIds::ShPitchPlus;
}

// Empty slots hold -1, which no drawn id equals, so they never count as a repeat.
bool contains (const EffectChain::Order& order, int id)
{
    return std::find (order.begin(), order.end(), id) != order.end();
}

/** A random limit as the custom state holds it. The limits come from states,
    presets and the editor: NaN falls back to the full range, anything else is
    kept inside 0..1, so no setter is ever handed inf or NaN. */
float randomLimit (const juce::var& stored, float fallback)
{
    // NaN has to be caught before jlimit, whose comparisons would all be false and let it through.
    // Infinities are clamped to 0 or 1. A void var casts to 0, not to the fallback.
    const auto v = (double) stored;
    return std::isnan (v) ? fallback : (float) juce::jlimit (0.0, 1.0, v);
}
} // namespace

//==============================================================================
void Vandrel::writeChain (const EffectChain::Order& order)
{
    // The array keeps slot order and the -1 of empty slots, and is stored in a single setValue, so
    // a half-drawn chain never reaches the state.
    juce::Array<juce::var> proc;
    for (auto id : order)
        proc.add (id);
    getCustomState().setValue (ParamIds::Proc, proc);
}

// Changes only the caller's order, which must be stored with writeChain afterwards, but switches
// the drawn effect on at once.
void Vandrel::drawSlot (EffectChain::Order& order, int slot)
{
    int id = random.nextFloat() >= 0.5f ? groupA[random.nextInt ((int) std::size (groupA))]
                                        : groupB[random.nextInt ((int) std::size (groupB))];
    // The slot's present content counts as taken too, so an occupied slot always changes its
    // effect. The loop ends only if at least one id is absent from the order.
    while (contains (order, id))
        id = random.nextInt (NumProcessorIds);

    order[(size_t) slot] = id;
    setEffectEnabled (id, true);
}

void Vandrel::randomiseAllSlots()
{
    // The check also passes when no MessageManager exists at all, so the method can run without a
    // message loop.
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    auto order = EffectChain::normaliseOrder (getCustomState().getValue (ParamIds::Proc));
    // The old chain is overwritten slot by slot: slot 1 can receive the effect slot 0 has just
    // given up, but not the one still standing in slot 2.
    for (int slot = 0; slot < EffectChain::numSlots; ++slot)
        drawSlot (order, slot);
    writeChain (order);
}

void Vandrel::randomiseUnlockedSlots()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    auto order = EffectChain::normaliseOrder (getCustomState().getValue (ParamIds::Proc));

    // Flagged slots are emptied first, so new effects may take their old ones.
    for (int slot = 0; slot < EffectChain::numSlots; ++slot)
        if (slotRandomFlags[(size_t) slot])
            order[(size_t) slot] = -1;

    // A second pass, because drawing while later flagged slots were still filled would rule their
    // effects out. Effects in unflagged slots stay in the order and so cannot be drawn twice.
    for (int slot = 0; slot < EffectChain::numSlots; ++slot)
        if (slotRandomFlags[(size_t) slot])
            drawSlot (order, slot);

    writeChain (order);
}

//==============================================================================
float Vandrel::drawKnobValue (const juce::String& base, float lo, float hi)
{
    // For pitch the limits select positions in the list, not semitones: lo 0.25 and hi 0.8 give
    // 0.25 x 8 = 2 and 6.4, rounded to 6, so the draw is among -12, -5, 0, 7 and 12. Drawing 7
    // returns 31 / 48, about 0.646.
    if (isPitchKnob (base))
    {
        const int last = numPitchIntervals - 1;
        const int a = juce::jlimit (0, last, (int) std::lround (lo * (float) last));
        const int b = juce::jlimit (0, last, (int) std::lround (hi * (float) last));
        // nextInt needs a positive count, so crossed limits return the interval at the lower
        // limit's index without a draw.
        const int i = b < a ? a : a + random.nextInt (b + 1 - a);
        return (pitchIntervals[i] + 24.0f) / 48.0f;
    }

    // Crossed limits need no care here: 0.8 and 0.2 still give values between the two.
    return lo + random.nextFloat() * (hi - lo);
}

// Keeps the first draw as start and the farthest of up to ten further draws as end, which may lie
// below start. With limits 0.40 and 0.45 the width is never reached, so all ten are used; equal
// limits return the same value twice.
std::pair<float, float> Vandrel::drawMotionPair (const juce::String& base, float lo, float hi)
{
    const float start = drawKnobValue (base, lo, hi);
    float end = start, widest = 0.0f;

    for (int i = 0; i < motionDraws && widest < minimumMotionWidth; ++i)
    {
        const float candidate = drawKnobValue (base, lo, hi);
        // Neighbouring pitch intervals are 5 or 7 semitones apart, at least 5 / 48 = 0.104, so for
        // a pitch knob the first candidate that differs from start ends the search.
        const float distance = std::abs (candidate - start);
        if (distance > widest)
        {
            end = candidate;
            widest = distance;
        }
    }

    return { start, end };
}

namespace
{
/** Sets a host parameter's normalised value and tells the host, without a gesture. */
void setHostValue (const kelo::ParameterMap& map, const juce::String& id, float normalised)
{
    // An id without a parameter is skipped, so callers can build ids from a base and a suffix
    // without checking them.
    if (auto* p = map.getParameter (id))
        p->setValueNotifyingHost (juce::jlimit (0.0f, 1.0f, normalised));
}

/** Start and end in motion, or the static value otherwise. */
void setKnob (const kelo::ParameterMap& map, const juce::String& base, bool motion, std::pair<float, float> pair, float staticValue)
{
    using namespace PluginHelpers;
    // Only the handles in use are written; the others keep their values for when the motion switch
    // is changed back.
    if (motion)
    {
        setHostValue (map, PID (base, Start), pair.first);
        setHostValue (map, PID (base, End), pair.second);
    }
    else
    {
        setHostValue (map, PID (base, Static), staticValue);
    }
}
} // namespace

void Vandrel::randomiseKnob (const juce::String& base)
{
    using namespace PluginHelpers;
    // The free variant ignores the stored limits and the Random flags, and gives motion an even
    // chance.
    const bool motion = random.nextBool();
    getCustomState().setValue (PID (base, Motion), motion);

    if (motion)
        setKnob (getParameterMap(), base, true, drawMotionPair (base, 0.0f, 1.0f), 0.0f);
    else
        setKnob (getParameterMap(), base, false, {}, drawKnobValue (base, 0.0f, 1.0f));
}

void Vandrel::randomiseKnobInRange (const juce::String& base, int owner)
{
    using namespace PluginHelpers;
    auto& state = getCustomState();

    // Two separate permissions: RandomMotion lets the motion switch change, Random lets the values
    // change. The switch can therefore flip on a knob whose values stay put.
    if ((bool) state.getValue (PID (base, RandomMotion)))
    {
        const auto order = EffectChain::normaliseOrder (state.getValue (ParamIds::Proc));
        const auto slot = std::find (order.begin(), order.end(), owner);
        // The motion switch is redrawn only while the owner sits in a slot flagged for
        // randomising. The test against end comes first, since an effect outside the chain has no
        // slot index.
        if (slot != order.end() && slotRandomFlags[(size_t) (slot - order.begin())])
            state.setValue (PID (base, Motion), random.nextBool());
    }

    if (! (bool) state.getValue (PID (base, Random)))
        return;

    const float lo = randomLimit (state.getValue (PID (base, RandomStart)), 0.0f);
    const float hi = randomLimit (state.getValue (PID (base, RandomEnd)), 1.0f);

    // Motion is read back after the possible redraw above, so the values go to the handles that
    // are now in use.
    if ((bool) state.getValue (PID (base, Motion)))
        setKnob (getParameterMap(), base, true, drawMotionPair (base, lo, hi), 0.0f);
    else
        setKnob (getParameterMap(), base, false, {}, drawKnobValue (base, lo, hi));
}

void Vandrel::randomiseParameter (const juce::String& id)
{
    setHostValue (getParameterMap(), id, random.nextFloat());
}

void Vandrel::randomiseParameterInRange (const juce::String& id)
{
    using namespace PluginHelpers;
    auto& state = getCustomState();
    if (! (bool) state.getValue (PID (id, Random)))
        return;

    const float lo = randomLimit (state.getValue (PID (id, RandomStart)), 0.0f);
    const float hi = randomLimit (state.getValue (PID (id, RandomEnd)), 1.0f);
    // With limits 0.2 and 0.6 a draw of 0.5 gives 0.2 + 0.5 x 0.4 = 0.4.
    setHostValue (getParameterMap(), id, lo + random.nextFloat() * (hi - lo));
}

//==============================================================================
void Vandrel::randomiseEffect (int id)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    auto* effect = effects[id];
    if (effect == nullptr)
        return;

    for (auto* m : effect->getModulatedParameters())
        randomiseKnob (m->info.id);
    for (const auto& entry : effect->getOtherParameters())
        randomiseParameter (entry.first.id);
}

void Vandrel::randomiseEffectInRanges (int id)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    auto* effect = effects[id];
    if (effect == nullptr)
        return;

    for (auto* m : effect->getModulatedParameters())
        randomiseKnobInRange (m->info.id, id);
    for (const auto& entry : effect->getOtherParameters())
        randomiseParameterInRange (entry.first.id);
}

void Vandrel::randomiseChainEffects()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    // Works on a copy of the order, and negative ids, the empty slots, are passed over. The limits
    // are not applied here, unlike in randomiseAllEffects.
    for (auto id : EffectChain::normaliseOrder (getCustomState().getValue (ParamIds::Proc)))
        if (id >= 0)
            randomiseEffect (id);
}

void Vandrel::randomiseAllEffects()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    const auto order = EffectChain::normaliseOrder (getCustomState().getValue (ParamIds::Proc));
    // With both effects in the chain the Utility is left out of the loop, and its gain is derived
    // from the compressor gains instead.
    const bool linkGains = contains (order, Compressor) && contains (order, Utility);

    for (auto id : order)
        if (id >= 0 && ! (linkGains && id == Utility))
            randomiseEffectInRanges (id);

    // Must follow the loop, because the link reads the compressor gains that were just drawn.
    if (linkGains)
        linkUtilityGain();
}

void Vandrel::linkUtilityGain()
{
    using namespace PluginHelpers;
    auto& state = getCustomState();
    const auto& map = getParameterMap();

    // The link applies only if all three gains allow both their values and their motion to be
    // randomised; otherwise nothing is written.
    for (const auto& base : { ParamIds::OttGain, ParamIds::SCompGain, ParamIds::UtGain })
        if (! (bool) state.getValue (PID (base, Random)) || ! (bool) state.getValue (PID (base, RandomMotion)))
            return;

    const float lo = randomLimit (state.getValue (PID (ParamIds::UtGain, RandomStart)), 0.0f);
    const float hi = randomLimit (state.getValue (PID (ParamIds::UtGain, RandomEnd)), 1.0f);

    // The Utility makes up for the compressor's gain: 1 - its gain, within the
    // Utility's own limits for start and end. The second compressor's pass is the one that stays.
    for (const auto& compressorGain : { ParamIds::OttGain, ParamIds::SCompGain })
    {
        auto normalised = [&map, &compressorGain] (int suffix)
        {
            // Reads the value the host parameter holds now. A missing parameter counts as 0, which
            // makes the make-up 1.
            auto* p = map.getParameter (PID (compressorGain, suffix));
            return p != nullptr ? p->getValue() : 0.0f;
        };

        for (int suffix : { Start, End })
        {
            const float makeUp = 1.0f - normalised (suffix);
            // A compressor gain of 0.7 asks for 0.3; with limits 0.4 and 0.9 the result is 0.4.
            // Written out instead of jlimit, which expects ordered limits, while these may be
            // crossed.
            setHostValue (map, PID (ParamIds::UtGain, suffix), lo > makeUp ? lo : std::min (hi, makeUp));
        }
        // The static handle takes the plain complement without the limits. All three handles are
        // written, as the Motion switch is not consulted here.
        setHostValue (map, PID (ParamIds::UtGain, Static), 1.0f - normalised (Static));
    }
}

void Vandrel::setRandomFlagsForAll (bool on)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    using namespace PluginHelpers;
    auto& state = getCustomState();

    // Covers every effect held, whether or not it is in the chain, but only its modulated
    // parameters.
    for (auto* effect : effects)
        for (auto* m : effect->getModulatedParameters())
            for (int suffix : { RandomMotion, Random })
            {
                const auto key = PID (m->info.id, suffix);
                // Only flags the state already holds are changed, so no new keys appear in it.
                if (state.hasValue (key))
                    state.setValue (key, on);
            }
}
