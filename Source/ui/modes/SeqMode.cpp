#include "SeqMode.h"
#include "ModePanelParts.h"
#include "../EditorResources.h"
#include "kelo/MessageThreadCall.h"

namespace
{
constexpr int lengthRadioGroup = 1001;
constexpr int pulseMilliseconds = 200;

/** A length button that knows whether the click it reports came from the
    user's own release on it. JUCE also reports a click when the attachment
    moves the button and when a radio sibling turns it off; neither may start
    the sequencer. */
class SeqLengthButton : public SequencerButton
{
public:
    using SequencerButton::SequencerButton;

    /** The release delivers the user's click synchronously (message thread). */
    void mouseUp (const juce::MouseEvent& e) override
    {
        const juce::Component::SafePointer<SeqLengthButton> alive (this);
        releasing = true;
        SequencerButton::mouseUp (e);
        if (alive != nullptr)
            releasing = false;
    }

    /** Whether the click being reported is the user's (message thread). */
    bool isUserClick() const noexcept { return releasing; }

private:
    bool releasing = false;
};

void setPlain (juce::RangedAudioParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (parameter.convertTo0to1 (value));
}
} // namespace

SeqMode::SeqDynamicSlider::SeqDynamicSlider (Vandrel& p, const juce::String& knobName)
    : MainDynamicSlider (p, "SeqRange", knobName)
{
    processor.addGlobalSeqAmountListener (this);
}

SeqMode::SeqDynamicSlider::~SeqDynamicSlider()
{
    processor.removeGlobalSeqAmountListener (this);
}

void SeqMode::SeqDynamicSlider::globalSeqAmountChanged (float value)
{
    setSourceValue (value);
}

//==============================================================================
SeqMode::SeqMode (Vandrel& p, bool)
    : customState (p.getCustomState()),
      lengthLabels (ModePanelParts::lengthLabels()),
      lengthParameterIds ({ "Sequencer1_16", "Sequencer1_8", "Sequencer1_4", "Sequencer1_2", "Sequencer1", "Sequencer2", "Sequencer4", "Sequencer8" }),
      pendulumSwitch (customState, "RPend"),
      loopSwitch (customState, "RLoop"),
      pendulumIconSwitch (customState, "RPend"),
      loopIconSwitch (customState, "RLoop"),
      rangeSlider (p, "Main range"),
      processor (p)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    macroLabel.setName ("macroLabel");
    macroLabel.setText ("Macro", juce::dontSendNotification);

    for (int i = 0; i < lengthLabels.size(); ++i)
    {
        auto* button = lengthButtons.add (new SeqLengthButton (lengthLabels[i]));
        if (auto attachment = ModePanelParts::attach (*button, processor, lengthParameterIds[i]))
            lengthAttachments.add (attachment.release());
        button->setRadioGroupId (lengthRadioGroup);
        button->setClickingTogglesState (true);
        button->onClick = [this, i] { onLengthClicked (i); };
        addAndMakeVisible (button);
    }

    ModePanelParts::addPendulumAndLoop (*this, pendulumSwitch, loopSwitch, pendulumIconSwitch, loopIconSwitch);

    startButton.onClick = [this] { startSequencer(); };
    startPulseTimer = std::make_unique<kelo::TimerObject> ([this] { endPulse (startPulse); runningPollTimer->startTimer (pulseMilliseconds); });
    addAndMakeVisible (stopButton);
    stopButton.onClick = [this] { stopSequencer(); };
    runningPollTimer = std::make_unique<kelo::TimerObject> ([this]
    {
        const auto running = processor.isSequencerRunning();
        for (auto* button : lengthButtons)
            button->isRunning = running;
    });
    stopPulseTimer = std::make_unique<kelo::TimerObject> ([this] { endPulse (stopPulse); });

    startPulse = { processor.getParameterMap().getParameter ("RStart"), startPulseTimer.get() };
    stopPulse = { processor.getParameterMap().getParameter ("RStop"), stopPulseTimer.get() };

    startButton.setComponentID ("RStart");
    stopButton.setComponentID ("RStop");

    for (const auto* id : { "RState", "Dark", "isStopped" })
    {
        customState.addListener (this, id);
        react (id, customState.getValue (id));
    }

    addAndMakeVisible (rangeSlider);

    // An editor opened while the sequencer runs shows the selected length blinking at once.
    const auto started = (int) customState.getValue ("RState") != 0;
    for (auto* button : lengthButtons)
    {
        button->isArmed = button->getToggleState() && started;
        button->isRunning = processor.isSequencerRunning();
    }

    stopButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    ModePanelParts::addTitleToggle (*this, titleToggle);
    addAndMakeVisible (macroLabel);
}

SeqMode::~SeqMode()
{
    customState.removeListener (this, {});

    // No timer fires once the panel goes: a pulse cut short is finished here,
    // so the host sees its gesture closed and the trigger back at 0.
    for (const auto* pulse : { &startPulse, &stopPulse })
        if (pulse->timer != nullptr && pulse->timer->isTimerRunning())
            endPulse (*pulse);
    runningPollTimer->stopTimer();
}

//==============================================================================
void SeqMode::onLengthClicked (int index)
{
    auto* button = dynamic_cast<SeqLengthButton*> (lengthButtons[index]);
    // Only the user's own click that leaves the length selected starts the sequencer.
    if (button == nullptr || ! button->isUserClick() || ! button->getToggleState())
        return;

    startSequencer();
    button->isArmed = true;
}

void SeqMode::beginPulse (const Pulse& pulse)
{
    if (pulse.parameter == nullptr)
        return;

    // A second click within the pulse re-sends it inside the gesture already
    // open: a gesture begun twice would be ended only once.
    if (! pulse.timer->isTimerRunning())
        pulse.parameter->beginChangeGesture();

    setPlain (*pulse.parameter, 0.0f);
    setPlain (*pulse.parameter, 1.0f);
    pulse.timer->startTimer (pulseMilliseconds);
}

void SeqMode::endPulse (const Pulse& pulse)
{
    pulse.timer->stopTimer();
    if (pulse.parameter == nullptr)
        return;

    setPlain (*pulse.parameter, 0.0f);
    pulse.parameter->endChangeGesture();
}

void SeqMode::startSequencer()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    beginPulse (startPulse);
}

void SeqMode::stopSequencer()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    beginPulse (stopPulse);
    clearBlink();
    runningPollTimer->stopTimer();
}

void SeqMode::stopLengthBlink()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if ((int) customState.getValue ("RState") != 0)
        return;

    for (auto* button : lengthButtons)
        if (button->getToggleState())
            button->isArmed = false;
}

void SeqMode::clearBlink()
{
    for (auto* button : lengthButtons)
    {
        button->isArmed = false;
        button->isRunning = false;
    }
}

//==============================================================================
void SeqMode::customStateChanged (const juce::String& id, const juce::var&)
{
    // "isStopped" comes from the processor's status hand-over, "Dark" may come
    // from a host restoring state: the flags and components are only touched
    // on the message thread, with the value current when the call runs.
    kelo::callOnMessageThread<SeqMode> (self, [id] (SeqMode& panel) { panel.react (id, panel.customState.getValue (id)); });
}

void SeqMode::react (const juce::String& id, const juce::var& value)
{
    if (id == "RState")
    {
        const auto state = (int) value;
        startButton.setState (state);
        stopButton.setState (state);
        if (state == 0)
            clearBlink();
    }
    else if (id == "Dark")
    {
        background = EditorResources::getModePanelBackground ("sequencer", (bool) value);
        repaint();
    }
    else if (id == "isStopped")
    {
        if ((bool) value)
            clearBlink();
    }
}

//==============================================================================
juce::Rectangle<int> SeqMode::lengthButtonBounds (int i) noexcept
{
    return { 35 + 62 * (i % 4), i < 4 ? 65 : 127, 66, 66 };
}

void SeqMode::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    ModePanelParts::drawBackground (g, background);
    ModePanelParts::styleMacroLabel (macroLabel, *lf);
    ModePanelParts::drawTitle (g, *lf, "Sequencer", getWidth(), 0.02f);
    ModePanelParts::drawPendulumAndLoop (g, *lf, { 108.0f, 274.0f, 21.0f, 16.0f }, { 202.0f, 273.0f, 21.0f, 16.0f },
                                         { 164.0f, 268.0f, 164.0f, 293.0f }, 2.0f);
}

void SeqMode::resized()
{
    for (int i = 0; i < lengthButtons.size(); ++i)
        lengthButtons[i]->setBounds (lengthButtonBounds (i));
    stopButton.setBounds (77, 216, 175, 29);
    pendulumIconSwitch.setBounds (108, 274, 21, 16);
    pendulumSwitch.setBounds (132, 273, 24, 18);
    loopSwitch.setBounds (173, 273, 24, 18);
    loopIconSwitch.setBounds (202, 273, 21, 16);
    rangeSlider.setBounds (34, 332, 262, 15);
    macroLabel.setBounds (122, rangeSlider.getY() - 22, 84, 22);
    titleToggle.setBounds (0, 3, getWidth(), ModePanelParts::titleHeight);
}
