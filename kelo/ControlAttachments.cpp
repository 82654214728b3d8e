/*
 * Carries values both ways between JUCE controls and parameters, with a member attachment handling
 * the parameter side. A parameter change arrives at setValue, which moves the control while
 * ignoreCallbacks is set, so the control's own callback does not write the value back. A user's
 * change arrives at the listener callback, which passes it to the attachment. Constructors
 * register listeners last, after the initial update.
 */
#include "ControlAttachments.h"

namespace kelo
{

namespace
{
/** The parameter's float range as the slider's double one; the slider may
    narrow start and end, so the mapping takes them from each call. */
juce::NormalisableRange<double> sliderRangeOf (const juce::RangedAudioParameter& parameter)
{
    const auto range = parameter.getNormalisableRange();

    // The copy keeps the parameter's skew, interval and any custom mapping, and swaps only the
    // ends. With a linear 0 to 10 range narrowed to 0 to 5, normalised 0.5 gives 2.5 instead of 5.
    const auto withBounds = [range] (double start, double end)
    {
        auto r = range;
        r.start = (float) start;
        r.end = (float) end;
        return r;
    };

    juce::NormalisableRange<double> result {
        (double) range.start, (double) range.end,
        [withBounds] (double start, double end, double normalised) { return (double) withBounds (start, end).convertFrom0to1 ((float) normalised); },
        [withBounds] (double start, double end, double plain) { return (double) withBounds (start, end).convertTo0to1 ((float) plain); },
        [withBounds] (double start, double end, double plain) { return (double) withBounds (start, end).snapToLegalValue ((float) plain); }
    };
    // JUCE uses the functions above ahead of these fields, so the skew is not applied twice; they
    // serve code that reads the fields directly.
    result.interval = range.interval;
    result.skew = range.skew;
    result.symmetricSkew = range.symmetricSkew;
    return result;
}
} // namespace

//==============================================================================
SliderParameterAttachment::SliderParameterAttachment (juce::RangedAudioParameter& parameter, juce::Slider& s,
                                                      juce::UndoManager* undoManager)
    : slider (s),
      attachment (parameter, [this] (float f) { setValue (f); }, undoManager)
{
    // Text parses to a normalised value, while the slider holds plain ones. Both text functions
    // stay on the slider after this attachment is gone, so the parameter must outlive their use.
    slider.valueFromTextFunction = [&parameter] (const juce::String& text)
    {
        return (double) parameter.convertFrom0to1 (parameter.getValueForText (text));
    };
    slider.textFromValueFunction = [&parameter] (double value)
    {
        return parameter.getText (parameter.convertTo0to1 ((float) value), 0);
    };
    slider.setDoubleClickReturnValue (true, parameter.convertFrom0to1 (parameter.getDefaultValue()));
    slider.setNormalisableRange (sliderRangeOf (parameter));

    // Needs the range set first, or the value would be clamped to the slider's old one.
    sendInitialUpdate();
    // An unchanged value sends no notification, so the slider is refreshed explicitly.
    slider.valueChanged();
    slider.addListener (this);
    slider.addComponentListener (this);
}

SliderParameterAttachment::~SliderParameterAttachment()
{
    slider.removeComponentListener (this);
    slider.removeListener (this);
}

void SliderParameterAttachment::sendInitialUpdate()
{
    attachment.sendInitialUpdate();
}

void SliderParameterAttachment::setValueAsCompleteGesture (float newDenormalisedValue)
{
    attachment.setValueAsCompleteGesture (newDenormalisedValue);
}

void SliderParameterAttachment::sliderDragStarted (juce::Slider*)
{
    abandoned = false;
    attachment.beginGesture();
}

void SliderParameterAttachment::sliderDragEnded (juce::Slider*)
{
    abandoned = false;
    attachment.endGesture();
}

void SliderParameterAttachment::componentVisibilityChanged (juce::Component&)
{
    if (! slider.isVisible())
        abandonDrag();
}

void SliderParameterAttachment::componentParentHierarchyChanged (juce::Component&)
{
    abandonDrag();
}

void SliderParameterAttachment::abandonDrag()
{
    // Without an open gesture the flag must stay clear, or later edits outside a drag would be
    // reverted.
    if (! attachment.isGestureOpen())
        return;
    attachment.endGesture();
    abandoned = true;
}

void SliderParameterAttachment::setValue (float newValue)
{
    const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
    // Synchronous, so the callback runs before the guard is released; a later one would count as a
    // user's edit.
    slider.setValue (newValue, juce::sendNotificationSync);
}

void SliderParameterAttachment::sliderValueChanged (juce::Slider*)
{
    if (ignoreCallbacks)
        return;

    // The rest of an abandoned drag changes nothing: the slider goes back to the parameter.
    if (abandoned)
    {
        // This re-enters sliderValueChanged through setValue, where ignoreCallbacks stops the
        // recursion.
        sendInitialUpdate();
        return;
    }
    attachment.setValueAsPartOfGesture ((float) slider.getValue());
}

//==============================================================================
ButtonParameterAttachment::ButtonParameterAttachment (juce::RangedAudioParameter& parameter, juce::Button& b,
                                                      juce::UndoManager* undoManager)
    : button (b),
      attachment (parameter, [this] (float f) { setValue (f); }, undoManager)
{
    sendInitialUpdate();
    button.addListener (this);
}

ButtonParameterAttachment::~ButtonParameterAttachment()
{
    button.removeListener (this);
}

void ButtonParameterAttachment::sendInitialUpdate()
{
    attachment.sendInitialUpdate();
}

void ButtonParameterAttachment::setValue (float newValue)
{
    const juce::ScopedValueSetter<bool> ignoring (ignoreCallbacks, true);
    button.setToggleState (newValue >= 0.5f, juce::sendNotificationSync);
}

void ButtonParameterAttachment::buttonClicked (juce::Button*)
{
    // Setting the toggle state with a notification also lands here, hence the guard.
    if (! ignoreCallbacks)
        attachment.setValueAsCompleteGesture (button.getToggleState() ? 1.0f : 0.0f);
}

} // namespace kelo
