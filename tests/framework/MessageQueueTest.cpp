// JUCE's message queue as a plug-in's host drives it: each call of its run loop
// must come back, however fast new messages arrive.
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

namespace
{
/** A message that posts its successor, up to a limit or until told to stop,
    as a repaint timer or async updates from other threads keep a queue full. */
struct Flood
{
    static constexpr int limit = 1000000;
    int handled = 0;
    bool keepGoing = true;

    void post()
    {
        juce::MessageManager::callAsync ([this]
        {
            if (++handled < limit && keepGoing)
                post();
        });
    }
};
} // namespace

TEST (MessageQueue, ARunLoopCallReturnsWhileMessagesKeepComing)
{
    // Without a bound, the first dispatch would handle messages for as long
    // as they keep coming: here until the flood's limit, seconds later.
    Flood flood;
    flood.post();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    const auto handledWhileFlooding = flood.handled;
    EXPECT_GT (handledWhileFlooding, 0);
    EXPECT_LT (handledWhileFlooding, Flood::limit) << "one call handled the whole flood";

    flood.keepGoing = false;
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (flood.handled, handledWhileFlooding + 1) << "the last message posted was not delivered";
}

TEST (MessageQueue, MessagesBeyondTheSocketsByteCountAreAllDelivered)
{
    // More messages than the queue's socket keeps bytes for: once a call has
    // handled its batch the rest still wake the loop.
    std::atomic<int> handled { 0 };
    constexpr int count = 1000;
    for (int i = 0; i < count; ++i)
        juce::MessageManager::callAsync ([&handled] { ++handled; });

    for (int round = 0; round < 100 && handled.load() < count; ++round)
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    EXPECT_EQ (handled.load(), count);
}
