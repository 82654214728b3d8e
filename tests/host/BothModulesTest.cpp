// The VST3 and the VST2 module in one host process, as a host that offers both formats
// has them: each keeps its own transforms' library, so the last instance of one going
// leaves the other's Speaker convolving (a library shared by both was told by the one
// to forget every plan, the other's included).
#include "StateEditing.h"
#include "Vst2Plugin.h"
#include "Vst3Plugin.h"

namespace both_modules_test
{

using namespace host_test;

namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** The VST2 module's loader beside the VST3 fixture. */
struct Vst2Side : Vst2Module
{
    void load() { SetUp(); }
    using Vst2Module::createEffect;
    void TestBody() override {}
};

class BothModules : public Vst3Module
{
protected:
    void SetUp() override
    {
        Vst3Module::SetUp();
        vst2.load();
    }

    Vst2Side vst2;
};
} // namespace

TEST_F (BothModules, TheLastInstanceOfOneLeavesTheOthersSpeakerWorking)
{
    const juce::String speakerAlone { "[24, -1, -1, -1, -1, -1, -1]" };
    const auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    instance->prepareToPlay (sampleRate, blockSize);
    setComponentState (*instance, withCustomValues (componentState (*instance), { { "Proc", speakerAlone } }));
    findParameter (*instance, "1. MACRO CONTROL")->setValue (0.5f);

    const auto input = makeInput (2, instance->getTotalNumInputChannels() - 2, (int) sampleRate, sampleRate);
    const std::vector<int> blocks ((size_t) (sampleRate / blockSize), blockSize);
    {
        const auto effect = vst2.createEffect();
        ASSERT_NE (effect, nullptr);
        effect->prepare (sampleRate, blockSize);
        effect->setChunk (withCustomValues (effect->getChunk(), { { "Proc", speakerAlone } }));
        effect->effect->setParameter (effect->effect, effect->parameterNames().indexOf ("1. MACRO CONTROL"), 0.5f);
        EXPECT_TRUE (sounds (effect->process (makeInput (2, effect->effect->numInputs - 2, (int) sampleRate, sampleRate), blocks)));
        EXPECT_TRUE (sounds (process (*instance, input, blocks)));
    }

    // The VST2 module's last instance has gone, and with it the last of its transforms.
    const auto out = process (*instance, input, blocks);
    EXPECT_TRUE (allFinite (out));
    EXPECT_TRUE (sounds (out));
    instance->releaseResources();
}

} // namespace both_modules_test
