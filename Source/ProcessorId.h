#pragma once

#include "EffectCatalogue.h"
#include <JuceHeader.h>
#include <memory>

class VProcessor;

/** A new effect of the id's class, owned by the caller; null for any other value (message thread). */
std::unique_ptr<VProcessor> createProcessor (int id);

/** The prefix of the effect's parameter ids and switch; empty for other values. */
juce::String getShortCode (int id);
/** The name shown for the effect, also the start of its parameter names; empty for other values. */
juce::String getDisplayName (int id);
/** Short code + "Enbl": the id of the effect's on/off host parameter. */
juce::String getEnableParameterId (int id);
/** The first id whose short code is a prefix of the text, in id order; 28 when none. */
int getProcessorIdFromShortCode (const juce::String& text);

/** The name of the icon set of an effect, "Clear" for none (any thread). */
juce::String getCardIconName (int id);
/** The picture family of an effect's card background, 0 for the empty picture (any thread). */
int getPictureFamily (int id);

/** A preset path as "Preset" stores it: the last folder name, "/" and the file name. */
juce::String getPresetRelativePath (const juce::String& path);
