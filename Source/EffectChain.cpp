/*
 * Passes effect orders and on/off switches from other threads to the audio thread through atomics,
 * and applies them there. An order arrives as a juce::var, is normalised, packed into one 64-bit
 * word and stored with a pending bit; update then fades the chain out over as many calls as that
 * takes, swaps the order in and fades back. The pending word and the word of the running order
 * together decide which effects may give up their buffers. Latency is summed from the running
 * effects on the audio thread, and from stored per-effect values for readers elsewhere.
 */
#include "EffectChain.h"
#include <algorithm>
#include <cmath>

EffectChain::EffectChain (juce::OwnedArray<VProcessor>& e, const HostInfo* info)
    : effects (e), hostInfo (info)
{
    // rebuildActiveOrder adds at most one entry per slot and then swaps the two vectors, so with
    // this capacity in both it never has to grow one on the audio thread.
    activeOrder.reserve (numSlots);
    nextActiveOrder.reserve (numSlots);
    slotOrder.fill (-1);
    pendingWord.store (pack (slotOrder));
    runningWord.store (pack (slotOrder));
}

EffectChain::Order EffectChain::normaliseOrder (const juce::var& proc)
{
    Order order;
    order.fill (-1);

    const auto* list = proc.getArray();
    if (list == nullptr)
        return order;

    for (int i = 0; i < numSlots && i < list->size(); ++i)
    {
        const auto& v = list->getReference (i);
        if (! (v.isInt() || v.isInt64()))
            continue;

        // Read as 64 bits so that the range check sees the full number: 4294967297 cut to 32 bits
        // would pass as effect 1.
        const auto id = (juce::int64) v;
        if (id < 0 || id >= numEffects)
            continue;

        // The first occurrence wins, and a repeat leaves its slot empty without closing the gap:
        // 4, 4, 9 becomes 4, -1, 9 and four more empty slots.
        if (std::find (order.begin(), order.end(), (int) id) == order.end())
            order[(size_t) i] = (int) id;
    }

    return order;
}

juce::uint64 EffectChain::pack (const Order& order) noexcept
{
    juce::uint64 word = 0;
    for (int i = 0; i < numSlots; ++i)
    {
        const auto id = order[(size_t) i];
        // Storing id + 1 keeps 0 free for an empty slot. The 29 codes need 5 bits per slot, so 2,
        // -1, 0 and four empty slots give 3 + (1 << 10) = 1027.
        const auto code = (id >= 0 && id < numEffects) ? (juce::uint64) (id + 1) : 0;
        word |= code << (slotBits * i);
    }
    return word;
}

EffectChain::Order EffectChain::unpack (juce::uint64 word) noexcept
{
    Order order;
    // The mask also cuts off the pending bit, so a word can be unpacked with or without it.
    for (int i = 0; i < numSlots; ++i)
        order[(size_t) i] = (int) ((word >> (slotBits * i)) & slotMask) - 1;
    return order;
}

void EffectChain::setPendingOrder (const Order& order)
{
    // Held until the word is stored: otherwise releaseUnusedBuffers could run in between, find an
    // entering effect in neither word and free what was just acquired.
    const std::scoped_lock lock (bufferLock);

    for (auto id : order)
        if (id >= 0 && id < effects.size())
            if (auto* effect = effects[id])
                effect->acquireChainBuffers();

    pendingWord.store (pack (order) | pendingBit, std::memory_order_release);
}

void EffectChain::releaseUnusedBuffers()
{
    const std::unique_lock<std::mutex> lock (bufferLock, std::try_to_lock);
    if (! lock.owns_lock())
        return;

    // The newest order first: once the audio thread swaps it in, it publishes it as the
    // running one before the next read, so between the two reads no effect is missed.
    const auto newest = unpack (pendingWord.load (std::memory_order_acquire) & ~pendingBit);
    const auto running = unpack (runningWord.load (std::memory_order_acquire));

    for (int id = 0; id < effects.size(); ++id)
        if (auto* effect = effects[id])
            if (std::find (newest.begin(), newest.end(), id) == newest.end()
                && std::find (running.begin(), running.end(), id) == running.end())
                effect->releaseChainBuffers();
}

bool EffectChain::isSwapPending() const noexcept
{
    return (pendingWord.load (std::memory_order_acquire) & pendingBit) != 0;
}

void EffectChain::setEnabled (int id, bool on)
{
    if (id < 0 || id >= numEffects)
        return;

    const auto bit = 1u << id;
    if (on)
        enabledBits.fetch_or (bit, std::memory_order_release);
    else
        enabledBits.fetch_and (~bit, std::memory_order_release);

    // Set after the bits, so that an audio thread that sees the flag also sees the new switch.
    enablesDirty.store (true, std::memory_order_release);
}

bool EffectChain::isEffectEnabledFlag (int id) const noexcept
{
    return id >= 0 && id < numEffects && (enabledBits.load (std::memory_order_acquire) & (1u << id)) != 0;
}

void EffectChain::update()
{
    auto word = pendingWord.load (std::memory_order_acquire);

    if ((word & pendingBit) != 0)
    {
        // An order equal to the running one needs no swap: fading the chain
        // out and in for it would only make an audible dip.
        if (unpack (word) == slotOrder)
        {
            // Fails if a newer order arrived since the load; word then holds that one and the
            // fade-out below begins. On success the target goes back to 1, because an order that
            // was since undone may already have started a fade-out.
            if (pendingWord.compare_exchange_strong (word, word & ~pendingBit, std::memory_order_acq_rel))
            {
                gain.setTarget (1.0f);
                return;
            }
        }

        gain.setTarget (0.0f);

        // The old order keeps running while the wet signal fades to silence.
        if (gain.isSmoothing())
            return;

        // Take the newest whole order; a write that lands meanwhile wins the retry.
        while (! pendingWord.compare_exchange_weak (word, word & ~pendingBit, std::memory_order_acq_rel))
            if ((word & pendingBit) == 0)
                return;

        slotOrder = unpack (word);
        runningWord.store (word & ~pendingBit, std::memory_order_release);
        // updateEnables walks activeOrder, so the rebuild comes first for entering effects to
        // receive their switches.
        rebuildActiveOrder();
        updateEnables();
        enablesDirty.store (false, std::memory_order_relaxed);
        gain.setTarget (1.0f);
        return;
    }

    // The flag is cleared before the bits are read, so a switch made during updateEnables raises
    // it again for the next call.
    if (enablesDirty.exchange (false, std::memory_order_acq_rel))
        updateEnables();
}

void EffectChain::rebuildActiveOrder()
{
    nextActiveOrder.clear();
    for (auto id : slotOrder)
        if (id >= 0 && id < effects.size())
            nextActiveOrder.push_back (id);

    // Only entering effects are reset; one that merely changes slot keeps its state. Going from 4,
    // 9 to 9, 12 resets just 12. The test needs activeOrder to hold the old order still, hence the
    // swap afterwards.
    for (auto id : nextActiveOrder)
    {
        if (std::find (activeOrder.begin(), activeOrder.end(), id) != activeOrder.end())
            continue;

        if (auto* effect = effects[id])
        {
            effect->reset();
            effect->onHostInfoChanged (hostInfo);
        }
    }

    std::swap (activeOrder, nextActiveOrder);
    getLatency();
}

void EffectChain::updateEnables()
{
    const auto bits = enabledBits.load (std::memory_order_acquire);

    for (auto id : activeOrder)
        if (auto* effect = effects[id])
            effect->setEnabled ((bits & (1u << id)) != 0);
}

int EffectChain::getLatency()
{
    float sum = 0.0f;
    for (auto id : activeOrder)
        if (auto* effect = effects[id])
        {
            const auto samples = effect->getLatencySamples();
            // Stored even for an effect that is off, so that getTargetLatency can count it as soon
            // as its switch bit is set.
            knownLatencies[(size_t) id].store (samples, std::memory_order_relaxed);
            if (effect->isEnabled())
                sum += samples;
        }

    // Rounded once, after summing: two effects of 2.5 samples give 5, not 3 + 3.
    latency = roundLatency (sum);
    return latency;
}

void EffectChain::storePreparedLatencies()
{
    // Covers effects outside the chain too, so that getTargetLatency has a figure for one that is
    // pending but has not run yet.
    for (int id = 0; id < numEffects; ++id)
        if (auto* effect = effects[id])
            knownLatencies[(size_t) id].store (effect->getLatencySamples(), std::memory_order_relaxed);
}

int EffectChain::getTargetLatency() const noexcept
{
    // The pending word keeps the newest order after the audio thread took it, and
    // the chain runs its effects in slot order, so the sum adds up as getLatency's does.
    const auto order = unpack (pendingWord.load (std::memory_order_acquire) & ~pendingBit);
    const auto bits = enabledBits.load (std::memory_order_acquire);

    float sum = 0.0f;
    for (auto id : order)
        if (id >= 0 && id < effects.size() && (bits & (1u << id)) != 0)
            sum += knownLatencies[(size_t) id].load (std::memory_order_relaxed);

    return roundLatency (sum);
}
