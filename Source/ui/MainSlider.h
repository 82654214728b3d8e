#pragma once

#include "PluginTooltip.h"
#include "Source/PluginProcessor.h"
#include "kelo/FilmStripSlider.h"
#include <JuceHeader.h>

/** The big macro knob of the Macro mode: a film-strip knob on the host
    parameter "Amount". It follows the global amount the processor publishes,
    except during the user's own drag, and never echoes it back. */
class MainSlider : public kelo::FilmStripSlider,
                   public Vandrel::GlobalAmountListener,
                   public PluginTooltipClient
{
public:
    /** A rotary knob drawn from 128 square frames, taken from the source as they
        are shown; follows the amount at once (message thread). */
    MainSlider (Vandrel& processor, FrameSource frameSource);
    /** Leaves the amount listeners and closes a gesture still open (message thread). */
    ~MainSlider() override;

    /** Writes the value to "Amount" and tells the host (message thread). */
    void valueChanged() override;
    /** Opens the change gesture on "Amount"; the host hears of it with the first change (message thread). */
    void startedDragging() override;
    /** Closes it (message thread). */
    void stoppedDragging() override;
    /** Hiding mid-drag closes the gesture, as no release may follow (message thread). */
    void visibilityChanged() override;

    /** Shows the amount unless the user is dragging (message thread). */
    void globalAmountChanged (float amount) override;
    /** No bubble for the macro knob (message thread). */
    juce::String getTooltip() override { return {}; }

    /** True between the start and the end of the user's drag (message thread). */
    bool isDragging() const noexcept { return dragging; }

private:
    void closeGesture();

    Vandrel& processor;
    juce::RangedAudioParameter* parameter = nullptr;
    bool dragging = false, gestureSent = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainSlider)
};
