/*
 * Shows the name of the effect in one chain slot and opens a menu to change it. The order in the
 * custom state is the single source: setEffect writes it, and the listener brings the change back
 * to showChain, which updates the name and greys the effects in use. While the menu is open the
 * box also listens to the desktop's mouse, so mouseDown handles both presses on the box and
 * presses elsewhere. closeMenu undoes the listening and hides the panel.
 */
#include "EffectComboBox.h"
#include "ChainEdits.h"
#include "EffectMenuIcons.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include "Source/ui/EffectAssets.h"
#include "Source/ui/TopLevelComponent.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include "Source/ui/buttons/IconButtons.h"
#include "kelo/MessageThreadCall.h"

namespace effectCombo
{
constexpr int pitchPlusId = ShifterPlus;

// An empty rectangle adds nothing, so a menu panel without a parent leaves just the box's area.
static juce::Rectangle<int> unionOrOther (juce::Rectangle<int> a, juce::Rectangle<int> b)
{
    if (a.isEmpty()) return b;
    if (b.isEmpty()) return a;
    return a.getUnion (b);
}
} // namespace effectCombo

EffectComboBox::EffectComboBox (Vandrel& p, int slot)
    : slotIndex (slot), processor (p), customState (p.getCustomState())
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // The 29 items are made when the menu first opens: most editors never open most menus.
    menuPanel.setFiller ([this] (EffectMenu& menu)
    {
        using State = EffectMenuIcons::State;
        // CLEAR takes index 0, which puts effect id at index id + 1; showChain relies on this
        // shift when it greys items.
        menu.addItem ("CLEAR", EffectMenuIcons::createDrawable (0, State::unlitLight), EffectMenuIcons::createDrawable (0, State::lit),
                      EffectMenuIcons::createDrawable (0, State::unlitDark), [this] { setEffect (-1); });
        for (int id = 0; id < NumProcessorIds; ++id)
            menu.addItem (getDisplayName (id), getEffectIcon (id, false), getEffectIcon (id, true), getEffectIconData (id),
                          [this, id] { setEffect (id); });
        showChain (customState.getValue (ParamIds::Proc));
    });

    // Added before the first read, so a change made between the two is not missed.
    customState.addListener (this, ParamIds::Proc);
    showChain (customState.getValue (ParamIds::Proc));
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

EffectComboBox::~EffectComboBox()
{
    customState.removeListener (this, {});
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
}

//==============================================================================
void EffectComboBox::customStateChanged (const juce::String& id, const juce::var&)
{
    if (id != ParamIds::Proc)
        return;

    kelo::callOnMessageThread<EffectComboBox> (self, [] (EffectComboBox& box)
    {
        box.showChain (box.customState.getValue (ParamIds::Proc));
    });
}

void EffectComboBox::showChain (const juce::var& value)
{
    // Through the processor's normalisation: a damaged "Proc" can hold anything,
    // and nothing outside 0..27 may name an item.
    const auto order = EffectChain::normaliseOrder (value);
    const auto name = getDisplayName (order[(size_t) slotIndex]);
    // The repaint is skipped when a change elsewhere in the chain leaves this slot's effect as it
    // was.
    if (name != shownName)
    {
        shownName = name;
        repaint();
    }

    // An unmade menu greys its items when it is made.
    if (! menuPanel.isFilled())
        return;
    auto& menu = menuPanel.getMenu();
    // All effects are enabled before the used ones are greyed, so an effect that has left the
    // chain can be picked again. Starting at 1 leaves CLEAR alone; an order holding ids 4 and 9
    // greys items 5 and 10.
    for (int i = 1; i < EffectMenuIcons::numItems; ++i)
        menu.setItemEnabled (i, true);
    for (auto id : order)
        if (id >= 0)
            menu.setItemEnabled (id + 1, false);
}

//==============================================================================
bool EffectComboBox::hitTest (int x, int y)
{
    // At the card's width of 258 this accepts x 30 to 227, which is 91 to 288 in the card: right
    // of the move button, which ends at 87, and left of the preset button, which starts at 296.
    return x >= 30 && x < getWidth() - 30 && y >= 0 && y < getHeight();
}

void EffectComboBox::paint (juce::Graphics& g)
{
    if (auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel()))
        lf->drawEffectSlotLabel (g, getLocalBounds().toFloat(), shownName, menuPanel.isVisible());
}

void EffectComboBox::mouseDown (const juce::MouseEvent& e)
{
    auto* root = findParentComponentOfClass<TopLevelComponent>();
    if (root == nullptr)
        return;

    // Box, panel and press may each have a different parent, so all are converted to the root's
    // coordinates before they are compared.
    const auto boxArea = root->getLocalArea (getParentComponent(), getBounds());
    const auto menuArea = menuPanel.getParentComponent() != nullptr
                            ? root->getLocalArea (menuPanel.getParentComponent(), menuPanel.getBounds())
                            : juce::Rectangle<int>();
    const auto area = effectCombo::unionOrOther (boxArea, menuArea);

    if (e.eventComponent == this)
    {
        if (menuPanel.isVisible())
        {
            closeMenu();
            return;
        }

        // Registered once this press is over, so the press itself cannot close it again.
        juce::MessageManager::callAsync ([safe = self]
        {
            // The menu may have been closed again before this call runs, and the flag prevents a
            // second registration.
            if (auto* box = safe.getComponent(); box != nullptr && box->menuPanel.isVisible() && ! box->listeningGlobally)
            {
                juce::Desktop::getInstance().addGlobalMouseListener (box);
                box->listeningGlobally = true;
            }
        });
        menuPanel.setVisible (true);
        showChain (customState.getValue (ParamIds::Proc));
        repaint();
        return;
    }

    // The preset button lies within the box's bounds, so the area test below would leave the menu
    // open behind the preset popup.
    if (dynamic_cast<PresetButton*> (e.eventComponent) != nullptr)
    {
        closeMenu();
        return;
    }

    // A press inside the panel keeps the menu open, so that the item under it can still receive
    // its click.
    if (! area.contains (e.getEventRelativeTo (root).getPosition()))
        closeMenu();
}

void EffectComboBox::closeMenu()
{
    if (! menuPanel.isVisible())
        return;

    // Registration and flag change together; a flag left true would keep the next opening from
    // listening for outside presses.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    listeningGlobally = false;
    menuPanel.setVisible (false);
    repaint();
}

//==============================================================================
void EffectComboBox::setEffect (int id)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    if (id < -1 || id >= NumProcessorIds)
        return;

    const auto before = EffectChain::normaliseOrder (customState.getValue (ParamIds::Proc));
    // Taken before the write, because replacing this slot's effect may remove that id from the
    // order.
    hadPitchPlus = ChainEdits::contains (before, effectCombo::pitchPlusId);

    // The listeners (root panel, processor, every menu) run during this write.
    customState.setValue (ParamIds::Proc, ChainEdits::toVar (ChainEdits::withEffect (before, slotIndex, id)));
    // Read back and not assumed, since normalisation or a listener may have left an order other
    // than the one written.
    const auto after = EffectChain::normaliseOrder (customState.getValue (ParamIds::Proc));

    // A picked effect starts switched on; CLEAR has id -1 and touches no parameter.
    if (id >= 0)
        if (auto* enable = processor.getParameterMap().getParameter (getEnableParameterId (id)))
            enable->setValueNotifyingHost (1.0f);

    closeMenu();

    // Smoothing goes off when this edit removed the effect from the chain, and on when it was the
    // one picked. An edit that does neither leaves the setting as it is.
    if (hadPitchPlus && ! ChainEdits::contains (after, effectCombo::pitchPlusId))
        customState.setValue (ParamIds::isSmoothingOn, false);
    else if (id == effectCombo::pitchPlusId)
        customState.setValue (ParamIds::isSmoothingOn, true);
}
