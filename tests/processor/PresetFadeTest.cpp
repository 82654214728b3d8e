#include "StateFixture.h"
#include "Source/NextPresetFade.h"
#include "support/SpecialFiles.h"

TEST (PresetFade, StepsDownToExactlyZeroAndBackToExactlyOne)
{
    std::atomic<float> gain { 1.0f };
    NextPresetFade fade (gain);
    fade.setStepsToTarget (79);

    fade.captureScale();
    fade.setTarget (0.0f);
    EXPECT_EQ (fade.getRemainingSteps(), 79);
    for (int k = 1; k < 79; ++k)
    {
        fade.tick();
        EXPECT_NEAR (gain.load(), 1.0f - (float) k / 79.0f, 1e-5f) << k;
    }
    fade.tick();
    EXPECT_EQ (gain.load(), 0.0f);
    EXPECT_EQ (fade.getRemainingSteps(), 0);
    fade.tick();
    EXPECT_EQ (gain.load(), 0.0f);

    // The fade in keeps the level taken before the fade out, never the silence it left.
    fade.setTarget (1.0f);
    for (int k = 1; k < 79; ++k)
    {
        fade.tick();
        EXPECT_NEAR (gain.load(), (float) k / 79.0f, 1e-5f) << k;
    }
    fade.tick();
    EXPECT_EQ (gain.load(), 1.0f);
    EXPECT_EQ (fade.getScale(), 1.0f);

    // An unchanged target starts nothing.
    fade.setTarget (1.0f);
    EXPECT_EQ (fade.getRemainingSteps(), 0);
}

TEST (PresetFade, EndsAtExactlyOneEvenFromASilentOrBrokenGain)
{
    for (float start : { 1.0f, 0.0f, -2.0f, std::numeric_limits<float>::quiet_NaN(), 3.0f })
    {
        std::atomic<float> gain { start };
        NextPresetFade fade (gain);
        fade.setStepsToTarget (79);

        fade.fadeOut();
        EXPECT_EQ (gain.load(), 0.0f) << start;
        fade.fadeIn();
        EXPECT_EQ (gain.load(), 1.0f) << start;
    }
}

TEST (PresetFade, TheWaitIsBoundedAndThenSetsTheGainDirectly)
{
    std::atomic<float> gain { 1.0f };
    NextPresetFade fade (gain);
    fade.setStepsToTarget (1000000); // some 17 minutes of ticks

    const auto start = juce::Time::getMillisecondCounter();
    fade.fadeOut();
    const auto outTook = juce::Time::getMillisecondCounter() - start;
    EXPECT_EQ (gain.load(), 0.0f);
    EXPECT_EQ (fade.getRemainingSteps(), 0);

    fade.fadeIn();
    const auto bothTook = juce::Time::getMillisecondCounter() - start;
    EXPECT_EQ (gain.load(), 1.0f);

    EXPECT_GE (outTook, (juce::uint32) NextPresetFade::maxWaitMilliseconds - 5);
    EXPECT_LT (bothTook, (juce::uint32) 4 * NextPresetFade::maxWaitMilliseconds);
}

//==============================================================================
TEST_F (StateFixture, APresetLoadFadesOutAndBackToExactlyOne)
{
    EXPECT_EQ (processor.getPresetFade().getStepsToTarget(), 79);
    EXPECT_EQ (processor.getPresetFadeGain(), 1.0f);

    Vandrel source { stateStubFactory };
    source.getParameterMap().setValue ("DelTfC", 12.0f);
    const auto file = writePreset ("Pack/Faded.kelo", source.createPresetState());

    for (int round = 0; round < 3; ++round)
    {
        processor.loadPresetWithFade (file);
        EXPECT_EQ (processor.getPresetFadeGain(), 1.0f) << round;
    }
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 12.0f);
    EXPECT_EQ (processor.getCurrentPresetRecord(), file);
    EXPECT_EQ (state.getValue ("Preset").toString(), "Pack/Faded.kelo");

    // Asked again for the current preset: it fades but applies nothing.
    map.setValue ("DelTfC", 40.0f);
    processor.loadPresetWithFade (file);
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 40.0f);
    EXPECT_EQ (processor.getPresetFadeGain(), 1.0f);
}

TEST_F (StateFixture, SavingWritesThePresetAndAppliesIt)
{
    map.setValue ("DelTfC", 33.0f);
    state.setValue ("Dark", true);
    const auto file = Vandrel2::getPresetsFolder().getChildFile ("Mine/Saved.kelo");
    file.getParentDirectory().createDirectory();

    ASSERT_TRUE (processor.savePreset (file.getFullPathName()));
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"));
    EXPECT_FALSE (text.contains ("\"Dark\""));

    const auto written = juce::ValueTree::fromXml (*juce::parseXML (file));
    EXPECT_TRUE (written.isEquivalentTo (juce::ValueTree::fromXml (*processor.createPresetState().createXml())));
    EXPECT_EQ (state.getValue ("Preset").toString(), "Mine/Saved.kelo");
    EXPECT_EQ (processor.getCurrentPresetRecord(), juce::File());
}

TEST_F (StateFixture, AFailedSaveReportsFailureAndKeepsTheSound)
{
    // An older preset of that name exists, but its folder will not take the
    // temporary copy (its name would pass the file system's limit).
    const auto name = juce::String::repeatedString ("n", 245) + ".kelo";
    Vandrel older { stateStubFactory };
    older.getParameterMap().setValue ("DelTfC", 5.0f);
    const auto file = Vandrel2::getPresetsFolder().getChildFile ("Mine/" + name);
    file.getParentDirectory().createDirectory();
    {
        // Written in place: the usual way through a temporary copy cannot make this name.
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out << older.createPresetState().createXml()->toString();
    }

    map.setValue ("DelTfC", 66.0f);
    state.setValue ("Preset", "Mine/Current.kelo");
    const auto before = stateText();

    EXPECT_FALSE (processor.savePreset (file.getFullPathName()));
    EXPECT_EQ (stateText(), before);
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 66.0f);

    // A folder that does not exist is not created.
    EXPECT_FALSE (processor.savePreset (Vandrel2::getPresetsFolder().getChildFile ("Nowhere/x.kelo").getFullPathName()));
    EXPECT_FALSE (Vandrel2::getPresetsFolder().getChildFile ("Nowhere").exists());
    EXPECT_FALSE (processor.savePreset ({}));
    EXPECT_FALSE (processor.savePreset ("relative/x.kelo"));
    EXPECT_EQ (stateText(), before);
}

TEST_F (StateFixture, CurrentPresetAndInit)
{
    processor.setCurrentPreset ({});
    EXPECT_EQ (processor.getCurrentPresetRecord(), juce::File());

    const auto file = Vandrel2::getPresetsFolder().getChildFile ("Pack/One.kelo");
    processor.setCurrentPreset (file.getFullPathName());
    EXPECT_EQ (processor.getCurrentPresetRecord(), file);
    EXPECT_EQ (state.getValue ("Preset").toString(), "Pack/One.kelo");
    EXPECT_EQ (processor.getCurrentPresetFile(), file);

    processor.loadInitPreset();
    EXPECT_EQ (processor.getCurrentPresetFile(), Vandrel2::getInitPresetFile());
    EXPECT_EQ (processor.getInitFile(), Vandrel2::getInitPresetFile());
    EXPECT_FALSE (processor.presetUsesMpe (nullptr));
    EXPECT_FALSE (processor.getOptionFlag());
}

TEST_F (StateFixture, TheStartupPresetIsLoadedAtConstruction)
{
    Vandrel source { stateStubFactory };
    source.getParameterMap().setValue ("DelTfC", 77.0f);
    source.getCustomState().setValue ("Proc", juce::JSON::parse ("[3, -1, -1, -1, -1, -1, -1]"));
    writePreset (processor.getStartupPresetFile().getRelativePathFrom (Vandrel2::getPresetsFolder()), source.createPresetState());

    Vandrel started { stateStubFactory };
    EXPECT_FLOAT_EQ (started.getParameterMap().getValue ("DelTfC"), 77.0f);
    EXPECT_EQ (started.getCustomState().getValue ("Preset").toString(), processor.getStartupPresetFile().getParentDirectory().getFileName() + "/A Fold Before It Starts.kelo");
    EXPECT_EQ (started.getPresetFade().getStepsToTarget(), 79);
    // The default random ranges come after the preset.
    EXPECT_FALSE ((bool) started.getCustomState().getValue ("DelTfRM"));
}

//==============================================================================
TEST (PresetPacks, SelectionIsStoredAsOneText)
{
    using PM = PresetManager::PresetManagerProcessor;
    const auto root = Vandrel2::getPresetsFolder();
    const auto a = root.getChildFile ("Pack A"), b = root.getChildFile ("Pack B");
    a.createDirectory();
    b.createDirectory();

    EXPECT_EQ (PM::encodePacks ({ a, b }), a.getFullPathName() + " ,,, " + b.getFullPathName());
    EXPECT_EQ (PM::encodePacks ({ a }), a.getFullPathName());
    EXPECT_EQ (PM::encodePacks ({}), "");

    EXPECT_EQ (PM::decodePacks (PM::encodePacks ({ a, b })), juce::Array<juce::File> ({ a, b }));
    EXPECT_EQ (PM::decodePacks (root.getChildFile ("Gone").getFullPathName() + " ,,, " + b.getFullPathName()), juce::Array<juce::File> ({ b }));
    EXPECT_TRUE (PM::decodePacks (a.getFullPathName() + " ,,, /Library/Application Support/x").isEmpty());
    EXPECT_TRUE (PM::decodePacks ("relative ,,,  ,,, ").isEmpty());
    EXPECT_TRUE (PM::decodePacks ("").isEmpty());

    // A path over 150 characters is stored cut, and is then no folder any more.
    const auto deep = root.getChildFile (juce::String::repeatedString ("d", 160));
    deep.createDirectory();
    EXPECT_EQ (PM::encodePacks ({ deep }).length(), 150);
    EXPECT_TRUE (PM::decodePacks (PM::encodePacks ({ deep })).isEmpty());

    root.deleteRecursively();
}

TEST_F (StateFixture, ThePackSelectionLivesInTheCustomState)
{
    const auto a = Vandrel2::getPresetsFolder().getChildFile ("Pack A");
    a.createDirectory();
    processor.setSelectedPacks ({ a });
    EXPECT_EQ (state.getValue ("Packs").toString(), a.getFullPathName());
    EXPECT_EQ (processor.getSelectedPacks(), juce::Array<juce::File> ({ a }));

    state.setValue ("Packs", 42);
    EXPECT_TRUE (processor.getSelectedPacks().isEmpty());
}

TEST (PresetInterface, TheDefaultFileIsTheFirstFactoryPresetByName)
{
    struct Probe : PresetManager::PresetManagerProcessor
    {
        void setCurrentPreset (juce::String) override {}
        juce::File getCurrentPresetFile() override { return {}; }
        juce::Array<juce::File> getSelectedPacks() override { return {}; }
        void setSelectedPacks (juce::Array<juce::File>) override {}
        bool savePreset (juce::String) override { return false; }
        bool loadPresetWithFade (const juce::File&) override { return false; }
        void loadInitPreset() override {}
        bool presetUsesMpe (const std::unique_ptr<juce::XmlElement>&) override { return false; }
        bool getOptionFlag() override { return false; }
    };

    const auto factory = Vandrel2::getPresetsFolder().getChildFile ("Factory");
    EXPECT_EQ (Probe().getDefaultFile(), juce::File());

    factory.getChildFile ("b.kelo").create();
    factory.getChildFile ("C.KELO").create();
    factory.getChildFile ("a.txt").create();
    factory.getChildFile ("Sub").getChildFile ("0.kelo").create();
    special_files::make (special_files::Kind::fifo, factory.getChildFile ("0 pipe.kelo"));
    EXPECT_EQ (Probe().getDefaultFile(), factory.getChildFile ("b.kelo"));
    factory.getChildFile ("A.kelo").create();
    EXPECT_EQ (Probe().getDefaultFile(), factory.getChildFile ("A.kelo"));

    Vandrel2::getPresetsFolder().deleteRecursively();
}
