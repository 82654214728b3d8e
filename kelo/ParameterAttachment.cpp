#include "ParameterAttachment.h"
#include "OrderedListenerList.h"

namespace kelo
{

/** The one timer behind every attachment of the process: all editors of all
    instances share it, and it stops while no attachment is alive. */
class ParameterAttachment::Poll : private juce::Timer
{
public:
    ~Poll() override { stopTimer(); }

    void add (ParameterAttachment* a)
    {
        attachments.add (a);
        if (! isTimerRunning())
            startTimer (pollIntervalMs);
    }

    void remove (ParameterAttachment* a)
    {
        attachments.remove (a);
        if (attachments.isEmpty())
            stopTimer();
    }

    /** An update may create or destroy attachments (a view rebuilt when its
        effect changes); the ordered list keeps the walk valid. */
    void pollAll() { attachments.call ([] (ParameterAttachment& a) { a.pollParameter(); }); }

    /** The attachments bound to one parameter, after a write of one of them. */
    void pollAttachmentsOf (const juce::RangedAudioParameter& written)
    {
        attachments.call ([&written] (ParameterAttachment& a)
        {
            if (&a.parameter == &written)
                a.pollParameter();
        });
    }

    int size() const noexcept { return (int) attachments.size(); }

private:
    void timerCallback() override { pollAll(); }

    OrderedListenerList<ParameterAttachment> attachments;
};

//==============================================================================
ParameterAttachment::ParameterAttachment (juce::RangedAudioParameter& p,
                                          std::function<void (float)> parameterChangedCallback,
                                          juce::UndoManager* um)
    : parameter (p),
      undoManager (um),
      setValue (std::move (parameterChangedCallback)),
      lastValue (p.getValue())
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    poll->add (this);
}

ParameterAttachment::~ParameterAttachment()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // A control destroyed mid-drag gets no release; the host must not keep the gesture open.
    endGesture();
    poll->remove (this);
}

void ParameterAttachment::sendInitialUpdate()
{
    deliver (parameter.getValue());
}

void ParameterAttachment::pollParameter()
{
    const auto value = parameter.getValue();
    if (value != lastValue)
        deliver (value);
}

void ParameterAttachment::deliver (float normalisedValue)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    lastValue = normalisedValue;
    if (setValue != nullptr)
        setValue (parameter.convertFrom0to1 (normalisedValue));
}

template <typename Write>
void ParameterAttachment::writeIfChanged (float newDenormalisedValue, Write&& write)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto newValue = parameter.convertTo0to1 (newDenormalisedValue);
    if (parameter.getValue() == newValue)
        return;

    write (newValue);
    // This control and every other one bound to the parameter (a knob and its
    // twin in another panel) show what it took, a snapped step say, at once.
    poll->pollAttachmentsOf (parameter);
}

void ParameterAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    writeIfChanged (newDenormalisedValue, [this] (float v)
    {
        if (gestureOpen)
        {
            sendGestureBegin();
            parameter.setValueNotifyingHost (v);
            return;
        }
        parameter.beginChangeGesture();
        parameter.setValueNotifyingHost (v);
        parameter.endChangeGesture();
    });
}

void ParameterAttachment::beginGesture()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if (gestureOpen)
        return;

    if (undoManager != nullptr)
        undoManager->beginNewTransaction();
    gestureOpen = true;
    gestureSent = false;
}

void ParameterAttachment::setValueAsPartOfGesture (float newDenormalisedValue)
{
    writeIfChanged (newDenormalisedValue, [this] (float v)
    {
        sendGestureBegin();
        parameter.setValueNotifyingHost (v);
    });
}

void ParameterAttachment::sendGestureBegin()
{
    if (gestureOpen && ! gestureSent)
    {
        gestureSent = true;
        parameter.beginChangeGesture();
    }
}

void ParameterAttachment::endGesture()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    const auto sent = gestureSent;
    gestureOpen = gestureSent = false;
    if (sent)
        parameter.endChangeGesture();
}

void ParameterAttachment::pollAll()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    juce::SharedResourcePointer<Poll>()->pollAll();
}

int ParameterAttachment::getNumAttachments()
{
    return juce::SharedResourcePointer<Poll>()->size();
}

} // namespace kelo
