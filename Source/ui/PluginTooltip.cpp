#include "PluginTooltip.h"
#include "VandrelLookAndFeel.h"

namespace
{
constexpr int pollMs = 50;
constexpr int bubbleHeight = 24;
constexpr int edgeMargin = 15;

// Bubbles whose target sits where the plain placement would cover what the
// user is working on are moved: the semitone hint below the pitch knob's
// caption, the dynamic switches' and any percentage read-out above them.
int verticalShiftFor (const juce::String& t)
{
    int shift = 0;
    if (t == "Hold ctrl for semi-tones")
        shift += 20;
    if (t == "Dynamic: ON" || t == "Dynamic: OFF")
        shift -= 48;
    if (t.containsChar ('%'))
        shift -= 64;
    return shift;
}
} // namespace

PluginTooltip::PluginTooltip()
{
    setInterceptsMouseClicks (false, false);
    setVisible (false);
    startTimer (pollMs);
}

PluginTooltip::~PluginTooltip()
{
    stopTimer();
}

void PluginTooltip::setActive (bool on)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    stopTimer();

    if (on)
    {
        startTimer (pollMs);
        return;
    }

    // Forget the target too: switched on again over the same client, the
    // bubble comes back at the next poll instead of waiting for a new target.
    target = nullptr;
    text.clear();
    setVisible (false);
}

void PluginTooltip::setComponentUnderMouseSource (ComponentUnderMouseSource source)
{
    componentUnderMouse = std::move (source);
}

juce::Component* PluginTooltip::findComponentUnderMainMouse()
{
    // No mouse source at all (a headless session) finds no client.
    if (auto* source = juce::Desktop::getInstance().getMouseSource (0))
        return source->getComponentUnderMouse();
    return nullptr;
}

void PluginTooltip::timerCallback()
{
    auto* under = componentUnderMouse ? componentUnderMouse() : findComponentUnderMainMouse();

    if (auto* client = dynamic_cast<PluginTooltipClient*> (under))
    {
        if (under == target.getComponent())
        {
            const auto newText = client->getTooltip();
            if (newText == text)
                return;

            text = newText;
            // An empty text hides the bubble, and a later text of the same
            // client does not bring it back: only a new target does.
            if (text.isEmpty())
                setVisible (false);
            updateBounds();
            repaint();
            return;
        }

        target = under;
        text = client->getTooltip();
        setVisible (text.isNotEmpty());
        updateBounds();
        repaint();
        return;
    }

    // A target deleted meanwhile reads as null; its bubble must still go.
    if (target == nullptr && text.isEmpty() && ! isVisible())
        return;

    target = nullptr;
    text.clear();
    setVisible (false);
    repaint();
}

void PluginTooltip::updateBounds()
{
    auto* parent = getParentComponent();
    auto* client = dynamic_cast<PluginTooltipClient*> (target.getComponent());

    if (dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel()) == nullptr || parent == nullptr || client == nullptr)
        return;

    const auto w = (int) std::ceil (getRegularFont().withHeight (22.0f).getStringWidthFloat (text)) + 20;
    const auto r = parent->getLocalArea (target, target->getLocalBounds());

    auto x = r.getX() + (r.getWidth() - w) / 2;
    auto y = r.getY() + 40 + (r.getHeight() - bubbleHeight) / 2;

    // Keep the bubble 15 pixels inside the editor.
    const auto availableW = juce::jmax (0, parent->getWidth() - 2 * edgeMargin);
    const auto availableH = juce::jmax (0, parent->getHeight() - 2 * edgeMargin);
    x = juce::jlimit (edgeMargin, edgeMargin + juce::jmax (availableW - w, 0), x);
    y = juce::jlimit (edgeMargin, edgeMargin + juce::jmax (availableH - bubbleHeight, 0), y);

    y += verticalShiftFor (client->getTooltip());

    setBounds (x, y, juce::jmin (w, availableW), juce::jmin (bubbleHeight, availableH));
}

void PluginTooltip::paint (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());

    if (text.isEmpty() || text == silentText || lf == nullptr)
        return;

    const auto w = getWidth(), h = getHeight();
    g.setColour (lf->colour (22));
    g.fillRoundedRectangle (2.0f, 1.0f, (float) juce::jmax (w - 4, 0), (float) juce::jmax (h - 2, 0), 4.0f);

    g.setColour (lf->colour (10));
    g.setFont (getRegularFont().withHeight ((float) (h - 2)));
    g.drawText (text, 0, 0, w, h, juce::Justification::centred, false);
}
