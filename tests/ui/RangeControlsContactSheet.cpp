// A contact sheet of the macro knob, the range knob, the range slider and the
// footer controls for a person to look at, not a check: disabled by default, run with
//   vandrel_tests --gtest_also_run_disabled_tests --gtest_filter='*DISABLED_RangeControlsSheet'
// It writes PNG files into the folder named by VANDREL_CONTACT_SHEET_DIR, or
// into "contact-sheet" below the working folder (the build tree).
#include "ContactSheet.h"
#include "RangeControlTestSupport.h"
#include "Source/ui/EditorResources.h"
#include "Source/ui/FooterSlider.h"
#include "Source/ui/FooterSliderSE.h"
#include "Source/ui/MacroSwitches.h"
#include "Source/ui/MainDynamicKnob.h"
#include "Source/ui/MainDynamicSlider.h"
#include "Source/ui/MainSlider.h"

namespace range_controls_contact_sheet
{

namespace
{
using contactsheet::save;

/** The editor's background behind its children, cut from the design at an offset. */
struct Board : juce::Component
{
    Board (bool d, juce::Point<int> o) : dark (d), origin (o) {}
    void paint (juce::Graphics& g) override
    {
        g.drawImageAt (EditorResources::getBackground (dark), -origin.x, -origin.y);
    }
    bool dark;
    juce::Point<int> origin;
};

struct SheetFixture : rangetest::Fixture
{
    void range (const juce::String& base, float start, float end, float curve = 0.0f)
    {
        map.setValue (base + "S", start);
        map.setValue (base + "E", end);
        state.setValue (base + "U", curve);
    }
};
} // namespace

TEST_F (SheetFixture, DISABLED_RangeControlsSheet)
{
    for (bool dark : { false, true })
    {
        theme (dark);
        state.setValue ("Dark", dark);
        const juce::String suffix = dark ? "-dark.png" : "-light.png";

        // The mode area with three range knobs (rising, falling with a curve, full with
        // the opposite curve), each with its switch and label, and two range sliders.
        {
            Board board (dark, { 52, 98 });
            board.setLookAndFeel (&lookAndFeel);
            board.setSize (330, 372);

            MainDynamicKnob follower (processor, "EVFrange", "EVF Mode Range");
            MainDynamicKnob sideChain (processor, "SCrange", "SC Mode Range");
            MainDynamicKnob lfo (processor, "LFOModeAmount", "Rate range");
            range ("EVFrange", 20, 80);
            range ("SCrange", 85, 25, 0.5f);
            range ("LFOModeAmount", 0, 100, -0.6f);
            int x = 12;
            for (auto* k : { &follower, &sideChain, &lfo })
            {
                k->addToParent (board);
                k->setBounds (x, 60, 84, 84);
                k->setLabelBounds ({ x - 15, 150, 114, 22 });
                k->getMotionButton().setBounds (x + 33, 30, 18, 18);
                x += 108;
            }
            follower.setSourceValue (0.5f);
            sideChain.setSourceValue (0.3f);
            lfo.setSourceValue (0.8f);
            follower.getMotionButton().setToggleState (true, juce::dontSendNotification);
            sideChain.setLabelText (1);

            MainDynamicSlider rising (processor, "SeqRange", "Main range");
            MainDynamicSlider falling (processor, "LiveRange", "Live Mode Range");
            range ("SeqRange", 15, 70);
            range ("LiveRange", 90, 30);
            board.addAndMakeVisible (rising);
            board.addAndMakeVisible (falling);
            rising.setBounds (25, 220, 280, 18);
            falling.setBounds (25, 270, 280, 18);
            rising.setSourceValue (0.4f);
            falling.setSourceValue (0.4f);

            save (board.createComponentSnapshot (board.getLocalBounds(), true, 2.0f), "range-knobs" + suffix);
            // The handles close up.
            save (board.createComponentSnapshot ({ 20, 210, 290, 90 }, true, 5.0f), "range-sliders-large" + suffix);
            board.setLookAndFeel (nullptr);
        }

        // The macro knob at two values over the design's background.
        {
            Board board (dark, { 52, 98 });
            board.setLookAndFeel (&lookAndFeel);
            board.setSize (330, 372);
            MainSlider macro (processor, [dark] (int frame) { return EditorResources::getMacroFrame (dark, frame); });
            board.addAndMakeVisible (macro);
            macro.setBounds (20, 51, 288, 288);
            macro.setValue (0.65, juce::dontSendNotification);
            save (board.createComponentSnapshot (board.getLocalBounds(), true, 1.0f), "macro-knob" + suffix);
            board.setLookAndFeel (nullptr);
        }

        // The footer: fixed Mix and dynamic Out in one row, the other forms below.
        {
            Board board (dark, { 0, 940 });
            board.setLookAndFeel (&lookAndFeel);
            board.setSize (1586, 80);
            map.setValue ("Mix", 75.0f);
            map.setValue ("Gain", -12.0f);
            range ("OutDyn", 10, 80);
            state.setValue ("DryWetMacro", 0);
            state.setValue ("OutMacro", 1);

            FooterSlider mix (param ("Mix"), "Mix", "%", FooterSlider::labelRight);
            FooterSliderSE outRange (processor, "OutDyn", "Out", "dB", FooterSliderSE::labelLeft);
            DryWetMacroBtn mixSwitch (state);
            OutputMacroBtn outSwitch (state);
            for (auto* c : std::initializer_list<juce::Component*> { &mix, &outRange, &mixSwitch, &outSwitch })
                board.addAndMakeVisible (c);
            mix.setBounds (60, 18, 480, 30);
            outRange.setBounds (1046, 18, 488, 30);
            mixSwitch.setBounds (518, 25, 17, 17);
            outSwitch.setBounds (1049, 25, 17, 17);
            outRange.getRangeBar().setSourceValue (0.6f);
            save (board.createComponentSnapshot (board.getLocalBounds(), true, 1.0f), "footer" + suffix);

            // The other forms: dynamic Mix (falling) and fixed Out.
            range ("DryWetDyn", 90, 35);
            FooterSliderSE mixRange (processor, "DryWetDyn", "Mix", "%", FooterSliderSE::labelRight);
            FooterSlider out (param ("Gain"), "Out", "dB", FooterSlider::labelLeft);
            mix.setVisible (false);
            outRange.setVisible (false);
            board.addAndMakeVisible (mixRange);
            board.addAndMakeVisible (out);
            mixRange.setBounds (60, 18, 480, 30);
            out.setBounds (1046, 18, 488, 30);
            mixRange.getRangeBar().setSourceValue (0.5f);
            state.setValue ("DryWetMacro", 1);
            state.setValue ("OutMacro", 0);
            save (board.createComponentSnapshot (board.getLocalBounds(), true, 1.0f), "footer-other" + suffix);
            board.setLookAndFeel (nullptr);
        }
    }
}

} // namespace range_controls_contact_sheet
