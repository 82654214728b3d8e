#pragma once

#include "Source/EffectCatalogue.h"
#include "Source/main/VProcessor.h"
#include "kelo/dsp/SmoothedGain.h"
#include <array>
#include <atomic>
#include <cmath>
#include <mutex>

/** The seven chain slots over the 28 effects: which effects run, in which
    order and which are switched on. A new order waits until the chain's
    output has faded out, is swapped in between two blocks, and fades in. */
class EffectChain
{
public:
    static constexpr int numSlots = 7;
    static constexpr int numEffects = NumProcessorIds;
    static constexpr int fadeSamples = 1000;
    using Order = std::array<int, numSlots>;

    /** Over the processor's effects; an empty order (message thread, construction only). */
    EffectChain (juce::OwnedArray<VProcessor>& effects, const HostInfo* hostInfo);

    /** Makes an order safe to use as indices: seven entries, each an int 0..27 or
        -1 (empty); anything else, and any repeat of an id, becomes -1 (any thread). */
    static Order normaliseOrder (const juce::var& proc);

    /** Makes the chain buffers of the order's effects, then hands the whole order to the
        audio thread at once, which therefore never meets an effect without them. Allocates
        for an effect that enters (any thread but the audio thread). */
    void setPendingOrder (const Order& order);
    /** Frees the chain buffers of the effects that neither run nor wait to run; does nothing
        while another thread holds the buffer lock, and so comes back later (message thread). */
    void releaseUnusedBuffers();
    /** Held while effects are prepared, so that no order change makes or frees their buffers
        meanwhile (any thread but the audio thread, never while processing). */
    std::unique_lock<std::mutex> lockBuffers() { return std::unique_lock<std::mutex> (bufferLock); }
    /** Switches one effect on or off (any thread). */
    void setEnabled (int id, bool on);

    /** Applies a pending order or changed switches (audio thread, once per block before the effects). */
    void update();
    /** The running order from the slot order and the switches (audio thread). */
    void rebuildActiveOrder();
    /** Fades each chained effect towards its switch (audio thread). */
    void updateEnables();
    /** Rounded sum of the latencies of the chained effects that are on; keeps each one's
        latency for getTargetLatency (audio thread). */
    int getLatency();
    /** Keeps every effect's latency as prepared, for getTargetLatency (message thread or the
        host's thread, after the effects are prepared, never during processing). */
    void storePreparedLatencies();
    /** The latency getLatency will give once the audio thread runs the newest order with the
        switches as last set: what the host must compensate from now on (any thread, lock-free). */
    int getTargetLatency() const noexcept;
    /** Applies the chain fade to the wet signal after the last effect (audio thread). */
    void applyGain (juce::AudioBuffer<float>& block) { gain.process (block); }

    /** The effects that run, in order (audio thread). */
    const std::vector<int>& getActiveOrder() const noexcept { return activeOrder; }
    /** The seven slots as last swapped in (audio thread). */
    const Order& getSlotOrder() const noexcept             { return slotOrder; }
    /** A new order waits for the audio thread (any thread). */
    bool isSwapPending() const noexcept;
    /** The switch of one effect as last set (any thread). */
    bool isEffectEnabledFlag (int id) const noexcept;

    kelo::SmoothedGain gain { fadeSamples };

private:
    static juce::uint64 pack (const Order& order) noexcept;
    static Order unpack (juce::uint64 word) noexcept;
    /** The whole samples a host compensates: halves round away from zero (2.5 samples report 3). */
    static int roundLatency (float samples) noexcept { return (int) std::lround (samples); }

    juce::OwnedArray<VProcessor>& effects;
    const HostInfo* hostInfo;
    int latency = 0;
    std::vector<int> activeOrder, nextActiveOrder;
    Order slotOrder;

    // The whole pending order in one word (each slot's id + 1, 0 for empty, in
    // as few bits as hold them all) plus a pending bit, so the audio thread never
    // sees half of an order.
    static constexpr int slotBits = [] { int bits = 0; while ((1 << bits) < numEffects + 1) ++bits; return bits; }();
    static constexpr juce::uint64 slotMask = (juce::uint64 (1) << slotBits) - 1;
    static constexpr juce::uint64 pendingBit = juce::uint64 (1) << 63;
    static_assert (numSlots * slotBits < 63, "the slots and the pending bit share one atomic word");
    std::atomic<juce::uint64> pendingWord { 0 };
    // One switch bit per effect, all on at first.
    static_assert (numEffects < 32, "each effect's switch is one bit of a 32-bit mask");
    std::atomic<juce::uint32> enabledBits { (1u << numEffects) - 1u };
    std::atomic<bool> enablesDirty { false };
    // The slots the audio thread runs, published once it has swapped them in: what it
    // stopped running, neither here nor pending, may lose its buffers.
    std::atomic<juce::uint64> runningWord { 0 };
    // Serialises making, freeing and preparing the effects' chain buffers between the
    // threads that change the chain or prepare; the audio thread never takes it.
    std::mutex bufferLock;
    // Each effect's latency as last known: from the prepare, and from every block
    // for the chained effects, so that a latency an effect changes itself counts too.
    std::array<std::atomic<float>, numEffects> knownLatencies {};

    static_assert (std::atomic<juce::uint64>::is_always_lock_free, "the order hand-over must be lock-free");
};
