#include "MainSlider.h"
#include "Source/Parameters.h"

MainSlider::MainSlider (Vandrel& p, FrameSource frameSource)
    : kelo::FilmStripSlider (std::move (frameSource)),
      processor (p),
      parameter (p.getParameterMap().getParameter (ParamIds::Amount))
{
    jassert (parameter != nullptr);
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    setNormalisableRange ({ 0.0, 1.0, 0.0, 1.0 });
    // A double-click or an alt-click returns the macro to 0.
    setDoubleClickReturnValue (true, 0.0, juce::ModifierKeys::altModifier);
    setComponentID (ParamIds::Amount);
    processor.addGlobalAmountListener (this);
}

MainSlider::~MainSlider()
{
    processor.removeGlobalAmountListener (this);
    closeGesture();
}

void MainSlider::valueChanged()
{
    if (parameter == nullptr || parameter->getValue() == (float) getValue())
        return;

    // The host hears of the drag's gesture with its first change only: a press or
    // a wheel step that moves nothing must not leave an empty undo step.
    if (dragging && ! gestureSent)
    {
        gestureSent = true;
        parameter->beginChangeGesture();
    }
    parameter->setValueNotifyingHost ((float) getValue());
}

void MainSlider::startedDragging()
{
    if (dragging || parameter == nullptr)
        return;
    dragging = true;
    gestureSent = false;
}

void MainSlider::stoppedDragging()
{
    closeGesture();
}

void MainSlider::closeGesture()
{
    if (! dragging)
        return;
    dragging = false;
    if (parameter != nullptr && gestureSent)
        parameter->endChangeGesture();
    gestureSent = false;
}

void MainSlider::visibilityChanged()
{
    if (! isVisible())
        closeGesture();
}

void MainSlider::globalAmountChanged (float amount)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if (! dragging && std::isfinite (amount))
        setValue (juce::jlimit (0.0, 1.0, (double) amount), juce::dontSendNotification);
}
