#include "FilmStripSlider.h"

namespace kelo
{

FilmStripSlider::FilmStripSlider (juce::Image strip)
    : FilmStripSlider (FrameSource ([strip] (int index)
      {
          const auto frameHeight = strip.getHeight() / numFrames;
          return strip.getClippedImage ({ 0, index * frameHeight, strip.getWidth(), frameHeight });
      }))
{
}

FilmStripSlider::FilmStripSlider (FrameSource source)
    : frames (std::move (source))
{
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

FilmStripSlider::~FilmStripSlider()
{
    shownFrame = {};
    frames = nullptr;
}

int FilmStripSlider::getFrameIndex()
{
    const auto proportion = valueToProportionOfLength (getValue());
    // Truncated, so only the very end of the range shows the last frame.
    return juce::jlimit (0, numFrames - 1, (int) ((double) (numFrames - 1) * proportion));
}

void FilmStripSlider::paint (juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty() || width <= 0 || height <= 0 || frames == nullptr)
        return;

    const auto index = getFrameIndex();
    if (index != shownIndex)
    {
        const auto frame = frames (index);
        // A frame of the component's size is drawn as it is: no copy, no resampling.
        shownFrame = ! frame.isValid() || (frame.getWidth() == width && frame.getHeight() == height)
                         ? frame
                         : frame.rescaled (width, height, juce::Graphics::mediumResamplingQuality);
        shownIndex = index;
    }

    if (shownFrame.isValid())
        g.drawImageTransformed (shownFrame, juce::AffineTransform());
}

void FilmStripSlider::resized()
{
    juce::Slider::resized();

    // A zero size keeps the last frame: it draws nothing new, and the next
    // real size rescales again.
    if (getWidth() > 0 && getHeight() > 0 && (getWidth() != width || getHeight() != height))
    {
        width = getWidth();
        height = getHeight();
        shownIndex = -1;
    }
}

} // namespace kelo
