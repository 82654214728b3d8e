#include "PluginTooltip.h"
#include "VandrelLookAndFeel.h"
#include "header/MenuBarTooltip.h"
#include <array>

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

void PluginTooltip::setDraggingSource (DraggingSource source)
{
    dragging = std::move (source);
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
    // A bubble left at a drag's start would stay behind what is being dragged;
    // a plain click keeps it.
    const auto mouse = juce::Desktop::getInstance().getMainMouseSource();
    const auto isDragging = dragging ? dragging() : mouse.isDragging() && mouse.isLongPressOrDrag();
    auto* under = isDragging ? nullptr : componentUnderMouse ? componentUnderMouse() : findComponentUnderMainMouse();

    if (auto* client = dynamic_cast<kelo::TooltipClient*> (under))
    {
        if (under == target.getComponent())
        {
            const auto newText = client->getTooltip();
            if (newText == text)
            {
                // What lies around may have changed since (a menu opened by a click on the target).
                if (isVisible())
                    updateBounds();
                return;
            }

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
    auto* client = dynamic_cast<kelo::TooltipClient*> (target.getComponent());

    if (dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel()) == nullptr || parent == nullptr || client == nullptr)
        return;

    const auto w = (int) std::ceil (getRegularFont().withHeight (22.0f).getStringWidthFloat (text)) + 20;
    const auto r = parent->getLocalArea (target, target->getLocalBounds());
    auto obstacles = findObstacles (*parent, target);
    const auto shift = verticalShiftFor (client->getTooltip());

    // Placed again only when something around it moved: the search for a free
    // place in a crowded spot tries many.
    if (isVisible() && r == placedFor && w == getWidth() && shift == placedShift && obstacles == placedAmong)
        return;

    setBounds (placeBubble (r, w, bubbleHeight, { parent->getWidth(), parent->getHeight() }, obstacles, shift));
    placedFor = r;
    placedShift = shift;
    placedAmong = std::move (obstacles);
}

juce::Rectangle<int> PluginTooltip::placeBubble (juce::Rectangle<int> r, int w, int h, juce::Point<int> parentSize,
                                                 const std::vector<juce::Rectangle<int>>& obstacles, int verticalShift)
{
    const auto availableW = juce::jmax (0, parentSize.x - 2 * edgeMargin);
    const auto availableH = juce::jmax (0, parentSize.y - 2 * edgeMargin);
    const auto inside = [&] (int x, int y)
    {
        x = juce::jlimit (edgeMargin, edgeMargin + juce::jmax (availableW - w, 0), x);
        y = juce::jlimit (edgeMargin, edgeMargin + juce::jmax (availableH - h, 0), y);
        return juce::Rectangle<int> (x, y, juce::jmin (w, availableW), juce::jmin (h, availableH));
    };

    // The usual place, 40 below the middle and moved by the text's own shift,
    // then the same distance above, then beside the target.
    constexpr int gap = 6;
    const auto centredX = r.getX() + (r.getWidth() - w) / 2;
    const auto centredY = r.getY() + (r.getHeight() - h) / 2;
    const std::array<juce::Rectangle<int>, 4> candidates {
        inside (centredX, centredY + 40).translated (0, verticalShift),
        inside (centredX, juce::jmin (centredY - 40, r.getY() - gap - h)),
        inside (r.getRight() + gap, centredY),
        inside (r.getX() - gap - w, centredY)
    };

    const auto covered = [&] (juce::Rectangle<int> bubble)
    {
        auto area = bubble.getIntersection (r).getWidth() * bubble.getIntersection (r).getHeight() * 4;
        for (const auto& o : obstacles)
        {
            const auto i = bubble.getIntersection (o);
            area += i.getWidth() * i.getHeight();
        }
        return area;
    };

    auto best = candidates[0];
    auto bestCover = std::numeric_limits<int>::max();
    for (const auto& c : candidates)
    {
        const auto cover = covered (c);
        if (cover == 0)
            return c;
        if (cover < bestCover)
        {
            bestCover = cover;
            best = c;
        }
    }

    // Crowded around the target: the free place nearest to the usual one, in
    // steps of 8 pixels, no further from the target than a bubble's reach.
    constexpr int step = 8, reach = 320;
    const auto usual = candidates[0].getPosition();
    auto nearest = std::numeric_limits<int>::max();
    for (int dy = -reach; dy <= reach; dy += step)
        for (int dx = -reach; dx <= reach; dx += step)
        {
            const auto c = inside (usual.x + dx, usual.y + dy);
            const auto distance = (c.getX() - usual.x) * (c.getX() - usual.x) + (c.getY() - usual.y) * (c.getY() - usual.y);
            if (distance < nearest && covered (c) == 0)
            {
                nearest = distance;
                best = c;
            }
        }
    return best;
}

std::vector<juce::Rectangle<int>> PluginTooltip::findObstacles (juce::Component& parent, const juce::Component* target)
{
    std::vector<juce::Rectangle<int>> result;

    // A control as large as this is a click catcher over a whole panel, not a
    // thing a bubble could hide; a row of the preset list (622 wide) is a thing.
    constexpr int largestWidth = 640, largestHeight = 400;
    // Each child is seen only inside its parents (a scrolled menu's items below its view are not).
    std::function<void (juce::Component&, juce::Rectangle<int>)> walk = [&] (juce::Component& c, juce::Rectangle<int> seen)
    {
        for (auto* child : c.getChildren())
        {
            if (! child->isVisible() || child->getAlpha() <= 0.0f || child == target
                || dynamic_cast<PluginTooltip*> (child) != nullptr || dynamic_cast<MenuBarTooltip*> (child) != nullptr)
                continue;

            const auto area = parent.getLocalArea (child, child->getLocalBounds()).getIntersection (seen);
            if (area.isEmpty())
                continue;

            if (auto* painted = dynamic_cast<PaintedTextSource*> (child))
                for (const auto& a : painted->getPaintedTextAreas())
                    if (const auto shown = parent.getLocalArea (child, a).getIntersection (area); ! shown.isEmpty())
                        result.push_back (shown);

            const auto isThing = dynamic_cast<juce::Button*> (child) != nullptr || dynamic_cast<juce::Slider*> (child) != nullptr
                                 || dynamic_cast<juce::Label*> (child) != nullptr || dynamic_cast<kelo::TooltipClient*> (child) != nullptr
                                 || dynamic_cast<BubbleObstacle*> (child) != nullptr;
            if (isThing && area.getWidth() <= largestWidth && area.getHeight() <= largestHeight
                && ! child->isParentOf (target))
                result.push_back (area);

            walk (*child, area);
        }
    };

    // Inside a panel drawn over the editor only the panel's own things count.
    auto* scope = &parent;
    for (auto* c = target != nullptr ? target->getParentComponent() : nullptr; c != nullptr && c != &parent; c = c->getParentComponent())
        if (dynamic_cast<const kelo::TooltipScope*> (c) != nullptr)
        {
            scope = c;
            break;
        }

    const auto scopeArea = parent.getLocalArea (scope, scope->getLocalBounds()).getIntersection (parent.getLocalBounds());
    if (auto* painted = dynamic_cast<PaintedTextSource*> (scope); painted != nullptr && scope != &parent)
        for (const auto& a : painted->getPaintedTextAreas())
            if (const auto shown = parent.getLocalArea (scope, a).getIntersection (scopeArea); ! shown.isEmpty())
                result.push_back (shown);
    walk (*scope, scopeArea);
    return result;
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
