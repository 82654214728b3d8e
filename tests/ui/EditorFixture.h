#pragma once

// A processor over effects without parameters (the editor needs only their
// ids) and its editor, with the data folder emptied after every test.
#include "UiTestSupport.h"
#include "processor/StubEffect.h"
#include "Source/PluginEditor.h"
#include "Source/PluginProcessor.h"
#include <gtest/gtest.h>

struct EditorFixture : ::testing::Test
{
    ~EditorFixture() override
    {
        editor.reset();
        EXPECT_TRUE (uitest::fileWorkDone());
        Vandrel2::getPresetsFolder().deleteRecursively();
        Vandrel2::getSettingsFolder().deleteRecursively();
    }

    static std::unique_ptr<VProcessor> bareEffect (int) { return std::make_unique<StubEffect> (juce::StringArray {}, juce::StringArray {}); }

    /** Builds the processor (which reads the settings file) and opens its editor;
        with the real effects where a test needs their parameters, and so the
        views with displays. The user has seen the help tour unless newUser is set. */
    VandrelEditor& open (bool realEffects = false)
    {
        processor = realEffects ? std::make_unique<Vandrel>() : std::make_unique<Vandrel> (bareEffect);
        if (! newUser)
            uitest::asUserWhoSawTheTour();
        editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditor()));
        EXPECT_NE (editor, nullptr);
        // The first run's files, as the editor's creation has them written.
        EXPECT_TRUE (uitest::fileWorkDone());
        return *editor;
    }

    kelo::CustomState& state() { return processor->getCustomState(); }
    TopLevelComponent& root() { return editor->root; }

    /** The effect each card shows, -1 for an empty one. */
    std::vector<int> cardIds()
    {
        std::vector<int> ids;
        for (auto* card : root().cards)
            ids.push_back (card->getEffectId());
        return ids;
    }

    static juce::var chain (std::initializer_list<juce::var> ids) { return juce::Array<juce::var> (ids); }

    std::unique_ptr<Vandrel> processor;
    std::unique_ptr<VandrelEditor> editor;
    bool newUser = false;
};
