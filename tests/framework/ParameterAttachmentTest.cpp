#include "TestProcessor.h"
#include "kelo/ParameterAttachment.h"
#include <gtest/gtest.h>
#include <memory>
#include <thread>

namespace parameter_attachment_test
{

namespace
{
struct Gestures : juce::AudioProcessorParameter::Listener
{
    explicit Gestures (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~Gestures() override { parameter.removeListener (this); }
    void parameterValueChanged (int, float) override { ++writes; }
    void parameterGestureChanged (int, bool starting) override { ++(starting ? begins : ends); }

    juce::AudioProcessorParameter& parameter;
    int writes = 0, begins = 0, ends = 0;
};

struct ParameterAttachmentFixture : ::testing::Test
{
    TestProcessor processor;
    juce::RangedAudioParameter& length = *processor.getParameterMap().getParameter ("DelTf");
    std::vector<float> first, second;
    kelo::ParameterAttachment a { length, [this] (float v) { first.push_back (v); } };
    kelo::ParameterAttachment b { length, [this] (float v) { second.push_back (v); } };
};
} // namespace

TEST_F (ParameterAttachmentFixture, ChangesFromElsewhereShowAtThePollAndOwnWritesAtOnceInEveryTwin)
{
    a.sendInitialUpdate();
    ASSERT_EQ (first.size(), 1u);
    EXPECT_FLOAT_EQ (first[0], 0.5f);

    // Another thread's change runs nothing of the attachments; the poll
    // delivers it once, snapped, and a second poll has nothing new.
    std::thread host ([this] { length.setValueNotifyingHost (length.convertTo0to1 (1.234f)); });
    host.join();
    EXPECT_EQ (first.size(), 1u);
    EXPECT_TRUE (second.empty());
    kelo::ParameterAttachment::pollAll();
    kelo::ParameterAttachment::pollAll();
    ASSERT_EQ (first.size(), 2u);
    ASSERT_EQ (second.size(), 1u);
    EXPECT_FLOAT_EQ (first[1], 1.23f);
    EXPECT_FLOAT_EQ (second[0], 1.23f);

    // A write through one attachment is one gesture and shows in both at once.
    Gestures gestures (length);
    a.setValueAsCompleteGesture (0.8f);
    EXPECT_FLOAT_EQ (first.back(), 0.8f);
    EXPECT_FLOAT_EQ (second.back(), 0.8f);
    EXPECT_EQ (gestures.begins, 1);
    EXPECT_EQ (gestures.ends, 1);

    // The value the parameter already holds writes nothing and opens no gesture.
    a.setValueAsCompleteGesture (0.8f);
    b.beginGesture();
    b.setValueAsPartOfGesture (0.8f);
    b.endGesture();
    EXPECT_EQ (gestures.writes, 1);
    EXPECT_EQ (gestures.begins, 1); // a gesture that changes nothing reaches no host
}

// A view rebuilt from an update destroys other attachments and makes new ones
// in the middle of a poll.
TEST (ParameterAttachment, AnUpdateMayDestroyAndCreateAttachmentsDuringThePoll)
{
    TestProcessor processor;
    auto& length = *processor.getParameterMap().getParameter ("DelTf");
    const auto before = kelo::ParameterAttachment::getNumAttachments();

    std::unique_ptr<kelo::ParameterAttachment> victim, replacement;
    int victimCalls = 0, replacementCalls = 0;
    kelo::ParameterAttachment rebuilder (length, [&] (float)
    {
        if (victim == nullptr)
            return;
        victim.reset();
        replacement = std::make_unique<kelo::ParameterAttachment> (length, [&] (float) { ++replacementCalls; });
    });
    victim = std::make_unique<kelo::ParameterAttachment> (length, [&] (float) { ++victimCalls; });

    length.setValueNotifyingHost (length.convertTo0to1 (1.5f));
    kelo::ParameterAttachment::pollAll();
    EXPECT_EQ (victim, nullptr);
    EXPECT_EQ (victimCalls, 0);
    ASSERT_NE (replacement, nullptr);
    EXPECT_EQ (kelo::ParameterAttachment::getNumAttachments(), before + 2);

    // The new one starts from the value it was made at; the next change reaches it.
    kelo::ParameterAttachment::pollAll();
    EXPECT_EQ (replacementCalls, 0);
    length.setValueNotifyingHost (length.convertTo0to1 (0.2f));
    kelo::ParameterAttachment::pollAll();
    EXPECT_EQ (replacementCalls, 1);
}

} // namespace parameter_attachment_test
