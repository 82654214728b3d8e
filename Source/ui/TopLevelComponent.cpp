#include "TopLevelComponent.h"
#include "EditorResources.h"
#include "UrlOpener.h"
#include "VandrelLookAndFeel.h"
#include "buttons/ToggleButtons.h"
#include "views/EffectViewFactory.h"
#include "kelo/MessageThreadCall.h"
#include "Source/EffectChain.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"

namespace
{
// The pitch effect of the newer kind has no on/off switch on its card.
constexpr int pitchPlusId = 21;

/** The modulation mode a value names; -1 for anything but a number, which, like
    a number out of range, leaves the mode panels as they are. */
int modeOf (const juce::var& value)
{
    const auto isNumber = value.isInt() || value.isInt64() || value.isDouble() || value.isBool();
    return isNumber ? (int) value : -1;
}

juce::RangedAudioParameter& footerParameter (const kelo::ParameterMap& parameters, const juce::String& id)
{
    auto* parameter = parameters.getParameter (id);
    jassert (parameter != nullptr);
    return *parameter;
}
} // namespace

TopLevelComponent::TopLevelComponent (Vandrel& processor)
    : processorRef (processor),
      parameters (processor.getParameterMap()),
      customState (processor.getCustomState()),
      // Only the frames shown are decoded: the hidden theme's knob costs nothing until it shows.
      macroKnobLight (processor, [] (int frame) { return EditorResources::getMacroFrame (false, frame); }),
      macroKnobDark (processor, [] (int frame) { return EditorResources::getMacroFrame (true, frame); }),
      mixSlider (footerParameter (parameters, ParamIds::Mix), "Mix", "%", FooterSlider::labelRight),
      mixRangeSlider (processor, ParamIds::DryWetDyn, "Mix", "%", FooterSliderSE::labelRight),
      outSlider (footerParameter (parameters, ParamIds::Gain), "Out", "dB", FooterSlider::labelLeft),
      outRangeSlider (processor, ParamIds::OutDyn, "Out", "dB", FooterSliderSE::labelLeft),
      mixMacroButton (customState),
      outMacroButton (customState),
      sequencerPanel (processor, false),
      menuBar (processor),
      bypassOverlay (customState),
      followerPanel (processor),
      sidechainPanel (processor),
      gatePanel (processor),
      presetBar (processor),
      modeSelector (processor, presetBar),
      settingsMenu (customState, processor),
      lfoPanel (processor),
      modeLockToggle (customState, ParamIds::ModeLock)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // Presses anywhere inside reach mouseDown, for the settings menu's outside click.
    addMouseListener (this, true);

    for (auto* knob : { &macroKnobLight, &macroKnobDark })
    {
        knob->setMouseCursor (juce::MouseCursor::PointingHandCursor);
        addChildComponent (*knob);
    }

    // Theme pictures, footer slider choice and hover texts are set before anything shows.
    for (const auto& id : { ParamIds::Dark, ParamIds::DryWetMacro, ParamIds::OutMacro, ParamIds::tooltipsOnOff })
        registerAndApply (id);

    for (auto* slider : std::initializer_list<juce::Component*> { &mixSlider, &mixRangeSlider, &outSlider, &outRangeSlider })
        addChildComponent (*slider);
    // The mode panels start hidden: the mode's reaction shows one, and a stored
    // mode out of range then shows none instead of all five over each other.
    addAndMakeVisible (mixMacroButton);
    addAndMakeVisible (outMacroButton);
    for (auto* panel : std::initializer_list<juce::Component*> { &sequencerPanel, &followerPanel, &sidechainPanel, &gatePanel, &lfoPanel })
        addChildComponent (*panel);
    addAndMakeVisible (modeMenuButton);
    addChildComponent (modeSelector);

    modeMenuButton.onClick = [this] { modeSelector.setVisible (! modeSelector.isVisible()); };
    // Drawn like the preset bar's own menu button, in the bar's palette.
    modeMenuButton.setLookAndFeel (&presetBar.getLookAndFeel());

    // The 28 views live as long as the panel; cards only borrow them. Each is
    // made when a card first shows it, so opening builds only the chained ones.
    for (int i = 0; i < NumProcessorIds; ++i)
        views.add (nullptr);
    for (int i = 0; i < numCards; ++i)
        addAndMakeVisible (cards.add (new EffectCard (processor, i)));

    registerAndApply (ParamIds::ROn);
    registerAndApply (ParamIds::Proc);

    // A transparent strip over the mode area's title: it takes the clicks, draws nothing.
    addAndMakeVisible (modeTitleStrip);
    modeTitleStrip.setAlpha (0.0f);
    addAndMakeVisible (modeLockToggle);

    addAndMakeVisible (menuBar);
    addAndMakeVisible (settingsButton);
    // The header's bubble hangs below the header, so it is a child of this panel.
    addChildComponent (menuBar.hoverText);

    addAndMakeVisible (presetBar);
    // The browser covers the whole editor, so it hangs from this panel, as do the bar's hover labels.
    addChildComponent (presetBrowser);
    for (auto* label : presetBar.getHoverLabels())
        addChildComponent (*label);
    presetBrowser.onOpenLink = [] (const juce::String& address) { UrlOpener::open (address); };
    presetBrowser.addComponentListener (this);

    for (auto* overlay : std::initializer_list<juce::Component*> { &lockOverlay, &bypassOverlay, &helpOverlay })
        addChildComponent (*overlay);
    // The help tour's first-run check looks at its marker once the editor is on screen.
    helpOverlay.startFirstRunCheck();

    addChildComponent (tooltip);
    tooltip.setAlwaysOnTop (true);

    addChildComponent (settingsMenu);

    settingsButton.onPress = [this] { settingsMenu.setVisible (! settingsMenu.isVisible()); };
    modeTitleStrip.onClick = [this] { modeMenuButton.onClick(); };
    menuBar.onReset = [this] { presetBar.repaint(); };
    for (auto* strip : { &lfoPanel.titleToggle, &followerPanel.titleToggle, &sidechainPanel.titleToggle,
                         &sequencerPanel.titleToggle, &gatePanel.titleToggle })
        strip->onClick = [this] { modeMenuButton.onClick(); };

    modeLockToggle.setToggleButton (std::make_unique<LockButtonMain> (1));

    // The deferred start-up check runs again with each editor, under AAX only.
    processor.setWrongRecCheckPending (processor.wrapperType == juce::AudioProcessor::wrapperType_AAX);
    processor.checkWrongRecState();
}

TopLevelComponent::~TopLevelComponent()
{
    // No reaction may start once members begin to go; the cards, declared after
    // the views, go first, so no card holds a view when the views are deleted.
    customState.removeListener (this, {});
    presetBrowser.removeComponentListener (this);
    modeMenuButton.setLookAndFeel (nullptr);
}

void TopLevelComponent::registerAndApply (const juce::String& id)
{
    customState.addListener (this, id);
    react (id, customState.getValue (id));
}

//==============================================================================
void TopLevelComponent::customStateChanged (const juce::String& id, const juce::var&)
{
    // Posted from another thread, the reaction reads the value current when it runs;
    // posts keep their order, so the last write wins.
    kelo::callOnMessageThread<TopLevelComponent> (self, [id] (TopLevelComponent& panel)
    {
        panel.react (id, panel.customState.getValue (id));
    });
}

void TopLevelComponent::react (const juce::String& id, const juce::var& value)
{
    if (id == ParamIds::Proc)
        showChain (value);
    else if (id == ParamIds::ROn)
        showMode (value);
    else if (id == ParamIds::Dark)
        applyTheme ((bool) value);
    else if (id == ParamIds::DryWetMacro)
    {
        mixSlider.setVisible (! (bool) value);
        mixRangeSlider.setVisible ((bool) value);
    }
    else if (id == ParamIds::OutMacro)
    {
        outSlider.setVisible (! (bool) value);
        outRangeSlider.setVisible ((bool) value);
    }
    else if (id == ParamIds::tooltipsOnOff)
    {
        tooltip.setActive ((bool) value);
        if ((bool) value)
            menuBar.hoverText.startTimer (20);
        else
        {
            menuBar.hoverText.stopTimer();
            menuBar.hoverText.setVisible (false);
        }
        gatePanel.showHoverHint = (bool) value;
    }
}

void TopLevelComponent::showChain (const juce::var& value)
{
    // Every card is emptied before any is filled, so a view can move between cards in one change.
    for (auto* card : cards)
        if (card->getView() != nullptr)
            card->clearView();

    // A value from outside (a damaged state) may hold anything: ids that are not
    // 0..27, repeats and missing entries give empty slots, as the processor plays them.
    const auto order = EffectChain::normaliseOrder (value);
    for (int slot = 0; slot < numCards; ++slot)
    {
        const auto id = order[(size_t) slot];
        if (id < 0)
            continue;

        cards[slot]->setView (&view (id), id);
        if (id == pitchPlusId)
            cards[slot]->hideSwitch();
    }

    if (lockOverlay.isVisible())
        lockOverlay.rebuild();
}

EffectView& TopLevelComponent::view (int id)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread() && juce::isPositiveAndBelow (id, NumProcessorIds));
    if (views[id] == nullptr)
        views.set (id, createEffectView ((ProcessorId) id, processorRef));
    return *views[id];
}

void TopLevelComponent::showMode (const juce::var& value)
{
    const auto mode = modeOf (value);
    if (mode >= 0 && mode <= (int) modePanels().size())
    {
        int index = 1;
        for (auto* panel : modePanels())
            panel->setVisible (index++ == mode);
        // A selected length stops blinking for a start that never came once its panel goes.
        if (mode != 1)
            sequencerPanel.stopLengthBlink();
    }
    updateMainKnob();
}

void TopLevelComponent::applyTheme (bool dark)
{
    settingsMenu.applyTheme (dark);
    background = EditorResources::getBackground (dark);
    const auto svg = juce::parseXML (EditorResources::getFooterLogoSvg (dark));
    footerArt = svg != nullptr ? juce::Drawable::createFromSVG (*svg) : nullptr;
    presetBar.lookAndFeel.palette = dark ? PresetManager::makeDarkPalette() : PresetManager::makeLightPalette();
    presetBar.repaint();
    updateMainKnob();
    repaint();
}

void TopLevelComponent::updateMainKnob()
{
    const auto mode = modeOf (customState.getValue (ParamIds::ROn));
    const auto dark = (bool) customState.getValue (ParamIds::Dark);
    const auto amount = (macroKnobLight.isVisible() ? macroKnobLight : macroKnobDark).getValue();

    macroKnobLight.setVisible (mode == 0 && ! dark);
    macroKnobDark.setVisible (mode == 0 && dark);

    for (auto* knob : { &macroKnobLight, &macroKnobDark })
        knob->setValue (amount, juce::sendNotificationAsync);
}

//==============================================================================
void TopLevelComponent::mouseDown (const juce::MouseEvent& e)
{
    // The settings button's own press toggles the menu.
    if (! settingsMenu.isVisible() || e.eventComponent == &settingsButton || e.eventComponent == &settingsMenu)
        return;

    if (! settingsMenu.getBounds().contains (e.getEventRelativeTo (this).getPosition()))
        settingsMenu.setVisible (false);
}

void TopLevelComponent::placeBrowser()
{
    presetBrowser.setBounds (0, 51, 1734, 956);
    presetBrowser.setTransform (juce::AffineTransform (1.0f, 0.0f, -72.0f, 0.0f, 1.01f, 0.0f));
}

void TopLevelComponent::componentVisibilityChanged (juce::Component& c)
{
    if (&c == &presetBrowser && presetBrowser.isVisible() && presetBrowser.getBounds().isEmpty())
        placeBrowser();
}

void TopLevelComponent::paint (juce::Graphics& g)
{
    auto* vandrelLookAndFeel = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (vandrelLookAndFeel == nullptr)
        return;

    if (background.isValid() && ! g.getClipBounds().isEmpty())
        g.drawImageAt (background, 0, 0);

    if (footerArt != nullptr)
        footerArt->drawWithin (g, { 728.0f, 945.0f, 152.0f, 36.0f }, juce::RectanglePlacement::centred, 1.0f);

    g.setColour (vandrelLookAndFeel->colour (11));
    g.setFont (getMediumFont().withHeight (juce::jlimit (0.1f, 10000.0f, 27.0f)));
    g.drawText ("Macro", juce::Rectangle<int> (52, 101, 330, 27), juce::Justification::centred, false);

    g.setColour (vandrelLookAndFeel->colour (12));
    VandrelLookAndFeel::drawTinted (g, vandrelLookAndFeel->getIcon (VandrelLookAndFeel::Icon::resize),
                                    { 1568.0f, 1002.0f, 18.0f, 18.0f }, juce::Colours::white, vandrelLookAndFeel->colour (13));
}

void TopLevelComponent::resized()
{
    menuBar.setBounds (0, 0, 1586, 55);
    presetBar.setBounds (595, 9, 548, 34);
    presetBar.setTransform (juce::AffineTransform::translation (-72.0f, 5.0f));
    // The browser, hidden until the user opens it, gets its place then.
    if (presetBrowser.isVisible())
        placeBrowser();

    for (auto* knob : { &macroKnobLight, &macroKnobDark })
        knob->setBounds (72, 149, 288, 288);
    mixSlider.setBounds (60, 958, 480, 30);
    mixRangeSlider.setBounds (60, 958, 480, 30);
    outSlider.setBounds (1046, 958, 488, 30);
    outRangeSlider.setBounds (1046, 958, 488, 30);
    mixMacroButton.setBounds (518, 965, 17, 17);
    outMacroButton.setBounds (1049, 965, 17, 17);

    for (auto* panel : modePanels())
        panel->setBounds (52, 98, 330, 372);
    modeSelector.setBounds (52, 98, 330, 372);

    lockOverlay.setBounds (0, 54, 1586, 966);
    bypassOverlay.setBounds (getLocalBounds());
    helpOverlay.setBounds (getLocalBounds());

    // Three cards beside the mode area, four below, the first under the mode area.
    for (int i = 0; i < cards.size(); ++i)
    {
        const auto topRow = i < cardsInTopRow;
        cards[i]->setBounds (408 + 384 * (topRow ? i : i - 4), topRow ? 94 : 518, 386, 382);
    }

    modeMenuButton.setBounds (52, 99, 40, 33);
    settingsButton.setBounds (30, 18, 24, 24);
    settingsMenu.setBounds (6, 51, 223, 396);
    modeTitleStrip.setBounds (52, 101, 330, 20);
    modeLockToggle.setBounds (90, 106, 18, 18);
}
