/*
 * Shows the fixed-size root panel scaled to the window and ties the window to the custom state.
 * Each resize stores the new size, which the next editor opens with, and a change of "Dark"
 * travels through the listener to applyTheme on the message thread. The host also asks here which
 * parameter a control stands for.
 */
#include "PluginEditor.h"
#include "PluginProcessor.h"
#include "kelo/MessageThreadCall.h"

namespace
{
constexpr float designWidth = 1586.0f, designHeight = 1020.0f;
}

VandrelEditor::VandrelEditor (Vandrel& p)
    : juce::AudioProcessorEditor (p),
      customState (&p.getCustomState()),
      root (p),
      processor (&p)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    setLookAndFeel (&lookAndFeel);

    // A host restoring state may write "Dark" on its own thread.
    const juce::Component::SafePointer<VandrelEditor> self (this);
    darkListener = std::make_unique<kelo::CustomStateListener> (*customState, ParamIds::Dark, [self] (const juce::var&)
    {
        kelo::callOnMessageThread<VandrelEditor> (self, [] (VandrelEditor& editor)
        {
            // Reads the key again rather than passing the listener's value along, so the theme
            // matches what is stored when the call runs.
            editor.applyTheme ((bool) editor.customState->getValue (ParamIds::Dark));
        });
    });

    addAndMakeVisible (root);
    root.setBounds (0, 0, (int) designWidth, (int) designHeight);

    setSize ((int) customState->getValue (ParamIds::Width), (int) customState->getValue (ParamIds::Height));
    setResizable (true, true);
    setResizeLimits (793, 510, 1586, 1020);
    // After the limits: a stored size of another aspect stays until the next resize.
    getConstrainer()->setFixedAspectRatio ((double) designWidth / (double) designHeight);
}

VandrelEditor::~VandrelEditor()
{
    setLookAndFeel (nullptr);
    darkListener.reset();
}

void VandrelEditor::applyTheme (bool dark)
{
    lookAndFeel.palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();
    repaint();
}

void VandrelEditor::resized()
{
    const auto w = (float) getWidth(), h = (float) getHeight();
    // The root keeps its design bounds and only its transform changes: a 793 x 510 window gives a
    // scale of 0.5. Width and height scale separately, so another aspect stretches the design.
    root.setTransform (juce::AffineTransform::fromTargetPoints (juce::Point<float> { 0.0f, 0.0f }, juce::Point<float> { 0.0f, 0.0f },
                                                                juce::Point<float> { designWidth, 0.0f }, juce::Point<float> { w, 0.0f },
                                                                juce::Point<float> { 0.0f, designHeight }, juce::Point<float> { 0.0f, h }));
    customState->setValue (ParamIds::Width, getWidth());
    customState->setValue (ParamIds::Height, getHeight());
}

int VandrelEditor::getControlParameterIndex (juce::Component& component)
{
    const auto id = component.getComponentID();
    if (id.isEmpty())
        return -1;

    // Parameters of the hidden tree carry indices of another list; the host must never see those.
    auto* parameter = processor->getParameterMap().getParameter (id);
    if (parameter == nullptr)
        return -1;
    const auto index = parameter->getParameterIndex();
    // The range check alone is not enough: a hidden parameter at index 3 of its own list passes
    // it, but the host's parameter 3 is another object, so the result is -1.
    return juce::isPositiveAndBelow (index, processor->getParameters().size()) && processor->getParameters()[index] == parameter ? index : -1;
}
