#include "SettingsWidget.h"
#include "ResourceLinks.h"
#include "../UrlOpener.h"
#include "Source/PluginProcessor.h"

namespace
{
constexpr int textX = 10, textHeight = 26, switchX = 193, switchSize = 16, linkSize = 14;
// "Resources" sits below "Settings" at a fixed offset.
constexpr int resourcesTop = 24;
// The link rows' texts end this far before their link icons.
constexpr int linkGap = 5;
constexpr float rowFontHeight = 23.0f;
constexpr int firstLinkRow = 9;

/** The link rows' texts: as wide as the space left of the icons, less the label's border. */
int linkTextWidth() { return switchX - linkGap - textX; }

/** The rows' font height, or smaller where the longest link text would reach
    its icon: one height for the three links, so they read as one list. */
float linkFontHeight()
{
    const auto font = getRegularFont().withHeight (rowFontHeight);
    const auto& names = SettingsWidget::rowNames();
    float widest = 0.0f;
    for (int i = firstLinkRow; i < names.size(); ++i)
        widest = juce::jmax (widest, font.getStringWidthFloat (names[i]));
    // Labels inset their text by 5 on each side.
    const auto available = (float) (linkTextWidth() - 10);
    return widest > available ? std::floor (rowFontHeight * available / widest * 4.0f) / 4.0f : rowFontHeight;
}

juce::RangedAudioParameter& alwaysOnParameter (Vandrel& processor)
{
    auto* parameter = processor.getParameterMap().getParameter (ParamIds::AlwOn);
    jassert (parameter != nullptr);
    return *parameter;
}

/** The closed outline with one rounded corner, bottom right, from (x0, y0) to (x1, y1). */
juce::Path panelShape (float x0, float y0, float x1, float y1, float rx, float ry)
{
    // A cubic quarter ellipse: control points 0.45 of the radius from the corner.
    constexpr float k = 0.45f;
    juce::Path p;
    p.startNewSubPath (x0, y0);
    p.lineTo (x1, y0);
    p.lineTo (x1, y1 - ry);
    p.cubicTo (x1, y1 - ry * k, x1 - rx * k, y1, x1 - rx, y1);
    p.lineTo (x0, y1);
    p.closeSubPath();
    return p;
}
} // namespace

const juce::StringArray& SettingsWidget::rowNames()
{
    static const juce::StringArray names { "Smoothing", "Fx on at 0%", "Safety Limiter", "Midi CC", "Midi Learn",
                                           "Hover-Labels", "Dark Theme", "Show Quick-Start", "Save As Default",
                                           "Get Latest Version", "Get Manual", "Give Feedback" };
    return names;
}

SettingsWidget::SettingsWidget (kelo::CustomState& state, Vandrel& processor)
    : helpSwitch (state, ParamIds::Help),
      safetySwitch (state, ParamIds::Safety),
      midiCCSwitch (state, ParamIds::MidiCCOnOff),
      midiLearnSwitch (state, ParamIds::MidiLearnOnOff),
      tooltipsSwitch (state, ParamIds::tooltipsOnOff),
      darkSwitch (state, ParamIds::Dark),
      smoothingSwitch (state, ParamIds::isSmoothingOn),
      makeDefaultSwitch (state, ParamIds::MakeDefault)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // Runs for the panel's life: a set "MakeDefault" is put back within half a second.
    makeDefaultSwitch.startTimer (500);
    makeDefaultSwitch.noTooltip = true;
    alwaysOnButton.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    const auto buttons = rowButtons();
    for (size_t i = 0; i < buttons.size(); ++i)
        rowTexts.add (new ClickableLabel (*buttons[i]));
    for (auto& link : linkButtons)
        rowTexts.add (new ClickableLabel (link));

    alwaysOnAttachment = std::make_unique<kelo::ButtonParameterAttachment> (alwaysOnParameter (processor), alwaysOnButton);

    setLookAndFeel (&lookAndFeel);
    for (auto& link : linkButtons)
        link.setLookAndFeel (&linkLookAndFeel);
    applyTheme (false);

    for (auto& link : linkButtons)
        addAndMakeVisible (link);
    for (auto* button : buttons)
        addAndMakeVisible (*button);
    for (int i = 0; i < rowTexts.size(); ++i)
    {
        addAndMakeVisible (rowTexts[i]);
        rowTexts[i]->setText (rowNames()[i], juce::dontSendNotification);
    }
    addAndMakeVisible (quickStartCatcher);

    const std::array<juce::String, 3> addresses { ResourceLinks::latestVersion(), ResourceLinks::manual(), ResourceLinks::feedback() };
    for (size_t i = 0; i < linkButtons.size(); ++i)
        linkButtons[i].onClick = [address = addresses[i]] { UrlOpener::open (address); };

    // A click on the "Show Quick-Start" text starts the tour and gets the panel out of its way;
    // the circle beside it only toggles the tour.
    quickStartCatcher.setAlpha (0.0f);
    quickStartCatcher.onClick = [this, &state]
    {
        state.setValue (ParamIds::Help, 1, false);
        setVisible (false);
    };
    quickStartCatcher.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    rowTexts[7]->setMouseCursor (juce::MouseCursor::PointingHandCursor);
    helpSwitch.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    makeDefaultSwitch.onReset = [this] { setVisible (false); };
}

SettingsWidget::~SettingsWidget()
{
    makeDefaultSwitch.stopTimer();
    for (auto& link : linkButtons)
        link.setLookAndFeel (nullptr);
    setLookAndFeel (nullptr);
}

std::array<juce::Button*, 9> SettingsWidget::rowButtons() noexcept
{
    return { &smoothingSwitch, &alwaysOnButton, &safetySwitch, &midiCCSwitch, &midiLearnSwitch,
             &tooltipsSwitch, &darkSwitch, &helpSwitch, &makeDefaultSwitch };
}

void SettingsWidget::applyTheme (bool dark)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    lookAndFeel.palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();
    linkLookAndFeel.palette = dark ? PresetManager::makeDarkPalette() : PresetManager::makeLightPalette();
    // The links' green stands out on the dark panel only; on the light one it
    // would all but vanish, so they take the row texts' dark grey there.
    for (auto& link : linkButtons)
    {
        link.accent = dark;
        link.repaint();
    }
    repaint();
}

void SettingsWidget::paint (juce::Graphics& g)
{
    const auto w = (float) getWidth(), h = (float) getHeight();

    g.setColour (juce::Colours::black);
    g.strokePath (panelShape (1.0f, 2.0f, w - 1.0f, h - 2.0f, juce::jmin (10.0f, (w - 2.0f) / 2.0f), juce::jmin (10.0f, (h - 4.0f) / 2.0f)),
                  juce::PathStrokeType (2.0f));

    {
        juce::Graphics::ScopedSaveState saved (g);
        g.reduceClipRegion (panelShape (2.0f, 3.0f, w - 2.0f, h - 3.0f, juce::jmin (10.0f, (w - 4.0f) / 2.0f), juce::jmin (10.0f, (h - 6.0f) / 2.0f)));
        g.setColour (lookAndFeel.colour (5));
        g.fillAll();
    }

    const auto headings = getPaintedTextAreas();
    g.setColour (lookAndFeel.colour (4));
    g.setFont (getMediumFont().withHeight (27.0f));
    g.drawText ("Settings", headings[0], juce::Justification::centred, true);
    g.drawText ("Resources", headings[1], juce::Justification::centred, true);

    // Row texts follow the theme from here, so a theme change shows at this paint.
    for (int i = 0; i < rowTexts.size(); ++i)
    {
        auto* text = rowTexts[i];
        text->setFont (getRegularFont().withHeight (i < firstLinkRow ? rowFontHeight : linkFontHeight()));
        text->setColour (juce::Label::textColourId, lookAndFeel.colour (4));
    }
}

std::vector<juce::Rectangle<int>> SettingsWidget::getPaintedTextAreas() const
{
    const auto boxHeight = (getHeight() - 6) / 13;
    return { { 2, 15, getWidth() - 4, boxHeight }, { 2, resourcesTop + 225 + 24, getWidth() - 4, boxHeight } };
}

void SettingsWidget::resized()
{
    const auto textWidth = getWidth() - 40;
    struct Row { int textY, switchY; };
    const std::array<Row, 9> rows { { { 45, 51 }, { 69, 75 }, { 93, 99 }, { 117, 123 }, { 141, 147 },
                                      { 165, 171 }, { 189, 194 }, { 213, 218 }, { 237, 242 } } };

    const auto buttons = rowButtons();
    for (size_t i = 0; i < rows.size(); ++i)
    {
        rowTexts[(int) i]->setBounds (textX, rows[i].textY, textWidth, textHeight);
        buttons[i]->setBounds (switchX, rows[i].switchY, switchSize, switchSize);
    }

    // The links: 24 below the heading's offset, each button placed from the one above.
    rowTexts[9]->setBounds (textX, resourcesTop + 280, linkTextWidth(), textHeight);
    rowTexts[10]->setBounds (textX, resourcesTop + 304, linkTextWidth(), textHeight);
    rowTexts[11]->setBounds (textX, resourcesTop + 328, linkTextWidth(), textHeight);
    linkButtons[0].setBounds (switchX, 312, linkSize, linkSize);
    linkButtons[1].setBounds (linkButtons[0].getBounds().translated (0, 26));
    linkButtons[2].setBounds (linkButtons[1].getBounds().translated (0, 24));

    quickStartCatcher.setBounds (rowTexts[7]->getBounds());
}
