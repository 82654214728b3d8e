#pragma once

// Small helpers for the editor's component tests: hand-built mouse events,
// delivery of posted calls, pixel probes and a one-parameter processor.
#include "kelo/FileWorker.h"
#include "kelo/ParameterAttachment.h"
#include "kelo/ProductFiles.h"
#include "support/Eventually.h"
#include <JuceHeader.h>
#include <functional>
#include <memory>

namespace uitest
{
/** A mouse event on a component as JUCE would deliver it to the component (or,
    with another eventComponent, to a global mouse listener). */
inline juce::MouseEvent mouseEvent (juce::Component& eventComponent,
                                    juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                                    juce::Point<float> position = { 1.0f, 1.0f })
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &eventComponent, &eventComponent,
                             now, position, now, 1, false);
}

// Buttons hide their mouse handlers; a juce::Component reference reaches them.
inline void press (juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseDown (mouseEvent (c, mods));
}

inline void release (juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseUp (mouseEvent (c, mods));
}

/** A drag that leaves the component (the mouse is nowhere near it in a test). */
inline void dragOutside (juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseDrag (mouseEvent (c, mods, { -50.0f, -50.0f }));
}

/** Press and release on the component, the release optionally dragged outside first. */
inline void click (juce::Component& c, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                   bool releasedOutside = false)
{
    press (c, mods);
    if (releasedOutside)
        dragOutside (c, mods);
    release (c, mods);
}

/** The data folder of a user who has seen the help tour: an editor opened
    then shows no tour by itself. A marker already there (a test's own) stays. */
inline void asUserWhoSawTheTour()
{
    const auto marker = Vandrel2::getSettingsFolder().getChildFile (Vandrel2::helpTourFlagFile);
    if (! marker.exists() && marker.getParentDirectory().createDirectory())
        marker.replaceWithText ("1");
}

/** Runs the message loop until the condition holds; false once the bound is
    up. A loaded machine runs a timer late, never early: wait for what the timer
    does, never for its interval. */
inline bool pumpUntil (const std::function<bool()>& condition, int boundMilliseconds = testwait::generousMilliseconds)
{
    return testwait::pumpUntil (condition, boundMilliseconds);
}

/** Waits until the file work editors hand the module's file thread (the first
    run's files, the cards' folders, the help marker) is done: the disk is then
    as an editor leaves it, and no job writes into a data folder a test removes.
    The message loop is left alone: no timer of the editor's ticks meanwhile. */
inline bool fileWorkDone()
{
    return testwait::eventually ([] { return ! kelo::FileWorker::isBusy(); });
}

/** Delivers the calls posted to the message thread so far, with the editor's
    parameter poll run before and after, as its timer would soon. */
inline void deliverPostedCalls()
{
    kelo::ParameterAttachment::pollAll();
    testwait::deliverPosted();
    kelo::ParameterAttachment::pollAll();
}

/** The component painted on its own; a pixel at (x, y). */
inline juce::Colour pixelAt (juce::Component& c, int x, int y)
{
    return c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f).getPixelAt (x, y);
}

/** A processor with one bool parameter, for parameter attachments. */
class OneParameterProcessor : public juce::AudioProcessor
{
public:
    OneParameterProcessor()
    {
        addParameter (parameter = new juce::AudioParameterBool (juce::ParameterID { "P", 1 }, "P", false));
    }

    juce::AudioParameterBool* parameter = nullptr;

    using juce::AudioProcessor::processBlock;

    const juce::String getName() const override { return "P"; }
    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    juce::AudioProcessorEditor* createEditor() override { return nullptr; }
    bool hasEditor() const override { return false; }
    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return "P"; }
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}
};
} // namespace uitest
