/*
 * Checks the tooltip texts and mouse cursors of the editor's buttons, each built alone without an
 * editor. A table gives each button a factory, an optional setter for its on state and the texts
 * expected. One loop builds each component afresh, reads its text through PluginTooltipClient, and
 * where there is a setter switches it on and off again.
 */
#include "Source/ui/buttons/IconButtons.h"
#include "Source/ui/buttons/ResetButton.h"
#include "Source/ui/buttons/ToggleButtons.h"
#include "Source/ui/buttons/TriggerSyncBtn.h"
#include <gtest/gtest.h>

namespace button_tooltips_test
{

namespace
{
// Rows fill these fields by position, so a new field belongs at the end unless every row is
// changed.
struct TooltipCase
{
    const char* name;
    std::function<std::unique_ptr<juce::Component>()> make;
    std::function<void (juce::Component&, bool)> setOn; // null: the text has no state
    // Without a setter onText is never compared.
    juce::String offText, onText;
};

void setToggle (juce::Component& c, bool on)
{
    // The reference cast throws std::bad_cast when the component is no juce::Button.
    dynamic_cast<juce::Button&> (c).setToggleState (on, juce::dontSendNotification);
}

// T is named by the caller and the arguments are copied into the closure: maker<LockButtonMain>
// (1) builds LockButtonMain (1) on each call.
template <typename T, typename... Args>
std::function<std::unique_ptr<juce::Component>()> maker (Args... args)
{
    return [=] { return std::make_unique<T> (args...); };
}
} // namespace

TEST (ButtonTooltips, TextsFollowTheButtonsOwnState)
{
    // Declared before the table because the TriggerSync factory captures it by reference.
    kelo::CustomState state { "CPARAMSv2" };
    state.addEntry ("LFOModeSync", false);

    const std::vector<TooltipCase> cases {
        { "Tails", maker<TailsButton>(), setToggle, "Tails: OFF", "Tails: ON" },
        { "AlwaysOn", maker<AlwaysOnButton>(), setToggle, "FX state at 0%: OFF", "FX state at 0%: ON" },
        { "PingPong", maker<PingPongButton>(), setToggle, "Ping-Pong: OFF", "Ping-Pong: ON" },
        { "Sync", maker<SyncButton>(), setToggle, "Sync: OFF", "Sync: ON" },
        { "PresetLock", maker<LockButtonMain> (1), setToggle, "Preset Lock: OFF", "Preset Lock: ON" },
        // The header's own bubble says "Random Lock"; the editor's stays silent.
        { "RandomLock", maker<LockButtonMain> (0), setToggle, "", "" },
        { "Enable", maker<EnableButton>(), setToggle, "Module ON/OFF", "Module ON/OFF" },
        { "Reset", maker<ResetButton> (std::function<void()> {}),
          [] (juce::Component& c, bool on) { dynamic_cast<ResetButton&> (c).armed = on; }, "Erase Chain", "Confirm" },
        { "TriggerSync", [&] { return std::make_unique<TriggerSyncBtn> (state); },
          [] (juce::Component& c, bool on) { dynamic_cast<TriggerSyncBtn&> (c).syncState = on ? 1 : 0; }, "Sync: OFF", "Sync: ON" },
        { "Settings", maker<SettingsBtn>(), nullptr, "Settings", "Settings" },
        { "Preset", maker<PresetButton>(), nullptr, "Module Presets", "Module Presets" },
        { "Drag", maker<DragButton>(), nullptr, "Move Module", "Move Module" },
        { "Random", maker<RandomButton>(), nullptr, "Randomize", "Randomize" },
        { "Logo", maker<LogoButton> (1), nullptr, "Bypass", "Bypass" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto component = c.make();
        auto* client = dynamic_cast<PluginTooltipClient*> (component.get());
        // Ends the whole test, leaving later rows unchecked, since the next line dereferences the
        // pointer.
        ASSERT_NE (client, nullptr);
        EXPECT_EQ (client->getTooltip(), c.offText);

        if (c.setOn)
        {
            c.setOn (*component, true);
            EXPECT_EQ (client->getTooltip(), c.onText);
            // Going back to off catches a text that changes once and then sticks.
            c.setOn (*component, false);
            EXPECT_EQ (client->getTooltip(), c.offText);
        }

        // Every button shows the pointing hand over it.
        EXPECT_TRUE (component->getMouseCursor() == juce::MouseCursor::PointingHandCursor);
    }
}

} // namespace button_tooltips_test
