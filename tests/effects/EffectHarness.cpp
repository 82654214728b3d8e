/*
 * Makes one effect and drives it as a host would. The constructor fills a map from id to either a
 * knob or a setter, and the later calls look parameters up there. The entries hold raw pointers to
 * what the effect hands out, so the map is of use only while fx lives. Each prepare sends the
 * current values again, and the process calls bring the knobs and host record up to date before
 * the audio runs.
 */
#include "EffectHarness.h"

EffectHarness::EffectHarness (int processorId) : fx (createProcessor (processorId))
{
    if (fx == nullptr)
        throw std::runtime_error ("no effect for id " + std::to_string (processorId));

    for (auto* m : fx->getModulatedParameters())
    {
        // An entry has either a knob or a setter; a null knob later marks the ones to send through
        // the setter.
        auto& e = byId[m->info.id];
        e.knob = m;
        e.info = &m->info;
        e.value = m->info.defaultValue;
        // As registration leaves a fresh knob: all three positions at the default, no motion.
        const auto position = m->info.range.convertTo0to1 (e.value);
        m->setStart (position);
        m->setEnd (position);
        m->setStaticValue (position);
        m->setModulated (false);
    }

    for (auto& [info, setter] : fx->getOtherParameters())
    {
        auto& e = byId[info.id];
        e.info = &info;
        e.setter = &setter;
        e.value = info.defaultValue;
    }

    // Comes after both loops, because the resend looks values up in byId: with an empty map each
    // setter would get 0.
    prepare (sampleRate, blockSize);
}

void EffectHarness::prepare (double sr, int maximumBlockSize, int numChannels)
{
    prepareAndResend (sr, maximumBlockSize, numChannels);
    // The reset follows the resend, so the effect restarts with its values already in place.
    fx->reset();
    fx->onHostInfoChanged (&host);
}

void EffectHarness::prepareAsProcessor (double sr, int maximumBlockSize, int numChannels)
{
    prepareAndResend (sr, maximumBlockSize, numChannels);
    fx->onHostInfoChanged (&host);
}

void EffectHarness::prepareAndResend (double sr, int maximumBlockSize, int numChannels)
{
    sampleRate = sr;
    blockSize = maximumBlockSize;
    fx->prepareProcessor (sr, maximumBlockSize, numChannels);
    resendAll();
}

// Setters get the plain value last stored here. Knobs keep their own positions, so their stored
// value is not read.
void EffectHarness::resendAll()
{
    // The processor re-sends the host parameters in their order, then every knob.
    for (auto& [info, setter] : fx->getOtherParameters())
        setter (byId[info.id].value);
    fx->resendModulatedParameters();
}

EffectHarness::Entry& EffectHarness::entry (const juce::String& id)
{
    // Uses find because operator[] would add an entry with null pointers for a mistyped id.
    const auto found = byId.find (id);
    if (found == byId.end())
        throw std::runtime_error ("the effect has no parameter " + id.toStdString());
    return found->second;
}

void EffectHarness::set (const juce::String& id, float plainValue)
{
    auto& e = entry (id);
    // Stored as given, so the next prepare repeats even a NaN or an out-of-range value to a
    // setter.
    e.value = plainValue;

    if (e.knob != nullptr)
    {
        // The range holds a position in 0..1; NaN stays NaN and so reaches the setter.
        e.knob->setStaticValue (e.info->range.convertTo0to1 (plainValue));
        e.knob->setModulated (false);
        e.knob->update();
        return;
    }

    (*e.setter) (plainValue);
}

void EffectHarness::setKnobRange (const juce::String& id, float startValue, float endValue)
{
    auto& e = entry (id);
    if (e.knob == nullptr)
        throw std::runtime_error (id.toStdString() + " is not a knob");

    // Positions are stored, not plain values: on a linear range of 0 to 200, 50 and 100 become
    // 0.25 and 0.5.
    e.knob->setStart (e.info->range.convertTo0to1 (startValue));
    e.knob->setEnd (e.info->range.convertTo0to1 (endValue));
    e.knob->setModulated (true);
    e.knob->update();
}

void EffectHarness::setAmount (float amount)
{
    fx->setModulationAmount (amount);
}

void EffectHarness::hostChanged()
{
    fx->onHostInfoChanged (&host);
}

void EffectHarness::process (juce::AudioBuffer<float>& block)
{
    fx->updateModulatedParameters();
    fx->onBlockHostInfo (&host);
    fx->processWithMix (block);
}

void EffectHarness::processRaw (juce::AudioBuffer<float>& block)
{
    fx->updateModulatedParameters();
    fx->onBlockHostInfo (&host);
    fx->process (block);
}

void EffectHarness::processInBlocks (juce::AudioBuffer<float>& buffer, int size)
{
    // 1200 samples in blocks of 512 run as 512, 512 and 176. The size must be above 0, or start
    // does not advance.
    for (int start = 0; start < buffer.getNumSamples(); start += size)
    {
        const auto n = std::min (size, buffer.getNumSamples() - start);
        // The view refers to the buffer's own memory, so the output replaces the input in place.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), buffer.getNumChannels(), start, n);
        process (view);
    }
}

std::vector<const kelo::ParameterInfo*> EffectHarness::entries() const
{
    // Built from the effect's lists, since byId is sorted by id and would lose the order that the
    // tables check.
    std::vector<const kelo::ParameterInfo*> list;
    for (auto* m : fx->getModulatedParameters())
        list.push_back (&m->info);
    for (const auto& [info, setter] : fx->getOtherParameters())
        list.push_back (&info);
    return list;
}

const kelo::ParameterInfo* EffectHarness::find (const juce::String& id) const
{
    const auto found = byId.find (id);
    return found == byId.end() ? nullptr : found->second.info;
}

bool EffectHarness::isKnob (const juce::String& id) const
{
    const auto found = byId.find (id);
    return found != byId.end() && found->second.knob != nullptr;
}
