#include "MenuBar.h"
#include "../VandrelLookAndFeel.h"
#include "../buttons/ToggleButtons.h"
#include "Source/EffectChain.h"
#include "Source/PluginProcessor.h"

MenuBar::MenuBar (Vandrel& p)
    : processor (p),
      randomLockToggle (p.getCustomState(), ParamIds::RLock),
      eraseButton ([this]
      {
          processor.resetToInit();
          if (onReset)
              onReset();
      }),
      hoverText (&logoLeft, &logoRight, &randomButton, &randomLockToggle, &eraseButton)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    eraseButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    for (auto* logo : { &logoLeft, &logoRight })
    {
        addAndMakeVisible (*logo);
        logo->onClick = [this] { toggleBypass(); };
    }

    randomButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    randomButton.onClick = [this] { setRandomParameter (1.0f); };
    randomButton.onRelease = [this] { setRandomParameter (0.0f); };
    randomButton.onRightClick = [this] { randomiseEverything(); };
    addAndMakeVisible (randomButton);
    addAndMakeVisible (eraseButton);

    auto lock = std::make_unique<LockButtonMain> (0);
    // The processor's switch starts false: the first ctrl-click clears every flag, the next sets them all.
    lock->onCtrlClick = [this]
    {
        processor.setRandomFlagsForAll (processor.randomFlagsToggle);
        processor.randomFlagsToggle = ! processor.randomFlagsToggle;
    };
    randomLockToggle.setToggleButton (std::move (lock));
    addAndMakeVisible (randomLockToggle);
}

MenuBar::~MenuBar() = default;

void MenuBar::toggleBypass()
{
    auto& state = processor.getCustomState();
    state.setValue (ParamIds::Byp, ! (bool) state.getValue (ParamIds::Byp));
}

void MenuBar::setRandomParameter (float plainValue)
{
    // The host sees the change too; the processor randomises on this thread for a value other than 0.
    if (auto* parameter = processor.getParameterMap().getParameter (ParamIds::GRand))
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (parameter->getNormalisableRange().snapToLegalValue (plainValue)));
}

void MenuBar::randomiseEverything()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // Once the audio thread has faded the output out; this returns at once. The processor
    // outlives the editor, and what it runs touches nothing else.
    processor.runBehindPresetFade ([&p = processor]
    {
        // Writing "Proc" rebuilds the cards during this call.
        p.randomiseAllSlots();
        for (const auto id : EffectChain::normaliseOrder (p.getCustomState().getValue (ParamIds::Proc)))
            if (id >= 0)
                p.randomiseEffect (id);
    });
}

void MenuBar::paint (juce::Graphics& g)
{
    if (auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel()))
    {
        g.setColour (lf->colour (18).withAlpha ((juce::uint8) 0xCC));
        g.drawLine (1495.0f, 31.0f, 1503.0f, 31.0f, 1.25f);
    }
}

void MenuBar::resized()
{
    logoLeft.setBounds (192, 4, 200, 55);
    logoRight.setBounds (1163, 3, 200, 55);
    randomLockToggle.setBounds (1473, 19, 22, 22);
    randomButton.setBounds (1504, 20, 22, 22);
    eraseButton.setBounds (1533, 20, 22, 22);
}
