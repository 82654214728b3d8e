// A contact sheet of the effect knobs and the choice knob in both themes, for a
// person to look at, not a check: disabled by default, run with
//   vandrel_tests --gtest_also_run_disabled_tests --gtest_filter='EffectKnobsSheet.DISABLED_*'
// It writes PNG files into the folder named by VANDREL_CONTACT_SHEET_DIR, or
// into "contact-sheet" below the working folder (the build tree).
#include "ContactSheet.h"
#include "RangeControlTestSupport.h"
#include "Source/ui/ChoiceSlider.h"
#include "Source/ui/EditorResources.h"
#include "Source/ui/VSlider.h"
#include "Source/ui/VSliderStatic.h"
#include "Source/ui/VSliderWithCustomState.h"
#include "Source/ui/VSliderWithTooltips.h"

namespace effect_knobs_contact_sheet
{

namespace
{
/** The editor's background behind the knobs, cut from the effect area of the design. */
struct Board : juce::Component
{
    explicit Board (bool d) : dark (d) {}
    void paint (juce::Graphics& g) override { g.drawImageAt (EditorResources::getBackground (dark), -420, -120); }
    bool dark;
};

/** Stand-in wave pictures (sine, triangle, saw, square, noise) in the theme's ink. */
std::unique_ptr<juce::OwnedArray<juce::Drawable>> wavePictures (juce::Colour ink, int count)
{
    auto pictures = std::make_unique<juce::OwnedArray<juce::Drawable>>();
    for (int shape = 0; shape < count; ++shape)
    {
        juce::Path wave;
        for (int i = 0; i <= 40; ++i)
        {
            const auto x = (float) i / 40.0f;
            float y = 0.0f;
            switch (shape)
            {
                case 0: y = std::sin (x * juce::MathConstants<float>::twoPi); break;
                case 1: y = x < 0.25f ? 4 * x : x < 0.75f ? 2 - 4 * x : 4 * x - 4; break;
                case 2: y = 1 - 2 * x; break;
                case 3: y = x < 0.5f ? 1.0f : -1.0f; break;
                default: y = std::sin (x * 37.0f) * std::cos (x * 11.0f); break;
            }
            const juce::Point<float> p (6 + x * 40, 26 - y * 12);
            if (i == 0)
                wave.startNewSubPath (p);
            else
                wave.lineTo (p);
        }
        auto picture = std::make_unique<juce::DrawablePath>();
        picture->setPath (wave);
        picture->setFill (juce::FillType());
        picture->setStrokeFill (ink);
        picture->setStrokeType (juce::PathStrokeType (2.0f));
        pictures->add (picture.release());
    }
    return pictures;
}
struct EffectKnobsSheet : rangetest::Fixture
{
};
} // namespace

TEST_F (EffectKnobsSheet, DISABLED_EffectKnobsSheet)
{
    for (bool dark : { false, true })
    {
        theme (dark);
        state.setValue ("Dark", dark);

        Board board (dark);
        board.setLookAndFeel (&lookAndFeel);
        board.setSize (660, 300);

        // Row 1: motion on rising with the dot half-way, falling with a curve, the
        // motion switch hovered, and motion off on a symmetric and a one-sided range.
        map.setValue ("EqGainS", -15.0f);
        map.setValue ("EqGainE", 12.0f);
        state.setValue ("EqGainM", true);
        map.setValue ("DelFbS", 80.0f);
        map.setValue ("DelFbE", 20.0f);
        state.setValue ("DelFbU", 0.6);
        state.setValue ("DelFbM", true);
        state.setValue ("ShPitchM", false);
        map.setValue ("ShPitchC", 7.0f);
        state.setValue ("DelTfM", false);
        map.setValue ("DelTfC", 0.6f);
        state.setValue ("WarpStretchFreeM", false);

        VSlider gain (processor, "EqGain", "Gain");
        VSlider feedback (processor, "DelFb", "Feedback");
        VSliderWithTooltips pitch (processor, "ShPitch", "Pitch");
        VSlider length (processor, "DelTf", "Length");
        VSliderWithCustomState speed (processor, "WarpStretchFree", "Speed");
        VSlider* knobs[] = { &gain, &feedback, &pitch, &length, &speed };
        for (int i = 0; i < 5; ++i)
        {
            auto* k = knobs[i];
            k->addToParent (board);
            const auto x = 20 + i * 126;
            k->setBounds (x, 30, 84, 84);
            k->setLabelBounds ({ x - 10, 118, 104, 22 });
            k->setMotionButtonBounds ({ x + 68, 16, 20, 20 });
            k->globalAmountChanged (0.5f);
        }
        length.captionLabel.setText (length.getValueText(), juce::dontSendNotification);

        // Row 2: a plain one-value knob, choice knobs with three, four and five choices
        // (one of them previewing another choice) and a knob with its switch hovered.
        VSliderStatic high (map, state, "OttGHi", "High");
        high.addToParent (board);
        high.setBounds (20, 170, 84, 84);
        high.setLabelBounds ({ 10, 258, 104, 22 });
        map.setValue ("OttGHi", 10.0f);

        const auto ink = dark ? juce::Colours::white : lookAndFeel.colour (4);
        auto pictures = wavePictures (ink, 5);
        map.setValue ("VerPitch", 2.0f);
        map.setValue ("PanShap", 1.0f);
        map.setValue ("DstType", 3.0f);
        ChoiceSlider speedChoice (param ("VerPitch"), "Speed", pictures.get(), pictures.get());
        ChoiceSlider shape (param ("PanShap"), "Shape", pictures.get(), pictures.get());
        ChoiceSlider type (param ("DstType"), "Type", pictures.get(), pictures.get());
        ChoiceSlider* choices[] = { &speedChoice, &shape, &type };
        for (int i = 0; i < 3; ++i)
        {
            auto* c = choices[i];
            const auto x = 143 + i * 126;
            board.addAndMakeVisible (*c);
            board.addAndMakeVisible (c->nameLabel);
            c->setBounds (x, 167, 90, 90);
            c->nameLabel.setBounds (x - 7, 258, 104, 22);
        }
        shape.mouseMove (rangetest::event (shape, { 70, 20 }, { 70, 20 }, {}));

        // The motion switch under the mouse: the knob shows the switch's state instead.
        state.setValue ("DelMixM", true);
        VSlider mix (processor, "DelMix", "Amount");
        mix.addToParent (board);
        mix.setBounds (524, 170, 84, 84);
        mix.setLabelBounds ({ 514, 258, 104, 22 });
        mix.setMotionButtonBounds ({ 592, 156, 20, 20 });
        mix.getMotionButton().setState (juce::Button::buttonOver);

        contactsheet::save (board.createComponentSnapshot (board.getLocalBounds(), true, 2.0f),
                            juce::String ("effect-knobs") + (dark ? "-dark.png" : "-light.png"));
        board.setLookAndFeel (nullptr);
    }
}

} // namespace effect_knobs_contact_sheet
