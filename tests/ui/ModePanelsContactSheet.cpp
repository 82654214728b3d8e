// A contact sheet of the mode selector and the five mode panels in both themes,
// cut from the editor as it shows them, for a person to look at, not a check:
// disabled by default, run with
//   vandrel_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_ModePanelsSheet'
// It writes PNG files into the folder named by VANDREL_CONTACT_SHEET_DIR, or
// into "contact-sheet" below the working folder (the build tree).
#include "ContactSheet.h"
#include "ModePanelFixture.h"

TEST_F (ModePanelFixture, DISABLED_ModePanelsSheet)
{
    open();
    auto& r = root();
    // Some values away from the defaults, so arcs, meters and selections show.
    parameter ("EVFsens").setValueNotifyingHost (0.62f);
    parameter ("EVFattack").setValueNotifyingHost (0.2f);
    parameter ("SCrelease").setValueNotifyingHost (0.8f);
    parameter ("LFOModeSmooth").setValueNotifyingHost (0.35f);
    parameter ("LFOModeWave").setValueNotifyingHost (parameter ("LFOModeWave").convertTo0to1 (1.0f));
    parameter ("EVFrangeS").setValueNotifyingHost (0.2f);
    parameter ("EVFrangeE").setValueNotifyingHost (0.85f);
    parameter ("Sequencer1_4").setValueNotifyingHost (1.0f);
    parameter ("SeqRangeE").setValueNotifyingHost (0.7f);
    r.followerPanel.detectionKnob.setMeterLevel (0.7f);
    r.sidechainPanel.detectionKnob.setMeterLevel (0.35f);
    state().setValue ("tooltipsOnOff", true, false);
    uitest::deliverPostedCalls();

    for (bool dark : { false, true })
    {
        state().setValue ("Dark", dark, false);
        uitest::deliverPostedCalls();
        const juce::String suffix = dark ? "-dark.png" : "-light.png";

        const std::vector<std::tuple<juce::String, int, juce::Component*>> panels {
            { "follower", 2, &r.followerPanel }, { "sidechain", 5, &r.sidechainPanel }, { "lfo", 4, &r.lfoPanel },
            { "sequencer", 1, &r.sequencerPanel }, { "gate", 3, &r.gatePanel },
        };
        for (const auto& [name, mode, panel] : panels)
        {
            state().setValue ("ROn", mode, false);
            if (name == "gate")
            {
                r.gatePanel.updateHeldButton (2, true);
                r.gatePanel.gateButtons[5]->isHovered = true;
                r.gatePanel.timerCallback();
            }
            contactsheet::save (r.createComponentSnapshot ({ 40, 86, 354, 396 }, true, 2.0f), "mode-" + name + suffix);
        }
        r.modeSelector.setVisible (true);
        r.modeSelector.lfoButton.mouseEnter (uitest::mouseEvent (r.modeSelector.lfoButton));
        contactsheet::save (r.createComponentSnapshot ({ 40, 86, 354, 396 }, true, 2.0f), "mode-selector" + suffix);
        r.modeSelector.lfoButton.mouseExit (uitest::mouseEvent (r.modeSelector.lfoButton));
        r.modeSelector.setVisible (false);
    }
}
