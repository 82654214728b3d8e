/*
 * Shows or hides a full-editor notice by the stored bypass flag. The constructor reads the flag
 * once, and customStateChanged then applies later changes on the message thread. A click only
 * writes the flag.
 */
#include "BypassOverlay.h"
#include "../EditorResources.h"
#include "../VandrelLookAndFeel.h"
#include "Source/Parameters.h"
#include "kelo/MessageThreadCall.h"

BypassOverlay::BypassOverlay (kelo::CustomState& state) : customState (state)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    customState.addListener (this, ParamIds::Byp);
    // If the artwork cannot be parsed it stays null, and paint draws the version text alone.
    if (const auto svg = juce::parseXML (EditorResources::getBypassArtSvg()))
        artwork = juce::Drawable::createFromSVG (*svg);

    setVisible ((bool) customState.getValue (ParamIds::Byp));
}

BypassOverlay::~BypassOverlay()
{
    customState.removeListener (this, {});
    artwork.reset();
}

juce::String BypassOverlay::versionText()
{
    return "version " + Vandrel2::getVersionString();
}

void BypassOverlay::customStateChanged (const juce::String& id, const juce::var&)
{
    if (id != ParamIds::Byp)
        return;

    // Posts keep their order, and each reads the value current when it runs, so the last write wins.
    kelo::callOnMessageThread<BypassOverlay> (self, [] (BypassOverlay& overlay)
    {
        overlay.setVisible ((bool) overlay.customState.getValue (ParamIds::Byp));
    });
}

void BypassOverlay::mouseDown (const juce::MouseEvent&)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // Visibility is not touched here; it is set only in the constructor and in the call made by
    // customStateChanged.
    customState.setValue (ParamIds::Byp, false, false);
}

void BypassOverlay::paint (juce::Graphics& g)
{
    // Under any other look and feel nothing is drawn, though the overlay still takes clicks.
    if (dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel()) == nullptr)
        return;

    if (artwork != nullptr)
        artwork->draw (g, 1.0f);

    // JUCE's grey darkened by 0.3: quiet on the dimmed editor.
    g.setColour (juce::Colours::grey.darker (0.3f));
    g.setFont (getRegularFont().withHeight (26.0f));
    // Fixed coordinates, like the unscaled artwork: the text is centred on x = 795 and does not
    // follow the component's size.
    g.drawText (versionText(), juce::Rectangle<int> (670, 910, 250, 26), juce::Justification::centred, true);
}
