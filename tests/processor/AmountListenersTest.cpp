#include "VandrelFixture.h"

namespace amount_listeners_test
{

namespace
{
struct AmountRecorder : Vandrel::GlobalAmountListener
{
    std::vector<float> values;
    std::function<void()> onCall;
    void globalAmountChanged (float v) override
    {
        values.push_back (v);
        if (onCall)
            onCall();
    }
};
} // namespace

TEST_F (VandrelFixture, AmountListenersGetTheCurrentValueAtOnceAndOncePerAdd)
{
    AmountRecorder a;
    processor.addGlobalAmountListener (&a);
    processor.addGlobalAmountListener (&a);
    EXPECT_EQ (a.values, (std::vector<float> { 0.0f, 0.0f }));
    processor.removeGlobalAmountListener (&a);
    processor.removeGlobalAmountListener (&a); // not registered any more: nothing happens
}

TEST (AmountChannel, DeliversInOrderSurvivesRemovalDuringACallAndStartsLateListenersFromTheLastValue)
{
    AmountChannel<Vandrel::GlobalAmountListener, &Vandrel::GlobalAmountListener::globalAmountChanged> channel;
    AmountRecorder first, second, third;
    channel.add (&first);
    channel.add (&second);
    channel.add (&third);
    first.onCall = [&] { channel.remove (&first); };

    channel.publish (0.25f);
    channel.publish (0.5f);
    channel.deliver();
    channel.deliver();

    EXPECT_EQ (first.values.back(), 0.5f);
    EXPECT_EQ (second.values, (std::vector<float> { 0.0f, 0.5f }));
    EXPECT_EQ (third.values, (std::vector<float> { 0.0f, 0.5f }));

    channel.publish (0.75f);
    channel.deliver();
    EXPECT_EQ (first.values.size(), 2u);
    EXPECT_EQ (third.values.back(), 0.75f);

    // A listener added later (an editor opened meanwhile) starts from the value published last.
    AmountRecorder late;
    channel.publish (0.125f);
    channel.add (&late);
    EXPECT_EQ (late.values, (std::vector<float> { 0.125f }));
}

TEST (AmountChannel, TicksOnlyWhileItHasAListener)
{
    // No editor, no listener: nothing of it runs between blocks.
    AmountChannel<Vandrel::GlobalAmountListener, &Vandrel::GlobalAmountListener::globalAmountChanged> channel;
    EXPECT_FALSE (channel.isDelivering());

    AmountRecorder first, second;
    channel.add (&first);
    channel.add (&second);
    EXPECT_TRUE (channel.isDelivering());
    channel.remove (&first);
    EXPECT_TRUE (channel.isDelivering());

    // A value published while it rests reaches the next listener at once and by the next tick.
    channel.remove (&second);
    EXPECT_FALSE (channel.isDelivering());
    channel.publish (0.5f);
    channel.add (&first);
    channel.deliver();
    EXPECT_EQ (first.values, (std::vector<float> { 0.0f, 0.5f, 0.5f }));
}

} // namespace amount_listeners_test
