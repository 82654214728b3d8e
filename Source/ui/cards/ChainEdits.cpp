#include "ChainEdits.h"
#include <algorithm>

namespace ChainEdits
{
namespace
{
    bool isSlot (int slot) noexcept { return slot >= 0 && slot < EffectChain::numSlots; }
}

Order dropCard (Order p, int source, int target) noexcept
{
    if (! isSlot (source) || ! isSlot (target) || source == target)
        return p;

    const auto at = [&p] (int slot) -> int& { return p[(size_t) slot]; };
    const auto moved = at (source);

    if (at (target) < 0)
    {
        at (target) = moved;
        at (source) = -1;
        return p;
    }

    // d points from the target towards the source; the empty slot nearest the
    // target between the two takes the shift instead of the source's own slot.
    const auto d = source < target ? -1 : 1;
    auto c = source;
    for (auto e = target + d; e != source; e += d)
    {
        if (at (e) < 0)
        {
            at (source) = -1;
            c = e;
            break;
        }
    }

    for (; c != target; c -= d)
        at (c) = at (c - d);

    at (target) = moved;
    return p;
}

Order withEffect (Order order, int slot, int id) noexcept
{
    if (! isSlot (slot) || id < -1 || id >= EffectChain::numEffects)
        return order;

    order[(size_t) slot] = id;
    return order;
}

bool contains (const Order& order, int id) noexcept
{
    return std::find (order.begin(), order.end(), id) != order.end();
}

juce::var toVar (const Order& order)
{
    juce::Array<juce::var> list;
    for (auto id : order)
        list.add (id);
    return list;
}
} // namespace ChainEdits
