#pragma once

#include "BrowserLook.h"

namespace PresetManager
{
/** What the preset list shows while the library is first read: a turning arc
    and a line of text, centred, in the list's own colours. It turns only while
    it is on screen (message thread only). */
class ListingNote : public juce::Component,
                    private juce::Timer
{
public:
    ListingNote();

    inline static const juce::String text { "Reading the library..." };

    void paint (juce::Graphics&) override;
    void visibilityChanged() override;

private:
    void timerCallback() override;

    float turn = 0.0f;
};
} // namespace PresetManager
