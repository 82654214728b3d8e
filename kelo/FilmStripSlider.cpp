#include "FilmStripSlider.h"

namespace kelo
{

FilmStripSlider::FilmStripSlider (juce::Image strip)
    : filmStrip (std::move (strip))
{
    numFrames = 128;
    setSliderStyle (juce::Slider::RotaryVerticalDrag);
}

FilmStripSlider::~FilmStripSlider()
{
    scaledStrip = {};
    filmStrip = {};
}

int FilmStripSlider::getFrameIndex()
{
    const auto proportion = valueToProportionOfLength (getValue());
    // Truncated, so only the very end of the range shows the last frame.
    return juce::jlimit (0, numFrames - 1, (int) ((double) (numFrames - 1) * proportion));
}

void FilmStripSlider::paint (juce::Graphics& g)
{
    if (g.getClipBounds().isEmpty())
        return;

    const auto frame = scaledStrip.getClippedImage ({ 0, getFrameIndex() * height, width, height });

    if (frame.isValid())
        g.drawImageTransformed (frame, juce::AffineTransform());
}

void FilmStripSlider::resized()
{
    juce::Slider::resized();

    width = getWidth();
    height = getHeight();

    // A zero size keeps the last scaled strip: it draws nothing new, and the
    // next real size rescales again.
    if (width > 0 && height > 0)
        scaledStrip = filmStrip.rescaled (width, height * numFrames, juce::Graphics::mediumResamplingQuality);
}

} // namespace kelo
