#pragma once

// The editor over stub effects whose parameter ids start with each effect's
// short code, as the single-effect presets and the lock overlay need.
#include "EditorFixture.h"
#include "Source/ProcessorId.h"
#include "Source/ui/cards/EffectCard.h"

struct CardsFixture : EditorFixture
{
    ~CardsFixture() override
    {
        EffectCard::chooseFileForTests = nullptr;
        EffectCard::refusalNoticeForTests = nullptr;
    }

    static std::unique_ptr<VProcessor> codedEffect (int id)
    {
        // Pitch+ ids carry "Plus", as the real effect's do.
        const auto base = id == ShifterPlus ? juce::String ("ShPitchPlus") : getShortCode (id) + "Gain";
        return std::make_unique<StubEffect> (juce::StringArray { base }, juce::StringArray {});
    }

    VandrelEditor& openCoded()
    {
        processor = std::make_unique<Vandrel> (codedEffect);
        uitest::asUserWhoSawTheTour();
        editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
        EXPECT_NE (editor, nullptr);
        EXPECT_TRUE (uitest::fileWorkDone());
        return *editor;
    }

    EffectCard& card (int slot) { return *root().cards[slot]; }
    std::vector<int> proc() { auto o = EffectChain::normaliseOrder (state().getValue ("Proc")); return { o.begin(), o.end() }; }
    float enable (int id) { return processor->getParameterMap().getValue (getEnableParameterId (id)); }
};
