#pragma once

#include <JuceHeader.h>

namespace kelo
{

/** A rotary slider drawn from a film strip of 128 pre-rendered frames stacked
    top to bottom, each as wide as the strip. Range, text box and attachment are
    the owner's; this class only draws. Message thread only. */
class FilmStripSlider : public juce::Slider
{
public:
    /** Takes the strip; rotary style with vertical drag (message thread). */
    explicit FilmStripSlider (juce::Image filmStrip);
    /** Releases both images (message thread). */
    ~FilmStripSlider() override;

    /** Draws the frame of the current value at the origin (message thread). */
    void paint (juce::Graphics&) override;
    /** Records the size and rescales the strip to it (message thread). */
    void resized() override;

    /** The frame that the current value shows, 0..127 (message thread). */
    int getFrameIndex();

private:
    int numFrames = 128;
    int width = 0, height = 0;
    juce::Image filmStrip;
    // The strip at the component's size, so painting is a plain copy of one frame.
    juce::Image scaledStrip;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripSlider)
};

} // namespace kelo
