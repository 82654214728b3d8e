#pragma once

#include "EffectView.h"
#include "SpectrogramView.h"

/** The Utility effect's view: its Pan and Gain knobs in the bottom row and,
    above them, the effect's eight band levels, polled every 40 ms.

    Threads: message thread. The levels are written by the audio thread as
    relaxed atomic floats in a list of fixed size; a poll copies a snapshot of
    them without a lock (it may mix two consecutive blocks, which the display
    tolerates). */
class UtilityView : public EffectView,
                    public juce::Timer
{
public:
    /** Adds the display and starts polling; the factory then initialises the
        knobs (message thread). */
    explicit UtilityView (Vandrel& processor);
    /** Stops polling before the display goes (message thread). */
    ~UtilityView() override;

    /** The display and the two knobs (message thread). */
    void resized() override;

    /** One poll: while the view is visible, hands the Utility effect's levels to
        the display, or an empty list when the processor has no Utility effect
        (message thread). */
    void timerCallback() override;

    /** The level display (message thread). */
    SpectrogramView& getDisplay() noexcept { return display; }

    /** The Utility effect's id in the processor's effect list. */
    static constexpr int utilityEffectId = 17;
    /** The poll's interval in milliseconds. */
    static constexpr int pollIntervalMs = 40;

private:
    SpectrogramView display;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (UtilityView)
};
