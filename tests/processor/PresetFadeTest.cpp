#include "StateFixture.h"
#include "Source/NextPresetFade.h"
#include "support/SpecialFiles.h"

namespace preset_fade_test
{
namespace
{
/** The gain k samples into a fade of n samples from a to b: linear, landing on b exactly. */
float expectedGain (float a, float b, int k, int n)
{
    return k >= n ? b : a + (b - a) * ((float) k / (float) n);
}

/** A fade of 79 steps at this rate and block size whose clock stands at now: the blocks alone
    tell its message thread that audio runs. */
struct TestFade : NextPresetFade
{
    TestFade (int rate, int block)
    {
        setClock ([this] { return now; });
        setStepsToTarget (79);
        if (rate > 0)
            prepare (rate, block);
    }

    juce::uint32 now = 1000;
};

/** Blocks of ones through the fade, the message thread serving it after each as its timer
    does; the gains it applied, sample by sample. onBlock runs after each block is served. */
std::vector<float> runBlocks (NextPresetFade& fade, int total, int block, const std::function<void (int)>& onBlock = {})
{
    std::vector<float> gains;
    juce::AudioBuffer<float> buffer (2, block);
    for (int done = 0; done < total; done += block)
    {
        const int n = std::min (block, total - done);
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 2, 0, n);
        for (int c = 0; c < 2; ++c)
            juce::FloatVectorOperations::fill (view.getWritePointer (c), 1.0f, n);
        fade.process (view);
        for (int i = 0; i < n; ++i)
        {
            EXPECT_EQ (view.getSample (1, i), view.getSample (0, i));
            gains.push_back (view.getSample (0, i));
        }
        fade.service();
        if (onBlock)
            onBlock ((int) gains.size());
    }
    return gains;
}
} // namespace

TEST (PresetFade, OutSampleBySampleTheActionAtSilenceAndBackToExactlyOne)
{
    struct Case { int rate, block; };
    for (const auto c : { Case { 48000, 512 }, Case { 44100, 1 }, Case { 96000, 7 }, Case { 48000, 4096 } })
    {
        TestFade fade (c.rate, c.block);
        const int n = fade.getFadeSamples();
        EXPECT_EQ (n, (int) std::lround (79.0 * c.rate / 1000.0)) << c.rate;

        // The call returns before the audio thread has run a single block.
        int ranAfter = -1;
        fade.runFaded ([&] { ranAfter = n; });
        EXPECT_EQ (ranAfter, -1);
        EXPECT_TRUE (fade.isWaiting());
        EXPECT_EQ (fade.getLevel(), 1.0f);

        int appliedAt = -1;
        const auto gains = runBlocks (fade, 3 * n + 2 * c.block, c.block, [&] (int done)
        {
            if (appliedAt < 0 && ranAfter >= 0)
                appliedAt = done;
        });

        // Out: 79 ms linear to exactly 0; the action runs in the first service after it.
        ASSERT_GE (appliedAt, n) << c.rate << " / " << c.block;
        EXPECT_LT (appliedAt, n + c.block);
        for (int k = 1; k <= n; ++k)
            ASSERT_EQ (gains[(size_t) k - 1], expectedGain (1.0f, 0.0f, k, n)) << c.rate << " / " << c.block << ", sample " << k;
        for (int k = n + 1; k <= appliedAt; ++k)
            ASSERT_EQ (gains[(size_t) k - 1], 0.0f) << k;
        // Every 1 ms step of the 79 lands where the step lies: 1 - m / 79.
        for (int m = 1; m < 79; ++m)
        {
            const int k = (int) std::lround (m * c.rate / 1000.0);
            EXPECT_NEAR (gains[(size_t) k - 1], 1.0f - (float) m / 79.0f, 1.0f / (float) n) << m;
        }

        // In: the same line back up, to exactly 1.
        for (int k = 1; k <= n; ++k)
            ASSERT_EQ (gains[(size_t) (appliedAt + k - 1)], expectedGain (0.0f, 1.0f, k, n)) << c.rate << " / " << c.block << ", sample " << k;
        for (size_t i = (size_t) (appliedAt + n); i < gains.size(); ++i)
            ASSERT_EQ (gains[i], 1.0f) << i;
        EXPECT_EQ (fade.getLevel(), 1.0f);
        EXPECT_FALSE (fade.isWaiting());
    }
}

TEST (PresetFade, WhatIsAskedDuringTheFadeJoinsItAndDuringTheFadeInFadesOutFromThere)
{
    TestFade fade (48000, 64);
    const int n = fade.getFadeSamples();
    std::vector<char> ran;

    fade.runFaded ([&] { ran.push_back ('A'); });
    runBlocks (fade, 20 * 64, 64);
    fade.runFaded ([&] { ran.push_back ('B'); });

    // One fade out, not restarted; both run in order at its silent point.
    auto gains = runBlocks (fade, n - 20 * 64, 64);
    EXPECT_EQ (ran, (std::vector<char> { 'A', 'B' }));
    EXPECT_EQ (gains[(size_t) (n - 20 * 64 - 1)], 0.0f);

    // Half way back in, a new request fades out from there.
    runBlocks (fade, n / 2, 64);
    const float from = fade.getLevel();
    ASSERT_GT (from, 0.3f);
    ASSERT_LT (from, 0.7f);
    fade.runFaded ([&] { ran.push_back ('C'); });
    EXPECT_EQ (ran.size(), 2u);
    gains = runBlocks (fade, 2 * n + 64, 64);
    for (int k = 1; k <= n; ++k)
        ASSERT_EQ (gains[(size_t) k - 1], expectedGain (from, 0.0f, k, n)) << k;
    EXPECT_EQ (ran, (std::vector<char> { 'A', 'B', 'C' }));
    EXPECT_EQ (fade.getLevel(), 1.0f);
}

TEST (PresetFade, WithNoAudioRunningWhatWaitsRunsAtOnceOrWhenTheBlocksStop)
{
    {
        // Never prepared: nothing processes, so nothing can be heard.
        TestFade fade (0, 0);
        bool ran = false;
        fade.runFaded ([&] { ran = true; });
        EXPECT_TRUE (ran);
        EXPECT_FALSE (fade.isWaiting());
        EXPECT_EQ (fade.getLevel(), 1.0f);
    }

    for (const int blocksBeforeTheStop : { 0, 10 })
    {
        TestFade fade (48000, 512);
        const auto idle = fade.getIdleMilliseconds();
        EXPECT_EQ (idle, 100u + 2u * 11u);

        bool ran = false;
        fade.runFaded ([&] { ran = true; });
        runBlocks (fade, blocksBeforeTheStop * 64, 64);
        const float stoppedAt = fade.getLevel();

        // The host stops calling: the fade's own timer finds no block for longer than the
        // fade and two blocks take, and runs what waits.
        fade.now = 1000 + idle;
        fade.service();
        EXPECT_FALSE (ran) << blocksBeforeTheStop;
        fade.now = 1001 + idle;
        fade.service();
        EXPECT_TRUE (ran) << blocksBeforeTheStop;
        EXPECT_FALSE (fade.isWaiting());

        // When audio comes back, it fades in from wherever it stopped.
        const auto gains = runBlocks (fade, 2 * fade.getFadeSamples(), 64);
        EXPECT_EQ (gains.front(), expectedGain (stoppedAt, 1.0f, 1, stoppedAt == 1.0f ? 1 : fade.getFadeSamples()));
        EXPECT_EQ (gains.back(), 1.0f);
    }
}

TEST (PresetFade, ABypassedBlockOrAPrepareEndsTheFadeOutAtOnce)
{
    TestFade fade (48000, 512);

    // The host bypasses the plug-in: none of the output is the fade's.
    bool ran = false;
    fade.runFaded ([&] { ran = true; });
    fade.skip();
    fade.service();
    EXPECT_TRUE (ran);
    fade.skip();
    EXPECT_EQ (fade.getLevel(), 1.0f);

    // A prepare between two blocks: the next block is silent and the action runs after it.
    ran = false;
    fade.runFaded ([&] { ran = true; });
    runBlocks (fade, 512, 512);
    fade.prepare (48000, 512);
    const auto gains = runBlocks (fade, 512, 512);
    EXPECT_EQ (*std::max_element (gains.begin(), gains.end()), 0.0f);
    EXPECT_TRUE (ran);
}

TEST (PresetFade, DestroyedMidFadeItRunsNothing)
{
    bool ran = false;
    {
        TestFade fade (48000, 512);
        fade.runFaded ([&] { ran = true; });
        runBlocks (fade, 1024, 512);
        EXPECT_TRUE (fade.isWaiting());
    }
    EXPECT_FALSE (ran);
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

TEST_F (StateFixture, WithAudioRunningALoadReturnsAtOnceAndAppliesOnceTheOutputIsSilent)
{
    juce::uint32 now = 1000;
    processor.getPresetFade().setClock ([&now] { return now; });
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    Vandrel source { stateStubFactory };
    source.getParameterMap().setValue ("DelTfC", 12.0f);
    const auto file = writePreset ("Pack/Faded.kelo", source.createPresetState());
    const auto broken = writePresetText ("Pack/Broken.kelo", "<Vandrel2");
    const auto before = stateText();

    // Blocks of a constant level, the fade's timer served after each; what the output read.
    auto runBlocks = [this] (int count)
    {
        std::vector<float> out;
        juce::AudioBuffer<float> buffer (4, 512);
        juce::MidiBuffer midi;
        for (int b = 0; b < count; ++b)
        {
            buffer.clear();
            juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.25f, 512);
            processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + 512);
            processor.getPresetFade().service();
        }
        return out;
    };

    // A file that does not load changes nothing and starts no fade.
    EXPECT_FALSE (processor.loadPresetWithFade (broken));
    EXPECT_FALSE (processor.getPresetFade().isWaiting());

    // The call returns before the audio thread has run a block, with nothing applied yet.
    ASSERT_TRUE (processor.loadPresetWithFade (file));
    EXPECT_EQ (stateText(), before);
    EXPECT_EQ (processor.getCurrentPresetRecord(), juce::File());
    EXPECT_TRUE (processor.getPresetFade().isWaiting());

    // Asked for again while its load waits, the file counts as current: it is not read again.
    writePreset ("Pack/Faded.kelo", [] { Vandrel p { stateStubFactory }; p.getParameterMap().setValue ("DelTfC", 99.0f); return p.createPresetState(); }());
    ASSERT_TRUE (processor.loadPresetWithFade (file));

    // Eight blocks take the 3,792 samples of the fade out; the preset applies at silence.
    const int fadeBlocks = (processor.getPresetFade().getFadeSamples() + 511) / 512;
    runBlocks (fadeBlocks - 1);
    EXPECT_EQ (stateText(), before);
    const auto out = runBlocks (1);
    EXPECT_EQ (out.back(), 0.0f);
    EXPECT_EQ (processor.getPresetFadeGain(), 0.0f);
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 12.0f);
    EXPECT_EQ (processor.getCurrentPresetRecord(), file);
    EXPECT_EQ (state.getValue ("Preset").toString(), "Pack/Faded.kelo");
    EXPECT_FALSE (processor.getPresetFade().isWaiting());

    // Back in, to exactly full level.
    runBlocks (fadeBlocks + 1);
    EXPECT_EQ (processor.getPresetFadeGain(), 1.0f);
}

TEST_F (StateFixture, AHostRestoreDuringTheFadeWinsOverTheWaitingPreset)
{
    juce::uint32 now = 1000;
    processor.getPresetFade().setClock ([&now] { return now; });
    processor.setPlayConfigDetails (2, 2, 48000.0, 512);
    processor.prepareToPlay (48000.0, 512);

    Vandrel preset { stateStubFactory }, session { stateStubFactory };
    preset.getParameterMap().setValue ("DelTfC", 12.0f);
    session.getParameterMap().setValue ("DelTfC", 30.0f);
    const auto file = writePreset ("Pack/Waiting.kelo", preset.createPresetState());
    juce::MemoryBlock blob;
    session.getStateInformation (blob);

    juce::AudioBuffer<float> buffer (4, 512);
    juce::MidiBuffer midi;
    auto runBlock = [&]
    {
        buffer.clear();
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.25f, 512);
        processor.processBlock (buffer, midi);
        processor.getPresetFade().service();
    };

    // The preset waits for its fade out when the host restores its session.
    ASSERT_TRUE (processor.loadPresetWithFade (file));
    runBlock();
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_FALSE (processor.getPresetFade().isWaiting());

    const int fadeBlocks = (processor.getPresetFade().getFadeSamples() + 511) / 512;
    for (int b = 0; b < 2 * fadeBlocks + 2; ++b)
        runBlock();
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 30.0f);
    EXPECT_NE (processor.getCurrentPresetRecord(), file);
    EXPECT_EQ (processor.getPresetFadeGain(), 1.0f);

    // The same preset can be chosen again and then loads.
    ASSERT_TRUE (processor.loadPresetWithFade (file));
    for (int b = 0; b < 2 * fadeBlocks + 2; ++b)
        runBlock();
    EXPECT_FLOAT_EQ (map.getValue ("DelTfC"), 12.0f);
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

} // namespace preset_fade_test
