// Every factory preset the program carries, whatever the tables hold: it loads,
// it renders the test loop cleanly at both ends of the macro, the macro does
// something, no two presets sound alike and the latency the host is told is
// the latency the render has.
#include "PresetRenders.h"
#include "TestLoop.h"
#include "Source/Parameters.h"
#include "Source/PluginProcessor.h"
#include "kelo/TextBytes.h"
#include <gtest/gtest.h>

using presetrenders::Preset;

namespace
{
/** Relative level of the difference between two signals, in dB of the second one's level. */
double differenceDb (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int delayOfA)
{
    double diff = 0.0, ref = 0.0;
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i + delayOfA < a.getNumSamples(); ++i)
        {
            const double x = a.getSample (ch, i + delayOfA), y = b.getSample (ch, i);
            diff += (x - y) * (x - y);
            ref += y * y;
        }
    return 10.0 * std::log10 ((diff + 1.0e-20) / (ref + 1.0e-20));
}

struct FactoryPreset : ::testing::TestWithParam<Preset> {};
} // namespace

TEST (FactoryLibrary, TheProgramCarriesPresetsInEveryFactoryPackItFills)
{
    const auto& presets = presetrenders::all();
    ASSERT_FALSE (presets.empty());
    const auto startUp = std::find_if (presets.begin(), presets.end(), [] (const Preset& p) { return p.path == "1 - Essentials/A Fold Before It Starts.kelo"; });
    EXPECT_NE (startUp, presets.end());

    juce::StringArray factory;
    for (const auto& folder : Vandrel2::getFactoryPackFolders())
        factory.add (folder.getFileName());
    for (const auto& preset : presets)
        EXPECT_TRUE (factory.contains (preset.pack())) << preset.path;
}

TEST_P (FactoryPreset, LoadsIntoAFreshInstance)
{
    const auto& preset = GetParam();
    ASSERT_TRUE (preset.file().existsAsFile()) << preset.file().getFullPathName();
    Vandrel processor;
    // A fresh instance opens on the start-up preset, which then counts as loaded already.
    EXPECT_TRUE (processor.loadPresetFile (preset.file()));
    EXPECT_TRUE (processor.getCurrentPresetFile() == preset.file()) << processor.getCurrentPresetFile().getFullPathName();
    const auto chain = processor.getCustomState().getValue (ParamIds::Proc);
    ASSERT_TRUE (chain.isArray());
    EXPECT_NE ((int) chain[0], -1) << "an empty chain";
}

TEST_P (FactoryPreset, RendersCleanlyAtBothEndsOfTheMacro)
{
    for (int macro : { 0, 1 })
    {
        const auto& render = presetrenders::render (GetParam(), macro);
        ASSERT_TRUE (render.loaded);
        float peak = 0.0f;
        bool finite = true;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < render.output.getNumSamples(); ++i)
            {
                const auto v = render.output.getSample (ch, i);
                finite = finite && std::isfinite (v);
                peak = std::max (peak, std::abs (v));
            }
        EXPECT_TRUE (finite) << "macro " << macro;
        EXPECT_LT (peak, 1.0f) << "macro " << macro << ": peak " << juce::Decibels::gainToDecibels (peak) << " dBFS";
        EXPECT_GT (peak, 0.01f) << "macro " << macro << ": next to silence";
    }
}

TEST_P (FactoryPreset, TheMacroMakesAClearChange)
{
    const auto& wet = presetrenders::render (GetParam(), 1);
    // Against the dry loop, aligned by the latency the chain reports.
    const auto db = differenceDb (wet.output, presetrenders::loop(), wet.reportedLatency);
    EXPECT_GT (db, -20.0) << "at macro 1 the output differs from the dry loop by only " << db << " dB";
}

TEST_P (FactoryPreset, TheReportedLatencyIsTheRendersDelay)
{
    for (int macro : { 0, 1 })
    {
        const auto& render = presetrenders::render (GetParam(), macro);
        const auto [delay, strength] = presetrenders::measureDelay (render.output, render.reportedLatency + 4096);
        // Only where the output still follows the input closely: reverbs, loops and
        // pitch shifts at full depth have no single delay to measure.
        if (strength < 0.6f)
            continue;
        // Filters delay what they pass by their group delay, on top of the
        // latency; a millisecond of it is allowed where the macro closes them.
        const auto allowed = macro == 0 ? 2 : 48;
        EXPECT_GE (delay, render.reportedLatency - 2) << "macro " << macro << ", correlation " << strength;
        EXPECT_LE (delay, render.reportedLatency + allowed) << "macro " << macro << ", correlation " << strength;
    }
}

TEST_P (FactoryPreset, TheV1PresetsAreStoredInTheFirstVersionsLayout)
{
    const auto& preset = GetParam();
    if (preset.pack() != "V1 Presets")
        GTEST_SKIP() << "not of the V1 pack";

    const auto text = kelo::readTextFile (preset.file(), Vandrel2::maxPresetFileBytes);
    EXPECT_TRUE (text.contains ("<Vandrel version=\"0.1\">"));
    EXPECT_FALSE (text.contains ("PARAMSv2"));

    // Through the migration, the processor then saves it in today's layout.
    Vandrel processor;
    ASSERT_TRUE (processor.loadPresetFile (preset.file()));
    const auto saved = processor.createPresetState();
    EXPECT_EQ (saved.getProperty (Vandrel2::StateIds::version).toString(), Vandrel2::getVersionString());
    EXPECT_NE ((int) processor.getCustomState().getValue (ParamIds::Proc)[0], -1);
}

INSTANTIATE_TEST_SUITE_P (Carried, FactoryPreset, ::testing::ValuesIn (presetrenders::all()),
                          [] (const ::testing::TestParamInfo<Preset>& p) { return p.param.testName().toStdString(); });

TEST (FactoryLibrary, NoTwoPresetsSoundAlike)
{
    const auto& presets = presetrenders::all();
    std::vector<std::vector<float>> prints;
    for (const auto& preset : presets)
        prints.push_back (presetrenders::fingerprint (presetrenders::render (preset, 1).output));

    for (size_t i = 0; i < presets.size(); ++i)
        for (size_t j = i + 1; j < presets.size(); ++j)
        {
            double sum = 0.0;
            for (size_t k = 0; k < prints[i].size(); ++k)
                sum += std::abs (prints[i][k] - prints[j][k]);
            const auto meanDb = sum / (double) prints[i].size();
            EXPECT_GT (meanDb, 1.0) << presets[i].path << " and " << presets[j].path << " differ by " << meanDb << " dB on average";
        }
}

TEST (FactoryLibrary, TheStartUpPresetLeavesTheSoundNearlyUnchangedAtMacroZero)
{
    // Every new instance opens on it, so at rest it must not colour the sound.
    const Preset startUp { "1 - Essentials/A Fold Before It Starts.kelo" };
    const auto& render = presetrenders::render (startUp, 0);
    ASSERT_TRUE (render.loaded);
    EXPECT_LT (differenceDb (render.output, presetrenders::loop(), render.reportedLatency), -30.0);
}
