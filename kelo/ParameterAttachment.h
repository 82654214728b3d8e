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
    /** Ends a gesture the host has seen begin, then leaves the shared poll (message thread). */
    ~ParameterAttachment();

    /** Calls the update function with the parameter's current value (message thread). */
    void sendInitialUpdate();

    /** Begins a gesture, sets the value and ends it, unless the parameter already
        holds it; inside an open gesture the value joins that one (message thread). */
    void setValueAsCompleteGesture (float newDenormalisedValue);
    /** Opens a gesture (and an undo transaction when there is a manager). The
        host hears of it only with the first change it carries: hosts record
        each begin/end pair as an undo step, so a click or a wheel step that
        changes nothing must send none. A second begin while one is open
        changes nothing (message thread). */
    void beginGesture();
    /** Sets the value inside a gesture, unless the parameter already holds it (message thread). */
    void setValueAsPartOfGesture (float newDenormalisedValue);
    /** Ends the gesture; the host hears the end only if it heard the begin, and
        an end with no gesture open does nothing (message thread). */
    void endGesture();
    /** Whether a gesture is open, whether or not the host has heard of it yet (message thread). */
    bool isGestureOpen() const noexcept { return gestureOpen; }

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
    void sendGestureBegin();
    template <typename Write>
    void writeIfChanged (float newDenormalisedValue, Write&& write);

    class Poll;

    juce::RangedAudioParameter& parameter;
    juce::UndoManager* undoManager = nullptr;
    std::function<void (float)> setValue;
    // What the control shows, normalised; read and written on the message thread only.
    float lastValue = 0.0f;
    // Between beginGesture and endGesture; and whether the host was told of the begin.
    bool gestureOpen = false, gestureSent = false;
    juce::SharedResourcePointer<Poll> poll;
};

} // namespace kelo
