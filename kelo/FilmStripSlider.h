#pragma once

#include <JuceHeader.h>
#include <functional>

namespace kelo
{

/** A rotary slider drawn from a film strip of 128 pre-rendered frames, each as
    wide as the strip: stacked top to bottom in one image, or handed out one by
    one by a frame source, so that only the frames shown are ever decoded.
    Range, text box and attachment are the owner's; this class only draws.
    Message thread only. */
class FilmStripSlider : public juce::Slider
{
public:
    /** Frame i, 0..127, of a strip; an invalid image where there is none (message thread). */
    using FrameSource = std::function<juce::Image (int frameIndex)>;

    /** Takes the strip; rotary style with vertical drag (message thread). */
    explicit FilmStripSlider (juce::Image filmStrip);
    /** Takes the frames from the source as they are shown (message thread). */
    explicit FilmStripSlider (FrameSource frameSource);
    /** Releases the frames (message thread). */
    ~FilmStripSlider() override;

    /** Draws the frame of the current value at the origin, at the component's size (message thread). */
    void paint (juce::Graphics&) override;
    /** Records the size; the frame is rescaled to it when next drawn (message thread). */
    void resized() override;

    /** The frame that the current value shows, 0..127 (message thread). */
    int getFrameIndex();

    static constexpr int numFrames = 128;

private:
    int width = 0, height = 0;
    FrameSource frames;
    // The frame drawn last, at the component's size, so painting it again is a plain copy.
    juce::Image shownFrame;
    int shownIndex = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilmStripSlider)
};

} // namespace kelo
