#pragma once

#include <JuceHeader.h>
#include <functional>

namespace kelo
{

/** Binds a parameter to a control of the editor without listening to it.

    A parameter's listeners run on the thread that sets it, and in a VST3 host
    that is the audio thread: automation arrives inside process(). So the
    attachment never registers with the parameter; one shared timer on the
    message thread reads every attachment's parameter and calls the update
    function of those whose value moved since they last showed it. Writes made
    on the message thread (gestures) reach the parameter at once, and every
    control bound to it shows the value it took straight after them.

    The interface is that of juce::ParameterAttachment. */
class ParameterAttachment
{
public:
    /** How often the shared timer reads the parameters: 30 Hz follows automation
        smoothly and costs little for a few hundred controls. */
    static constexpr int pollIntervalMs = 33;

    /** Joins the shared poll; the update function gets plain (denormalised) values (message thread). */
    ParameterAttachment (juce::RangedAudioParameter& parameter,
                         std::function<void (float)> parameterChangedCallback,
                         juce::UndoManager* undoManager = nullptr);
    /** Leaves the shared poll (message thread). */
    ~ParameterAttachment();

    /** Calls the update function with the parameter's current value (message thread). */
    void sendInitialUpdate();

    /** Begins a gesture, sets the value and ends it, unless the parameter already holds it (message thread). */
    void setValueAsCompleteGesture (float newDenormalisedValue);
    /** Starts a gesture (and an undo transaction when there is a manager) (message thread). */
    void beginGesture();
    /** Sets the value inside a gesture, unless the parameter already holds it (message thread). */
    void setValueAsPartOfGesture (float newDenormalisedValue);
    /** Ends the gesture (message thread). */
    void endGesture();

    /** Delivers the value if it moved since it was last shown (message thread). */
    void pollParameter();

    /** One poll of every attachment now, as the shared timer does; for tests
        that cannot wait for the timer (message thread). */
    static void pollAll();

    /** How many attachments are alive in this process (message thread). */
    static int getNumAttachments();

    ParameterAttachment (const ParameterAttachment&) = delete;
    ParameterAttachment& operator= (const ParameterAttachment&) = delete;

private:
    void deliver (float normalisedValue);
    template <typename Write>
    void writeIfChanged (float newDenormalisedValue, Write&& write);

    class Poll;

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager = nullptr;
    std::function<void (float)> setValue;
    // What the control shows, normalised; read and written on the message thread only.
    float lastValue = 0.0f;
    juce::SharedResourcePointer<Poll> poll;
};

} // namespace kelo
