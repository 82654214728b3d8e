#pragma once

#include "Source/EffectChain.h"
#include <JuceHeader.h>

/** The chain edits the effect cards and menus make on "Proc", as pure functions
    over the processor's normalised order: every id in them is 0..27 or -1 and no
    id repeats, so nothing they return can index outside the catalogue. */
namespace ChainEdits
{
    using Order = EffectChain::Order;

    /** The order after the card of slot `source` is dropped on the card of slot
        `target`: a move onto an empty card; otherwise an insert at the target
        whose shift the empty slot nearest the target absorbs (or the source's
        own slot). Slots outside 0..6 and a drop on itself change nothing (any thread). */
    Order dropCard (Order order, int source, int target) noexcept;

    /** The order with effect id (-1 clears) in one slot; an id already in another
        slot leaves it there, so the normalised order keeps it once (any thread). */
    Order withEffect (Order order, int slot, int id) noexcept;

    /** Whether the order holds the effect (any thread). */
    bool contains (const Order& order, int id) noexcept;

    /** The order as the seven-entry array "Proc" stores (any thread). */
    juce::var toVar (const Order& order);
}
