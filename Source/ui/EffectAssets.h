#pragma once

#include <JuceHeader.h>
#include <memory>

// The pictures the editor shows for an effect of the catalogue.

/** The card background of the id's picture family, decoded once per process and shared (message thread). */
juce::Image getEffectImage (int id, bool dark);
/** A new drawing of the effect's lit icon, or its unlit light-theme icon (message thread). */
std::unique_ptr<juce::Drawable> getEffectIcon (int id, bool lit);
/** A new drawing of the effect's unlit dark-theme icon (message thread). */
std::unique_ptr<juce::Drawable> getEffectIconData (int id);
