#include "Source/ui/buttons/ResetButton.h"
#include "UiTestSupport.h"
#include <gtest/gtest.h>

namespace reset_button_test
{

namespace
{
// The desktop offers no count of its global mouse listeners, but it runs its
// mouse-move timer exactly while it has at least one (it restarts or stops
// it on every add and remove). Timer is a private base: only a C-style cast
// reaches it.
bool desktopHasGlobalMouseListeners()
{
    return ((juce::Timer*) &juce::Desktop::getInstance())->isTimerRunning();
}

struct ResetButtonFixture : ::testing::Test
{
    int confirmations = 0;
    juce::Component elsewhere;
    std::unique_ptr<ResetButton> button = std::make_unique<ResetButton> ([this] { ++confirmations; });

    void SetUp() override
    {
        ASSERT_FALSE (desktopHasGlobalMouseListeners());
        button->setVisible (true);
    }

    // What the desktop hands a global listener for a click on another component.
    void clickElsewhere()
    {
        static_cast<juce::Component&> (*button).mouseDown (uitest::mouseEvent (elsewhere));
        static_cast<juce::Component&> (*button).mouseUp (uitest::mouseEvent (elsewhere));
    }
};
} // namespace

TEST_F (ResetButtonFixture, FirstClickArmsAndWatchesTheDesktopOnlyAfterThatRelease)
{
    uitest::click (*button);
    EXPECT_TRUE (button->armed);
    EXPECT_EQ (confirmations, 0);
    EXPECT_FALSE (desktopHasGlobalMouseListeners());

    uitest::deliverPostedCalls();
    EXPECT_TRUE (desktopHasGlobalMouseListeners());

    uitest::click (*button);
    EXPECT_EQ (confirmations, 1);
    EXPECT_FALSE (button->armed);
    EXPECT_FALSE (desktopHasGlobalMouseListeners());

    // The next click arms again rather than confirming twice.
    uitest::click (*button);
    EXPECT_EQ (confirmations, 1);
    EXPECT_TRUE (button->armed);
}

TEST_F (ResetButtonFixture, ClickElsewhereDisarmsWithoutConfirmingOrClicking)
{
    int clicks = 0;
    button->onClick = [&] { ++clicks; };
    uitest::click (*button);
    uitest::deliverPostedCalls();
    clicks = 0;

    clickElsewhere();
    EXPECT_FALSE (button->armed);
    EXPECT_EQ (confirmations, 0);
    EXPECT_EQ (clicks, 0);
    EXPECT_FALSE (desktopHasGlobalMouseListeners());

    // Disarmed: the next click on it only arms.
    uitest::click (*button);
    EXPECT_EQ (confirmations, 0);
    EXPECT_TRUE (button->armed);
}

TEST_F (ResetButtonFixture, PressOnTheArmedButtonReleasedOutsideStillConfirms)
{
    uitest::click (*button);
    uitest::click (*button, juce::ModifierKeys::leftButtonModifier, true);
    EXPECT_EQ (confirmations, 1);
    EXPECT_FALSE (button->armed);
}

TEST_F (ResetButtonFixture, DestroyedWhileArmedLeavesNoGlobalListener)
{
    // Gone before the posted registration runs: it must do nothing.
    uitest::click (*button);
    button.reset();
    uitest::deliverPostedCalls();
    EXPECT_FALSE (desktopHasGlobalMouseListeners());

    // Gone after it ran.
    button = std::make_unique<ResetButton> ([this] { ++confirmations; });
    button->setVisible (true);
    uitest::click (*button);
    uitest::deliverPostedCalls();
    ASSERT_TRUE (desktopHasGlobalMouseListeners());
    button.reset();
    EXPECT_FALSE (desktopHasGlobalMouseListeners());
    EXPECT_EQ (confirmations, 0);
}

} // namespace reset_button_test
