// JUCE's message queue as a plug-in's host drives it: each call of its run loop
// must come back, however fast new messages arrive, and every message posted
// is delivered.
#include "support/Eventually.h"
#include <juce_events/juce_events.h>
#include <gtest/gtest.h>

namespace message_queue_test
{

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

    // The one in flight is delivered, and posts no other.
    flood.keepGoing = false;
    ASSERT_TRUE (testwait::deliverPosted());
    EXPECT_EQ (flood.handled, handledWhileFlooding + 1) << "the last message posted was not delivered";
}

TEST (MessageQueue, MessagesBeyondTheSocketsByteCountAreAllDelivered)
{
    // More messages than the queue's socket keeps bytes for (128): once a call
    // has handled its batch the rest still wake the loop.
    std::atomic<int> handled { 0 };
    constexpr int count = 1000;
    for (int i = 0; i < count; ++i)
        juce::MessageManager::callAsync ([&handled] { ++handled; });

    EXPECT_TRUE (testwait::pumpUntil ([&] { return handled.load() == count; })) << handled.load() << " of " << count;
}

TEST (MessageQueue, AMessagePostedLateInABatchIsDelivered)
{
    // 200 messages, one batch: the first 128 use up the socket's bytes, the 150th posts
    // one more, whose byte the 151st takes. The batch ends with that one waiting and no
    // byte left to wake the loop for it.
    ASSERT_TRUE (testwait::deliverPosted());
    std::atomic<bool> lateOneDelivered { false };
    for (int i = 0; i < 200; ++i)
        juce::MessageManager::callAsync ([i, &lateOneDelivered]
        {
            if (i == 149)
                juce::MessageManager::callAsync ([&lateOneDelivered] { lateOneDelivered.store (true); });
        });

    EXPECT_TRUE (testwait::pumpUntil ([&] { return lateOneDelivered.load(); }));
}

} // namespace message_queue_test
