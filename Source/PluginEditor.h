#pragma once

#include "ui/TopLevelComponent.h"
#include "ui/VandrelLookAndFeel.h"
#include "kelo/CustomState.h"
#include <JuceHeader.h>

class Vandrel;

/** The plug-in's window: one 1586 x 1020 design scaled as a whole to the
    window's size, resizable within half to full design size at the design's
    aspect, its size remembered in "Width" and "Height", its theme following
    "Dark". Message thread only; the processor outlives it. */
class VandrelEditor : public juce::AudioProcessorEditor
{
public:
    /** Builds the look and feel and the root panel, and opens at the stored size (message thread). */
    explicit VandrelEditor (Vandrel& processor);
    /** Lets go of the look and feel before the panel and the look and feel go (message thread). */
    ~VandrelEditor() override;

    /** Maps the design onto the window and stores the new size (message thread). */
    void resized() override;

    /** The host parameter a control under the mouse stands for, by its component id; -1 for none (message thread). */
    int getControlParameterIndex (juce::Component& component) override;

private:
    kelo::CustomState* customState;
    VandrelLookAndFeel lookAndFeel;

public:
    /** The root panel; the processor reaches the Gate panel through it (message thread). */
    TopLevelComponent root;

private:
    void applyTheme (bool dark);

    std::unique_ptr<kelo::CustomStateListener> darkListener;
    // The processor as its own type; JUCE's base keeps it as an AudioProcessor of the same name.
    JUCE_BEGIN_IGNORE_WARNINGS_GCC_LIKE ("-Wshadow-field")
    Vandrel* processor;
    JUCE_END_IGNORE_WARNINGS_GCC_LIKE

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VandrelEditor)
};
