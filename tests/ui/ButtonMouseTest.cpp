/*
 * Drives the buttons with simulated mouse events and checks which callbacks, toggle states,
 * parameters and state entries change, and at which moment. Press and release are sent separately
 * wherever the timing matters, so a reaction on the wrong one shows up in the counters. The gate
 * and sync tests also follow a value out of the button into a parameter or a custom state. The
 * last test covers the way back, where a write from another thread reaches the button through the
 * message queue.
 */
#include "Source/ui/buttons/IconButtons.h"
#include "Source/ui/buttons/NoteValueButtons.h"
#include "Source/ui/buttons/ToggleButtons.h"
#include "Source/ui/buttons/TriggerSyncBtn.h"
#include "UiTestSupport.h"
#include "kelo/ControlAttachments.h"
#include <gtest/gtest.h>
#include <thread>

namespace button_mouse_test
{

using Mods = juce::ModifierKeys;

namespace
{
// Ctrl is combined with the left button here because the lock cases need a left click that differs
// only in the key held.
const Mods left { Mods::leftButtonModifier }, right { Mods::rightButtonModifier },
    middle { Mods::middleButtonModifier }, ctrlLeft { Mods::leftButtonModifier | Mods::ctrlModifier };
} // namespace

TEST (PressButtons, ActOnThePressAndNeverClickOnTheRelease)
{
    RandomButton random;
    SettingsBtn settings;
    int clicks = 0, rightClicks = 0, presses = 0;
    random.onClick = [&] { ++clicks; };
    random.onRightClick = [&] { ++rightClicks; };
    // Both buttons share this click counter, so a click wrongly sent by the settings button would
    // raise it above the one that the random button's press leaves.
    settings.onClick = [&] { ++clicks; };
    settings.onPress = [&] { ++presses; };

    for (auto* b : { (juce::Button*) &random, (juce::Button*) &settings })
        b->setVisible (true);

    // A left press randomises at once, before any release.
    uitest::press (random, left);
    EXPECT_EQ (clicks, 1);
    uitest::release (random, left);
    EXPECT_EQ (clicks, 1);

    uitest::click (random, right);
    EXPECT_EQ (rightClicks, 1);
    EXPECT_EQ (clicks, 1);

    // Either mouse button counts as a press for the settings button, hence two presses, while the
    // click count stays at 1.
    for (auto mods : { left, right })
        uitest::click (settings, mods);
    EXPECT_EQ (presses, 2);
    EXPECT_EQ (clicks, 1);
}

TEST (ReleaseOverrides, ActionReplacesTheToggleOnlyWhenSet)
{
    // One row of the table: how to build the button, which click to send, whether a callback is
    // set, and what should follow. In each row either the action runs or the button toggles, never
    // both.
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<juce::ToggleButton> (std::function<void()>)> make;
        Mods mods;
        bool withAction, expectAction, expectToggled;
    };

    // The lock's constructor takes a kind, so this returns a maker bound to it; the enable button
    // has no such argument and its lambda is itself the maker.
    const auto lock = [] (int kind) {
        return [kind] (std::function<void()> action) {
            auto b = std::make_unique<LockButtonMain> (kind);
            b->onCtrlClick = std::move (action);
            return std::unique_ptr<juce::ToggleButton> (std::move (b));
        };
    };
    const auto enable = [] (std::function<void()> action) {
        auto b = std::make_unique<EnableButton>();
        b->onRightClick = std::move (action);
        return std::unique_ptr<juce::ToggleButton> (std::move (b));
    };

    const std::vector<Case> cases {
        { "random lock, ctrl", lock (0), ctrlLeft, true, true, false },
        { "random lock, plain", lock (0), left, true, false, true },
        { "preset lock without action, ctrl", lock (1), ctrlLeft, false, false, true },
        { "enable, right", enable, right, true, true, false },
        { "enable, left", enable, left, true, false, true },
        { "enable without action, right", enable, right, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        int actions = 0;
        // A null function leaves the callback unset, which must bring the ordinary toggle back.
        // Each row builds a fresh button, so no toggle state carries over from the row before.
        auto button = c.make (c.withAction ? std::function<void()> ([&] { ++actions; }) : nullptr);
        button->setVisible (true);

        uitest::click (*button, c.mods);
        EXPECT_EQ (actions, c.expectAction ? 1 : 0);
        EXPECT_EQ (button->getToggleState(), c.expectToggled);
        // A release taken over by the action must not leave the button drawn pressed.
        EXPECT_FALSE (button->isDown());
    }
}

TEST (SeqToggleBtn, GateParameterIsOneExactlyWhileHeld)
{
    kelo::CustomState state { "CPARAMSv2" };
    state.addEntry ("TriggerButton", false);
    uitest::OneParameterProcessor processor;

    // Both rounds use the same parameter and state, so the first must end with the gate closed for
    // the second to begin cleanly.
    for (bool releasedOutside : { false, true })
    {
        SCOPED_TRACE (releasedOutside ? "released outside" : "released over it");
        SeqToggleBtn button (state, "1/16");
        // Declared after the button, so it is destroyed first and never outlives the button it is
        // attached to.
        kelo::ButtonParameterAttachment attachment (*processor.parameter, button);
        button.setVisible (true);

        uitest::press (button, left);
        EXPECT_TRUE (processor.parameter->get());
        EXPECT_TRUE (button.isOn);

        if (releasedOutside)
            uitest::dragOutside (button, left);
        // Dragging away with the mouse button still down must not close the gate; only the release
        // below does.
        EXPECT_TRUE (processor.parameter->get());

        uitest::release (button, left);
        EXPECT_FALSE (processor.parameter->get());
        EXPECT_FALSE (button.isOn);
        // The button is momentary: it must not stay toggled once let go.
        EXPECT_FALSE (button.getToggleState());
    }
}

TEST (TriggerSyncBtn, AnyPressFlipsTheKeyAndForeignWritesArriveOnTheMessageThread)
{
    kelo::CustomState state { "CPARAMSv2" };
    state.addEntry ("LFOModeSync", false);
    TriggerSyncBtn button (state);
    button.setVisible (true);
    EXPECT_EQ (button.syncState, 0);

    int expected = 0;
    // Four presses take the value through 1, 0, 1, 0, so the button is back at 0 for the thread
    // check further down.
    for (auto mods : { left, right, middle, left })
    {
        uitest::press (button, mods);
        expected = 1 - expected;
        EXPECT_EQ (button.syncState, expected);
        // The entry was added as a bool, so this also checks that a press stores a whole number.
        EXPECT_TRUE (state.getValue ("LFOModeSync").isInt());
        EXPECT_EQ ((int) state.getValue ("LFOModeSync"), expected);
        uitest::release (button, mods);
    }

    // A restore on another thread: the button follows once the message thread runs.
    std::thread writer ([&] { state.setValue ("LFOModeSync", 1); });
    writer.join();
    // The write is complete after the join, yet the button still shows the old value, because this
    // thread has not delivered the posted call.
    EXPECT_EQ (button.syncState, 0);
    uitest::deliverPostedCalls();
    EXPECT_EQ (button.syncState, 1);

    // Without the key the button starts at 0.
    kelo::CustomState empty { "CPARAMSv2" };
    EXPECT_EQ (TriggerSyncBtn (empty).syncState, 0);
    state.setValue ("LFOModeSync", 1);
    // A new button reads the stored value while it is being built, with no message delivery
    // needed.
    EXPECT_EQ (TriggerSyncBtn (state).syncState, 1);
}

} // namespace button_mouse_test
