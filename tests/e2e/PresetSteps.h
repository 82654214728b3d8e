#pragma once

// The preset path a new user takes through the editor in a real window: the
// browser with the factory packs first, a preset loaded by a click, next and
// previous, the first save (a pack made in the save dialog's pack step), a
// save into that pack and one over a preset, each with one confirm, the
// search, refused pack names, a pack rename and a delete with its
// confirmation. Every refusal must show on screen at once.
#include "GestureSteps.h"

namespace e2e
{
/** Saves two presets of one effect each into every factory pack folder of the
    data folder, through a processor of its own, so that the path does not wait
    for the product's factory content; the presets that content brings may stand
    beside them. Runs before the editor's processor is made (message thread). */
void writeFactoryFixture();

/** Walks the preset path with the real mouse and keyboard; leaves the browser
    closed and no preset of the run on disk, and pictures of the refusals as the
    screen showed them in renders (message thread). */
bool checkPresetPath (Vandrel& processor, TopLevelComponent& root, PointerDriver& driver, const StepReport& step,
                      const juce::File& renders);
} // namespace e2e
