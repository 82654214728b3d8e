#pragma once

#include "Source/PluginProcessor.h"
#include <gtest/gtest.h>

/** A prepared processor with its custom state and parameter map at hand. */
struct VandrelFixture : ::testing::Test
{
    Vandrel processor;
    kelo::CustomState& state = processor.getCustomState();
    const kelo::ParameterMap& map = processor.getParameterMap();

    void prepare (double rate = 48000.0, int block = 512)
    {
        processor.setPlayConfigDetails (2, 2, rate, block);
        processor.prepareToPlay (rate, block);
    }

    juce::RangedAudioParameter& param (const juce::String& id)
    {
        auto* p = map.getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    /** Sets a parameter, then applies what waits for the audio thread, as the next block would. */
    void set (const juce::String& id, float plainValue)
    {
        map.setValue (id, plainValue);
        processor.applyAudioChanges();
    }

    /** Sets a custom key, then applies what waits for the audio thread. */
    void setKey (const juce::String& key, const juce::var& value)
    {
        state.setValue (key, value);
        processor.applyAudioChanges();
    }

    /** Runs blocks of silence so the audio thread takes up pending changes. */
    void runBlocks (int count, int block = 512)
    {
        juce::AudioBuffer<float> buffer (4, block);
        juce::MidiBuffer midi;
        for (int i = 0; i < count; ++i)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
    }

    juce::MemoryBlock stateBlob()
    {
        juce::MemoryBlock block;
        processor.getStateInformation (block);
        return block;
    }
};
