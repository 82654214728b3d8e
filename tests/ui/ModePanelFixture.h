#pragma once

// The editor opened as the processor's active editor (so the processor's
// Gate setters reach its Gate panel), and a counter of one parameter's gestures.
#include "EditorFixture.h"

struct ModePanelFixture : EditorFixture
{
    VandrelEditor& openActive()
    {
        processor = std::make_unique<Vandrel> (bareEffect);
        uitest::asUserWhoSawTheTour();
        editor.reset (dynamic_cast<VandrelEditor*> (processor->createEditorIfNeeded()));
        EXPECT_NE (editor, nullptr);
        return *editor;
    }

    juce::RangedAudioParameter& parameter (const juce::String& id)
    {
        auto* p = processor->getParameterMap().getParameter (id);
        EXPECT_NE (p, nullptr) << id;
        return *p;
    }

    float plain (const juce::String& id) { return processor->getParameterMap().getValue (id); }
};

/** Counts the gestures and the values a parameter reports to the host. */
struct GestureRecorder : juce::AudioProcessorParameter::Listener
{
    explicit GestureRecorder (juce::AudioProcessorParameter& p) : parameter (p) { parameter.addListener (this); }
    ~GestureRecorder() override { parameter.removeListener (this); }

    void parameterValueChanged (int, float v) override { values.push_back (v); }
    void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }

    bool balanced() const { return begins == ends; }

    juce::AudioProcessorParameter& parameter;
    int begins = 0, ends = 0;
    std::vector<float> values;
};
