#pragma once

#include "Source/main/VProcessor.h"
#include "kelo/EasyAudioProcessor.h"

/** The id scheme that turns an effect's knob and other parameters into host
    parameters and custom keys (construction only). */
namespace EffectRegistration
{
    /** Appends the effect's host parameters to the visible list and registers its
        custom keys; the enable switch calls setEnabled with the effect's id. */
    void appendEffectParameters (kelo::EasyAudioProcessor& processor, int id, VProcessor& effect,
                                 kelo::ParameterList& visible, std::function<void (int, bool)> setEnabled);

    /** Ties the motion and random keys of each free/synced rate pair together both ways. */
    void linkFreeAndSyncedKeys (kelo::CustomState& state, juce::OwnedArray<kelo::CustomStateListener>& listeners);
}
