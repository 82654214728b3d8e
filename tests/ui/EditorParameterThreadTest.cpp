// The open editor and parameters set from a thread that is not the message
// thread, as host automation arrives on the audio thread: no code of the
// editor runs on that thread, and the editor still shows the new values once
// its poll has run on the message thread.
#include "Source/PluginEditor.h"
#include "Source/PluginProcessor.h"
#include "UiTestSupport.h"
#include "kelo/ParameterAttachment.h"
#include "support/AllocationCounter.h"
#include "support/LockCounter.h"
#include <gtest/gtest.h>
#include <thread>

namespace editor_parameter_thread_test
{

namespace
{
struct EditorParameterThreads : ::testing::Test
{
    ~EditorParameterThreads() override
    {
        editor.reset();
        processor.reset();
        Vandrel2::getPresetsFolder().deleteRecursively();
        Vandrel2::getSettingsFolder().deleteRecursively();
    }

    struct Counts
    {
        size_t locks = 0, allocations = 0;
    };

    /** Moves every host parameter away and back on a thread of its own, as
        automation would, once to warm up and once counted (message thread waits). */
    Counts setEveryParameterFromAnotherThread()
    {
        Counts counts;
        std::thread automation ([&]
        {
            const auto moveAll = [this]
            {
                for (auto* parameter : processor->getParameters())
                {
                    const auto original = parameter->getValue();
                    parameter->setValueNotifyingHost (original < 0.5f ? 1.0f : 0.0f);
                    parameter->setValueNotifyingHost (original);
                }
            };
            moveAll();

            const testing_support::ScopedLockCounter locks;
            const testing_support::ScopedAllocationCounter allocations;
            moveAll();
            counts = { locks.count(), allocations.count() };
        });
        automation.join();
        return counts;
    }

    std::unique_ptr<Vandrel> processor { std::make_unique<Vandrel>() };
    std::unique_ptr<juce::AudioProcessorEditor> editor;
};

// The parameters' own listeners (the processor's hand-over and the host
// wrapper's) take the same locks whether or not an editor is open; anything
// more would be the editor, reached from the automating thread.
TEST_F (EditorParameterThreads, TheOpenEditorAddsNoWorkToTheAutomatingThread)
{
    if (! testing_support::ScopedLockCounter::isAvailable())
        GTEST_SKIP() << "locks are not counted in this build";

    const auto attachmentsBefore = kelo::ParameterAttachment::getNumAttachments();
    const auto closed = setEveryParameterFromAnotherThread();

    uitest::asUserWhoSawTheTour();
    editor.reset (processor->createEditor());
    ASSERT_NE (editor, nullptr);
    // Every view made, as once the user has chained each effect.
    for (int id = 0; id < NumProcessorIds; ++id)
        dynamic_cast<VandrelEditor&> (*editor).root.view (id);
    // Knobs, switches and footer sliders of the editor are bound to parameters.
    EXPECT_GT (kelo::ParameterAttachment::getNumAttachments() - attachmentsBefore, 100);

    const auto open = setEveryParameterFromAnotherThread();
    EXPECT_EQ (open.locks, closed.locks);
    EXPECT_EQ (open.allocations, closed.allocations);
}

TEST_F (EditorParameterThreads, TheEditorShowsValuesSetOnAnotherThreadAfterItsPoll)
{
    uitest::asUserWhoSawTheTour();
    editor.reset (processor->createEditor());
    ASSERT_NE (editor, nullptr);
    auto& out = dynamic_cast<VandrelEditor&> (*editor).root.outSlider;
    auto* gain = processor->getParameterMap().getParameter (ParamIds::Gain);
    ASSERT_NE (gain, nullptr);

    for (const auto decibels : { -12.0f, 6.0f })
    {
        SCOPED_TRACE (decibels);
        std::thread automation ([&] { gain->setValueNotifyingHost (gain->convertTo0to1 (decibels)); });
        automation.join();
        EXPECT_NE (out.getSlider().getValue(), decibels) << "shown before the message thread read it";

        // The shared timer reads the parameters on the message thread.
        EXPECT_TRUE (uitest::pumpUntil ([&] { return std::abs ((float) out.getSlider().getValue() - decibels) < 1.0e-4f; }));
        EXPECT_FLOAT_EQ ((float) out.getSlider().getValue(), decibels);
    }

    // A control's own gesture reaches the parameter at once.
    out.getSlider().setValue (-3.0, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (gain->convertFrom0to1 (gain->getValue()), -3.0f);
}
} // namespace

} // namespace editor_parameter_thread_test
