#pragma once

#include <JuceHeader.h>

/** The fixed id lists that decide which entries a saved state, a preset and a
    preset load hold. Each is built once on first use (thread-safe) and lives
    until the module is unloaded. */
namespace StateLists
{
    /** Never saved and never restored: transient flags, triggers and the bypass. */
    const juce::StringArray& unsavedIds();
    /** Hidden entries of a "0.1" state that stay hidden when it is converted. */
    const juce::StringArray& stillHiddenIds01();
    /** Entries a "0.2" state loses on conversion. */
    const juce::StringArray& idsRemovedIn03();

    /** What a preset never holds besides unsavedIds: output, limiter, MIDI, window, packs and locks. */
    const juce::StringArray& presetExcludedIds();
    /** The settings of the modulation modes and the macro amount. */
    const juce::StringArray& modeSettingIds();
    /** modeSettingIds without the LFO settings, which an LFO preset brings along. */
    const juce::StringArray& modeSettingIdsExceptLfo();
    /** What the mode lock keeps: the mode, its settings and the make-default request. */
    const juce::StringArray& modeLockIds();
    /** Status flags of the running instance that a preset must never set. */
    const juce::StringArray& transientFlagIds();
    /** The Sequencer's note-value switches; entry i is 0.25 x 2^i beats. */
    const juce::StringArray& sequencerLengthIds();
}
