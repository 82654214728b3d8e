#pragma once

#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>

namespace kelo
{

/** Fixed-size hand-over of values from any thread to one consumer thread.
    Every slot holds its newest 64-bit payload and a dirty bit; the consumer
    takes the dirty bits a word at a time, so a burst of writes between two
    drains applies only the last one. Sized once at construction: posting and
    draining never allocate or lock. */
class PendingChanges
{
public:
    /** Sizes the table (construction only). */
    void setSize (int numSlots)
    {
        size = numSlots > 0 ? numSlots : 0;
        numWords = (size + 63) / 64;
        payloads = std::make_unique<std::atomic<std::uint64_t>[]> ((size_t) size);
        dirty = std::make_unique<std::atomic<std::uint64_t>[]> ((size_t) numWords);
        clear();
    }

    int getSize() const noexcept { return size; }

    /** Stores the newest payload of a slot and marks it (any thread). */
    void post (int slot, std::uint64_t payload) noexcept
    {
        if (slot < 0 || slot >= size)
            return;

        payloads[(size_t) slot].store (payload, std::memory_order_relaxed);
        dirty[(size_t) (slot >> 6)].fetch_or (std::uint64_t (1) << (slot & 63), std::memory_order_release);
    }

    /** Calls apply (slot, payload) for every marked slot, in slot order (consumer thread). */
    template <typename Apply>
    void drain (Apply&& apply) noexcept
    {
        for (int w = 0; w < numWords; ++w)
        {
            auto bits = dirty[(size_t) w].load (std::memory_order_relaxed);
            if (bits == 0)
                continue;

            bits = dirty[(size_t) w].exchange (0, std::memory_order_acquire);
            while (bits != 0)
            {
                const int bit = countTrailingZeros (bits);
                bits &= bits - 1;
                const int slot = (w << 6) + bit;
                apply (slot, payloads[(size_t) slot].load (std::memory_order_relaxed));
            }
        }
    }

    /** Drops every mark (consumer thread, or while no consumer runs). */
    void clear() noexcept
    {
        for (int w = 0; w < numWords; ++w)
            dirty[(size_t) w].store (0, std::memory_order_relaxed);
    }

    /** True when any slot is marked (any thread). */
    bool hasPending() const noexcept
    {
        for (int w = 0; w < numWords; ++w)
            if (dirty[(size_t) w].load (std::memory_order_relaxed) != 0)
                return true;
        return false;
    }

    //==============================================================================
    /** A float and a flag in one payload, so the two never tear apart. */
    static std::uint64_t pack (float value, bool flag) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return (std::uint64_t) bits | (flag ? (std::uint64_t (1) << 32) : 0);
    }

    static float unpackValue (std::uint64_t payload) noexcept
    {
        const auto bits = (std::uint32_t) (payload & 0xffffffffu);
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }

    static bool unpackFlag (std::uint64_t payload) noexcept { return ((payload >> 32) & 1u) != 0; }

    static std::uint64_t packDouble (double value) noexcept
    {
        std::uint64_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    static double unpackDouble (std::uint64_t payload) noexcept
    {
        double value;
        std::memcpy (&value, &payload, sizeof (value));
        return value;
    }

private:
    static int countTrailingZeros (std::uint64_t x) noexcept
    {
       #if defined (__GNUC__) || defined (__clang__)
        return __builtin_ctzll (x);
       #else
        int n = 0;
        while ((x & 1u) == 0) { x >>= 1; ++n; }
        return n;
       #endif
    }

    int size = 0, numWords = 0;
    std::unique_ptr<std::atomic<std::uint64_t>[]> payloads, dirty;

    static_assert (std::atomic<std::uint64_t>::is_always_lock_free, "the hand-over must be lock-free");
};

} // namespace kelo
