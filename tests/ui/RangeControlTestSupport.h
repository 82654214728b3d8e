#pragma once

// What the range-control tests share: a processor with its parameters, mouse
// events with their own press point, modifiers and time, and a counter of the
// change gestures a parameter sees.
#include "processor/VandrelFixture.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include "UiTestSupport.h"
#include <gtest/gtest.h>
#include <map>

namespace rangetest
{
/** A mouse event at position on c, pressed at down (message thread). */
inline juce::MouseEvent event (juce::Component& c, juce::Point<float> position, juce::Point<float> down,
                               juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier,
                               juce::Time time = juce::Time::getCurrentTime(), int clicks = 1)
{
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &c, &c, time, down, time, clicks, false);
}

/** Press at from, drag through to, release there. The first drag step is a
    tenth of the way: a bar takes the handle nearest to it. */
inline void drag (juce::Component& c, juce::Point<float> from, juce::Point<float> to,
                  juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
{
    c.mouseDown (event (c, from, from, mods));
    c.mouseDrag (event (c, from + (to - from) * 0.1f, from, mods));
    c.mouseDrag (event (c, to, from, mods));
    c.mouseUp (event (c, to, from, mods.withoutMouseButtons()));
}

/** Counts the change gestures and value changes one parameter reports; fails
    the test on an end without a begin or a begin inside a gesture. */
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    explicit GestureCounter (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureCounter() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float) override { ++changes; }
    void parameterGestureChanged (int, bool starting) override
    {
        if (starting)
        {
            EXPECT_FALSE (open) << "nested gesture";
            ++begins;
        }
        else
        {
            EXPECT_TRUE (open) << "end without begin";
            ++ends;
        }
        open = starting;
    }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0, changes = 0;
    bool open = false;
};

/** A processor and an editor look and feel in either theme. */
struct Fixture : VandrelFixture
{
    VandrelLookAndFeel lookAndFeel;

    void theme (bool dark)
    {
        lookAndFeel.palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();
    }

    /** The global amount as the processor publishes it in Macro mode: "Amount" set,
        one block run, and the message loop run until the amount's listeners, those
        under test first, have been handed it. */
    void publishAmount (float macroPercent)
    {
        struct LastListener : Vandrel::GlobalAmountListener
        {
            float received = -1.0f;
            void globalAmountChanged (float amount) override { received = amount; }
        } last;
        // Called in the order of registration, so after every listener before it.
        processor.addGlobalAmountListener (&last);
        set ("Amount", macroPercent);
        runBlocks (1);
        const auto expected = macroPercent / 100.0f;
        EXPECT_TRUE (uitest::pumpUntil ([&] { return std::abs (last.received - expected) < 1.0e-6f; })) << macroPercent;
        processor.removeGlobalAmountListener (&last);
    }
};

/** Two colours within a small distance per channel, alpha included. */
inline bool near (juce::Colour a, juce::Colour b, int tolerance = 8)
{
    return std::abs (a.getRed() - b.getRed()) <= tolerance && std::abs (a.getGreen() - b.getGreen()) <= tolerance
        && std::abs (a.getBlue() - b.getBlue()) <= tolerance && std::abs (a.getAlpha() - b.getAlpha()) <= tolerance;
}

/** A component painted on its own draws nothing at all (every pixel transparent). */
inline bool drawsNothing (juce::Component& c)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), true, 1.0f);
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (image.getPixelAt (x, y).getAlpha() != 0)
                return false;
    return true;
}
} // namespace rangetest
