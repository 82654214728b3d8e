/*
 * Hosts one slot of the effect chain: a borrowed effect view under a row of buttons, whose clicks,
 * drags and file choices become calls on the processor. setView and clearView move the card
 * between occupied and empty, and the other methods look at view, effectId and presetPopup to
 * decide what they may do. A drop writes the chain order and leaves refilling the cards to the
 * state's listeners. The popup's callbacks lead to loadEffectPreset or chooseEffectPresetFile, and
 * the latter ends in saveEffectPreset. Work that runs later goes through a SafePointer, as the
 * card may be gone by then.
 */
#include "EffectCard.h"
#include "ChainEdits.h"
#include "EffectPresetFiles.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include "Source/ui/EffectAssets.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include "kelo/FileWorker.h"
#include "kelo/FileWrites.h"
#include "kelo/MessageThreadCall.h"

// The three seams are static, so one that is set applies to every card until it is set back to
// null.
std::function<juce::File()> EffectCard::chooseFileForTests;
std::function<void()> EffectCard::refusalNoticeForTests;
std::function<void (const juce::String&)> EffectCard::failureNoticeForTests;

namespace
{
// The area below the header, in card coordinates, shared by the effect menu, the preset popup, the
// veil and its click catcher so that they cover the same place.
const juce::Rectangle<int> panelArea { 29, 42, 329, 334 };
}

EffectCard::EffectCard (Vandrel& p, int slot)
    : slotIndex (slot), effectMenu (p, slot), processor (p)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    setName ("EffectCard " + juce::String (slot));

    addAndMakeVisible (effectMenu);
    // The panel is a child of the card and not of the menu box: the box is 30 pixels high and
    // would clip it.
    addChildComponent (effectMenu.getMenuPanel());

    addChildComponent (switchButton);
    // The veil is worked out from the switch's state in paintOverChildren, so a click has to
    // repaint the whole card and not just the button.
    switchButton.onClick = [this] { repaint(); };
    switchButton.onRightClick = [this] { processor.toggleSoloSlot (slotIndex); };

    // Brings the move button's presses and drags to this card's mouseDown and mouseDrag, where
    // eventComponent tells them from the card's own.
    dragButton.addMouseListener (this, true);
    addChildComponent (dragButton);

    addChildComponent (presetButton);
    presetButton.onClick = [this] { togglePresetPopup(); };

    addChildComponent (randomButton);
    randomButton.onClick = [this] { if (view != nullptr) processor.randomiseEffectInRanges (effectId); };
    randomButton.onRightClick = [this] { if (view != nullptr) processor.randomiseEffect (effectId); };

    themeListener = std::make_unique<kelo::CustomStateListener> (processor.getCustomState(), ParamIds::Dark, [this] (const juce::var&)
    {
        // The new value is not passed along: applyTheme reads the key when it runs, so after
        // several quick writes the picture matches the latest.
        kelo::callOnMessageThread<EffectCard> (self, [] (EffectCard& card) { card.applyTheme(); });
    });

    addChildComponent (switchOnButton);
    // Fully transparent but still a visible component when shown, so it takes clicks while the
    // veil painted by the card stays in sight.
    switchOnButton.setAlpha (0.0f);
    switchOnButton.onClick = [this] { switchEffectOn(); };
}

EffectCard::~EffectCard()
{
    // Done whether or not the card is registered; the desktop must not keep a pointer to a deleted
    // card.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    saveChooser.reset();
    presetPopup.reset();
    switchAttachment.reset();
    // Ended here, while self still exists: the listener's callback reads self, which is declared
    // after it and would otherwise be destroyed first.
    themeListener.reset();
    dragButton.removeMouseListener (this);
    // The view belongs to the lender, so it is taken out and not deleted. It must stay alive until
    // clearView or this point, because the card holds a plain pointer to it.
    if (view != nullptr)
        removeChildComponent (view);
}

void EffectCard::applyTheme()
{
    emptyPicture = getEffectImage (NoProcessor, (bool) processor.getCustomState().getValue (ParamIds::Dark));
    repaint();
}

void EffectCard::switchEffectOn()
{
    if (auto* enable = processor.getParameterMap().getParameter (getEnableParameterId (effectId)))
    {
        // The gesture pair tells the host that this is one complete user edit, which it needs for
        // recording automation.
        enable->beginChangeGesture();
        enable->setValueNotifyingHost (1.0f);
        enable->endChangeGesture();
    }
    // Hidden at once so a second click does not land on it; the next paintOverChildren sets its
    // visibility again from the switch's state.
    switchOnButton.setVisible (false);
    repaint();
}

//==============================================================================
void EffectCard::resized()
{
    switchButton.setBounds (36, 12, 18, 18);
    // The move button sits at x 69 beside the switch, or at x 36 in the switch's place when that
    // is hidden. Code that changes the switch's visibility therefore has to call resized
    // afterwards.
    if (switchButton.isVisible())
        dragButton.setBounds (69, 12, 19, 19);
    else
        dragButton.setBounds (36, 12, 18, 18);
    presetButton.setBounds (296, 12, 20, 20);
    randomButton.setBounds (328, 12, 19, 19);
    // These bounds overlap the move and preset buttons; the menu's hitTest gives up 30 pixels at
    // either end, which keeps its clicks apart from theirs.
    effectMenu.setBounds (61, 9, 258, 30);
    effectMenu.getMenuPanel().setBounds (panelArea);
    if (view != nullptr && effectId != -1)
        view->setBounds (28, 4, 330, 370);
    if (presetPopup != nullptr)
        presetPopup->setBounds (panelArea);
    switchOnButton.setBounds (panelArea);
}

void EffectCard::paint (juce::Graphics& g)
{
    if (view == nullptr && emptyPicture.isValid())
        g.drawImageAt (emptyPicture, 28, 4);
}

void EffectCard::paintOverChildren (juce::Graphics& g)
{
    auto* lf = dynamic_cast<VandrelLookAndFeel*> (&getLookAndFeel());
    if (lf == nullptr)
        return;

    // presetPopup exists from setView to clearView, so the null test keeps the veil off an empty
    // card. An open popup or effect menu lifts the veil, since both lie in the area it would
    // cover.
    const auto veiled = ! switchButton.getToggleState() && presetPopup != nullptr && ! presetPopup->isVisible()
                        && ! effectMenu.getMenuPanel().isVisible();
    if (veiled)
    {
        juce::Path veil;
        // The four flags round the bottom corners and leave the top ones square, where the veil
        // meets the header.
        veil.addRoundedRectangle ((float) panelArea.getX(), (float) panelArea.getY(), (float) panelArea.getWidth(),
                                  (float) panelArea.getHeight(), 5.0f, 5.0f, false, false, true, true);
        // Alpha 0xd9 is 217 of 255, about 85 %, so the switched-off effect still shows faintly.
        g.setColour (lf->colour (27).withAlpha ((juce::uint8) 0xd9));
        g.fillPath (veil);
    }
    // The veil's click catcher follows the veil; a click anywhere on it switches the effect on.
    switchOnButton.setVisible (veiled);

    if (dropHighlight)
    {
        g.setColour (lf->colour (16));
        // At the card's 386 by 382 this gives 330 by 374 at (28, 4), as wide as the view. jmax
        // stops a card smaller than the margins from producing a negative size.
        g.drawRoundedRectangle (juce::Rectangle<float> (28.0f, 4.0f, (float) juce::jmax (0, getWidth() - 56),
                                                        (float) juce::jmax (0, getHeight() - 8)), 5.0f, 3.0f);
    }
}

//==============================================================================
void EffectCard::setView (juce::Component* newView, int id)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // Covers a repeated call with the same view, and a null view given to an empty card: neither
    // rebuilds the popup or the attachment.
    if (newView == view)
        return;
    // Only the catalogue's ids, and never a view that another card shows.
    if (! juce::isPositiveAndBelow (id, (int) NumProcessorIds)
        || (newView != nullptr && newView->getParentComponent() != nullptr && newView->getParentComponent() != this))
        return;

    if (newView != nullptr)
    {
        // Index 0 puts the view behind the card's other children, so the header buttons, menu
        // panel and veil catcher stay on top of it.
        addAndMakeVisible (newView, 0);
    }

    effectId = id;
    view = newView;

    // From here the switch follows the new effect's enable parameter. An effect without one gets
    // no attachment, so the switch cannot go on driving the previous effect.
    if (auto* enable = processor.getParameterMap().getParameter (getEnableParameterId (id)))
        switchAttachment = std::make_unique<kelo::ButtonParameterAttachment> (*enable, switchButton);
    else
        switchAttachment.reset();

    // This also shows the switch again, so hideSwitch has to be called after setView to have an
    // effect.
    for (auto* b : std::initializer_list<juce::Component*> { &switchButton, &dragButton, &presetButton, &randomButton })
        b->setVisible (true);

    // The effect's folder is made on the module's file thread: a look at a slow
    // disk for every card at each chain change would hold the host's GUI thread.
    // The save makes it again before its dialog opens in it.
    const auto folder = EffectPresetFiles::getFolder (id);
    kelo::FileWorker::post ([folder] { kelo::makeFolder (folder); });
    // The listening belonged to the popup that is about to be replaced. Registration and flag are
    // cleared together, or togglePresetPopup would take the card for registered and the new popup
    // would not close on outside presses.
    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    listeningGlobally = false;
    presetPopup = std::make_unique<EffectPresetMenuViewport> (folder,
        [this] (const juce::File& f) { loadEffectPreset (f); },
        [this] { chooseEffectPresetFile(); },
        [this] { closePresetMenu(); });
    addChildComponent (*presetPopup);

    resized();
    repaint();
}

void EffectCard::clearView()
{
    if (view == nullptr)
        return;

    // Detaches the view without deleting it; afterwards its parent is null, so setView of another
    // card can accept it.
    removeChildComponent (view);
    effectId = -1;
    view = nullptr;
    switchAttachment.reset();
    for (auto* b : std::initializer_list<juce::Component*> { &switchButton, &dragButton, &presetButton, &randomButton })
        b->setVisible (false);
    // Must come before the reset below: closePresetMenu returns early when there is no popup, and
    // would then leave the global mouse listener registered.
    closePresetMenu();
    presetPopup.reset();
    resized();
    repaint();
}

void EffectCard::hideSwitch()
{
    switchButton.setVisible (false);
    resized();
}

//==============================================================================
void EffectCard::mouseDown (const juce::MouseEvent& e)
{
    if (presetPopup == nullptr || ! presetPopup->isVisible())
        return;

    // While the popup is open the card listens to the whole desktop, so the press may come from a
    // component anywhere in the editor.
    auto* on = e.eventComponent;
    // The preset button closes the popup itself on click; closing it here on the press would make
    // that click open it again. Presses on the list and on scroll bars are part of using the
    // popup.
    if (on == &presetButton || on == &presetPopup->getList() || dynamic_cast<juce::ScrollBar*> (on) != nullptr)
        return;

    closePresetMenu();
}

void EffectCard::togglePresetPopup()
{
    if (presetPopup == nullptr)
        return;

    if (presetPopup->isVisible())
    {
        closePresetMenu();
        return;
    }

    // Registered once this click is over, so it cannot close the popup it opens.
    juce::MessageManager::callAsync ([safe = self]
    {
        auto* card = safe.getComponent();
        // Checked again because the popup may have been closed or replaced before this call runs.
        // The flag prevents a second registration when the popup was toggled several times in
        // between.
        if (card != nullptr && card->presetPopup != nullptr && card->presetPopup->isVisible() && ! card->listeningGlobally)
        {
            juce::Desktop::getInstance().addGlobalMouseListener (card);
            card->listeningGlobally = true;
        }
    });
    presetPopup->setVisible (true);
    presetPopup->toFront (false);
    repaint();
}

void EffectCard::closePresetMenu()
{
    if (presetPopup == nullptr || ! presetPopup->isVisible())
        return;

    juce::Desktop::getInstance().removeGlobalMouseListener (this);
    listeningGlobally = false;
    presetPopup->setVisible (false);
    repaint();
}

//==============================================================================
void EffectCard::mouseDrag (const juce::MouseEvent& e)
{
    // Drags on the card's own surface arrive here too; the move button alone may start a card
    // drag.
    if (e.eventComponent != &dragButton)
        return;

    auto* container = juce::DragAndDropContainer::findParentDragContainerFor (this);
    // mouseDrag repeats for every movement of the mouse, so a drag already under way must not be
    // started again.
    if (container != nullptr && ! container->isDragAndDropActive())
    {
        // Closed before the snapshot, so the open menu is not part of the dragged picture.
        effectMenu.closeMenu();
        auto image = createComponentSnapshot (getLocalBounds(), true, 1.0f).convertedToFormat (juce::Image::ARGB);
        image.multiplyAllAlphas (0.9f);
        // Puts the pointer at (78, 23) in the picture, which is inside the move button's place
        // beside the switch: x 69 to 87, y 12 to 30.
        const juce::Point<int> offset (-78, -23);
        container->startDragging ({}, this, juce::ScaledImage (image, 1.0), false, &offset, nullptr);
    }
    resized();
}

void EffectCard::itemDragEnter (const SourceDetails&)
{
    dropHighlight = true;
    repaint();
}

void EffectCard::itemDragExit (const SourceDetails&)
{
    dropHighlight = false;
    repaint();
}

void EffectCard::itemDropped (const SourceDetails& details)
{
    dropHighlight = false;
    repaint();

    // isInterestedInDragSource accepts everything, so the type is checked here; a source that is
    // not a card leaves the order alone.
    auto* source = dynamic_cast<EffectCard*> (details.sourceComponent.get());
    if (source == nullptr)
    {
        resized();
        return;
    }
    if (source == this)
        return;

    auto& state = processor.getCustomState();
    // Normalised first, as dropCard expects. With slots 4, 9, -1, 7 at the front, dropping slot 0
    // on slot 3 gives -1, 9, 7, 4: the 7 moves into the gap and the 4 takes its place.
    const auto before = EffectChain::normaliseOrder (state.getValue (ParamIds::Proc));
    // The root panel's listener empties and refills every card, this one included, during the write.
    state.setValue (ParamIds::Proc, ChainEdits::toVar (ChainEdits::dropCard (before, source->slotIndex, slotIndex)));
    resized();
}

//==============================================================================
void EffectCard::loadEffectPreset (const juce::File& file)
{
    // An empty card has effectId -1, which fails this test.
    if (! juce::isPositiveAndBelow (effectId, (int) NumProcessorIds))
        return;

    // An empty File stands for the effect's defaults, so nothing is read from disk.
    if (file == juce::File())
    {
        processor.resetEffectParameters (effectId, true, false);
        closePresetMenu();
        return;
    }

    // A file that cannot be read, or that is no XML even in the old section names, changes nothing.
    const auto tree = EffectPresetFiles::read (file);
    if (tree.isValid())
        processor.loadModuleState (effectId, tree);
    closePresetMenu();
}

void EffectCard::chooseEffectPresetFile()
{
    if (! juce::isPositiveAndBelow (effectId, (int) NumProcessorIds))
        return;

    // What the dialog's answer writes is fixed now: the card may hold another
    // effect, or none, by the time the user has typed a name.
    SaveTarget target { effectId, EffectPresetFiles::getFolder (effectId), presetPopup.get() };
    // Made on this thread, and not posted as in setView, because the dialog opens in the folder
    // right away.
    kelo::makeFolder (target.folder);

    if (chooseFileForTests != nullptr)
    {
        saveEffectPreset (chooseFileForTests(), target);
        return;
    }

    // Kept in a member because the chooser has to outlive this method while its dialog is open; a
    // new save replaces the earlier one.
    saveChooser = std::make_unique<juce::FileChooser> ("Save preset...", target.folder, "*.kelo");
    saveChooser->launchAsync (juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::warnAboutOverwriting,
                              [safe = self, target] (const juce::FileChooser& chooser)
    {
        if (auto* card = safe.getComponent())
            card->saveEffectPreset (chooser.getResult(), target);
    });
}

// Ends in one of four ways: an empty choice is cancelled, the reserved name is refused before
// anything is written, and otherwise the write's outcome decides between written and failed.
EffectCard::SaveResult EffectCard::saveEffectPreset (const juce::File& chosen, const SaveTarget& target)
{
    if (chosen == juce::File())
        return SaveResult::cancelled;

    // The extension first: "Default" typed without it is the reserved name too.
    const auto file = EffectPresetFiles::withExtension (chosen);
    if (EffectPresetFiles::isReserved (file))
    {
        if (refusalNoticeForTests != nullptr)
            refusalNoticeForTests();
        else
            juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                              .withIconType (juce::MessageBoxIconType::NoIcon)
                                              .withTitle ("Can't overwrite Default preset!")
                                              .withMessage ("Please select a different name.")
                                              .withButton ("Continue")
                                              .withAssociatedComponent (this),
                                          nullptr);
        return SaveResult::refused;
    }

    // Uses the target's effect id and not the card's, which may have changed while the dialog was
    // open.
    const auto written = EffectPresetFiles::write (file, processor.createModuleState (target.effectId));

    // The popup of the moment the dialog opened; gone when the card changed effect since.
    if (auto* popup = target.popup.getComponent())
    {
        // Done before the outcome is looked at, so the list is read again after a failed write as
        // well.
        popup->getList().refresh();
        popup->resized();
    }
    if (written)
        return SaveResult::written;

    // The dialog closed as it does after a save: without a word, a failure would read as one.
    const auto why = written.describe();
    if (failureNoticeForTests != nullptr)
        failureNoticeForTests (why);
    else
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::NoIcon)
                                          .withTitle ("Can't save the preset!")
                                          .withMessage ("It could not be written: " + why + ".")
                                          .withButton ("Continue")
                                          .withAssociatedComponent (this),
                                      nullptr);
    return SaveResult::failed;
}
