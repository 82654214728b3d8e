// The plug-in's window in both real modules, opened and closed again and again
// while audio runs on a thread of its own, as a DAW does when the user clicks
// the plug-in's button repeatedly during playback. Each window must open at
// the size the state holds. Linux only: the windows are X11 windows.
#include "HostTestSupport.h"

#if JUCE_LINUX

#include "StateEditing.h"
#include "Vst3Plugin.h"
#include "HostWindows.h"

namespace editor_host_test
{

using namespace host_test;

namespace
{
constexpr int openings = 20;
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

/** A size other than the default (1062 x 683), at the design's aspect, stored with the state. */
constexpr int storedWidth = 1189, storedHeight = 765;

juce::MemoryBlock withStoredSize (const juce::MemoryBlock& state)
{
    return withCustomValues (state, { { "Width", juce::String (storedWidth) }, { "Height", juce::String (storedHeight) } });
}

//==============================================================================
TEST_F (Vst3Module, EditorOpensAtTheStoredSizeTwentyTimesWhileAudioRuns)
{
    const XDisplay x;
    if (x.display == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run";

    auto instance = createInstance();
    ASSERT_NE (instance, nullptr);
    ASSERT_TRUE (instance->hasEditor());
    const IgnoredXErrors ignored;

    // A fresh instance, with no settings file, opens at the default size.
    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        EXPECT_EQ (editor->getWidth(), 1062);
        EXPECT_EQ (editor->getHeight(), 683);
    }

    setComponentState (*instance, withStoredSize (componentState (*instance)));
    instance->prepareToPlay (sampleRate, blockSize);

    {
        juce::AudioBuffer<float> buffer (instance->getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;
        const auto input = makeInput (2, instance->getTotalNumInputChannels() - 2, blockSize, sampleRate);
        const AudioThread audio ([&]
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.copyFrom (c, 0, input[(size_t) c].data(), blockSize);
            instance->processBlock (buffer, midi);
        });

        for (int i = 0; i < openings; ++i)
        {
            SCOPED_TRACE ("opening " + juce::String (i + 1));
            std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            EXPECT_EQ (editor->getWidth(), storedWidth);
            EXPECT_EQ (editor->getHeight(), storedHeight);

            // On the desktop the hosting attaches the plug-in's own window, which must have the
            // same size, while blocks go on.
            const auto blocksBefore = audio.blocks.load();
            editor->addToDesktop (0);
            editor->setVisible (true);
            ASSERT_NE (editor->getPeer(), nullptr);
            const auto window = (Window) (juce::pointer_sized_uint) editor->getPeer()->getNativeHandle();
            EXPECT_TRUE (pumpUntil ([&] { return hasDescendantOfSize (x.display, window, storedWidth, storedHeight); }));
            EXPECT_TRUE (pumpUntil ([&] { return audio.blocks.load() > blocksBefore; }));
            editor.reset();
            pumpMessages (20);
        }
    }

    EXPECT_TRUE (allFinite (process (*instance, makeInput (2, instance->getTotalNumInputChannels() - 2, blockSize, sampleRate), { blockSize })));
    instance->releaseResources();
}

//==============================================================================
TEST_F (Vst2Module, EditorOpensAtTheStoredSizeTwentyTimesWhileAudioRuns)
{
    const XDisplay x;
    if (x.display == nullptr)
        GTEST_SKIP() << "no X display: run under xvfb-run";

    auto plugin = createEffect();
    ASSERT_NE (plugin, nullptr);
    ASSERT_NE (plugin->effect->flags & effFlagsHasEditor, 0);
    const IgnoredXErrors ignored;

    const auto editorSize = [&plugin]
    {
        ERect* rect = nullptr;
        plugin->call (effEditGetRect, 0, 0, &rect);
        return rect == nullptr ? juce::Point<int>() : juce::Point<int> (rect->right - rect->left, rect->bottom - rect->top);
    };
    const ParentWindow parent (x.display);

    // A fresh instance, with no settings file, opens at the default size. The
    // editor asked for its size lives until it is closed, so it is closed again
    // before the state changes.
    EXPECT_EQ (editorSize(), juce::Point<int> (1062, 683));
    plugin->call (effEditOpen, 0, 0, reinterpret_cast<void*> (parent.window));
    EXPECT_TRUE (pumpUntil ([&] { return hasDescendantOfSize (x.display, parent.window, 1062, 683); }, [&] { plugin->call (effEditIdle); }));
    plugin->call (effEditClose);

    plugin->setChunk (withStoredSize (plugin->getChunk()));
    plugin->prepare (sampleRate, blockSize);
    {
        Vst2Buffers buffers (*plugin, blockSize);
        const AudioThread audio ([&] { buffers.process (*plugin, blockSize); });

        for (int i = 0; i < openings; ++i)
        {
            SCOPED_TRACE ("opening " + juce::String (i + 1));
            EXPECT_EQ (editorSize(), juce::Point<int> (storedWidth, storedHeight));
            const auto blocksBefore = audio.blocks.load();
            const auto idle = [&] { plugin->call (effEditIdle); };
            const auto shown = [&] { return hasDescendantOfSize (x.display, parent.window, storedWidth, storedHeight); };
            EXPECT_NE (plugin->call (effEditOpen, 0, 0, reinterpret_cast<void*> (parent.window)), 0);
            EXPECT_TRUE (pumpUntil (shown, idle));
            EXPECT_TRUE (pumpUntil ([&] { return audio.blocks.load() > blocksBefore; }, idle));
            plugin->call (effEditClose);
            EXPECT_TRUE (pumpUntil ([&] { return ! shown(); }, idle));
        }
    }
}
} // namespace

} // namespace editor_host_test

#endif
