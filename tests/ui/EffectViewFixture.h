#pragma once

// The editor over the real 28 effects, whose parameters the effect views bind,
// with the view of an effect at hand and a snapshot of it inside its card.
#include "EditorFixture.h"
#include "Source/ProcessorId.h"
#include "Source/ui/views/EffectView.h"

struct EffectViewFixture : EditorFixture
{
    VandrelEditor& openReal()
    {
        processor = std::make_unique<Vandrel>();
        uitest::asUserWhoSawTheTour();
        editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    EffectView& view (int id) { return root().view (id); }
    const kelo::ParameterMap& map() { return processor->getParameterMap(); }

    /** Puts up to seven effects into the cards, in order. */
    void showChain (std::initializer_list<int> ids)
    {
        juce::Array<juce::var> order;
        for (auto id : ids)
            order.add (id);
        while (order.size() < 7)
            order.add (-1);
        state().setValue ("Proc", order);
        uitest::deliverPostedCalls();
    }
};
