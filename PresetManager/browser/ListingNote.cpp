/*
 * Keeps an arc turning through a loop between paint and the timer: painting starts the timer, and
 * each tick advances the angle and asks for the next paint. The loop ends when a tick finds the
 * note not showing, and the next paint takes it up from the angle reached.
 */
#include "ListingNote.h"

namespace PresetManager
{
ListingNote::ListingNote()
{
    setInterceptsMouseClicks (false, false);
}

// This hears only of the note's own visibility; a hidden parent is caught by the next tick.
void ListingNote::visibilityChanged() { if (! isVisible()) stopTimer(); }

void ListingNote::timerCallback()
{
    // No timer while nobody sees it: an editor with a closed browser stays idle.
    if (! isShowing())
    {
        stopTimer();
        return;
    }
    // 30 steps of 0.12 radians a second make a full turn in about 1.75 seconds.
    turn = std::fmod (turn + 0.12f, juce::MathConstants<float>::twoPi);
    repaint();
}

void ListingNote::paint (juce::Graphics& g)
{
    // Painted means seen: the arc turns from now until it is hidden.
    if (! isTimerRunning())
        startTimerHz (30);

    auto* lf = findPresetLook (*this);
    if (lf == nullptr)
        return;

    const auto area = getLocalBounds().toFloat();
    const auto centre = juce::Point<float> (area.getCentreX(), area.getCentreY() - 24.0f);
    constexpr float radius = 14.0f;

    g.setColour (paletteColour (*lf, 14).withAlpha (0.15f));
    g.drawEllipse (juce::Rectangle<float> (2.0f * radius, 2.0f * radius).withCentre (centre), 3.0f);
    juce::Path arc;
    arc.addCentredArc (centre.x, centre.y, radius, radius, 0.0f, turn, turn + juce::MathConstants<float>::pi * 0.6f, true);
    g.setColour (paletteColour (*lf, 14).withAlpha (0.75f));
    g.strokePath (arc, juce::PathStrokeType (3.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));

    g.setColour (paletteColour (*lf, 14).withAlpha (0.6f));
    g.setFont (regularFont (20.0f));
    g.drawText (text, area.withTop (centre.y + radius + 10.0f).withHeight (28.0f), juce::Justification::centredTop, true);
}
} // namespace PresetManager
