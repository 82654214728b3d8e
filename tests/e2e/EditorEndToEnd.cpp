// The whole editor in a real window on a real X server, driven by the real
// mouse: a new user's help tour, shown once and ended, effects chosen from a card's menu, a card dragged to another slot, an
// effect switched off and on, every modulation mode picked from the mode
// selector. Afterwards the processor must hold what the clicks asked for, in
// its custom state, in its switches and in the chain its audio path plays.
// Then the change gestures a host would see from clicks, wheel steps and a
// drag interrupted by the chain changing (GestureSteps.cpp), and last the
// preset path of a new user, from the browser to a first save, saves with one
// confirm and refusals that show on screen at once (PresetSteps.cpp); then the
// window opens again, without the tour.
//
//   vandrel_editor_e2e --xdotool=PATH [--renders=DIR]
// Exit code 0 when every step held; the first step that fails ends the run and
// leaves a picture of the window in DIR.
#include "GestureSteps.h"
#include "PointerDriver.h"
#include "PresetSteps.h"
#include "Source/EffectChain.h"
#include "Source/PluginEditor.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include "kelo/Platform.h"
#include <iostream>

namespace
{
using Order = EffectChain::Order;

juce::String argument (const juce::StringArray& arguments, const juce::String& name, const juce::String& fallback)
{
    for (const auto& a : arguments)
        if (a.startsWith ("--" + name + "="))
            return a.fromFirstOccurrenceOf ("=", false, false);
    return fallback;
}

juce::String toString (const Order& order)
{
    juce::StringArray entries;
    for (auto id : order)
        entries.add (juce::String (id));
    return "[" + entries.joinIntoString (", ") + "]";
}

/** A top-level window holding the editor, as a host's plug-in window would. */
class HostWindow : public juce::DocumentWindow
{
public:
    explicit HostWindow (juce::Component& editor)
        : juce::DocumentWindow ("Vandrel 2 end to end", juce::Colours::black, 0, true)
    {
        setUsingNativeTitleBar (true);
        setContentNonOwned (&editor, true);
        setTopLeftPosition (40, 30);
        setVisible (true);
    }

    ~HostWindow() override { clearContentComponent(); }
};

class Scenario
{
public:
    Scenario (const juce::String& xdotool, juce::File rendersFolder)
        : driver (xdotool), renders (std::move (rendersFolder))
    {
        // A picture of an earlier failed run would tell of a failure this run did not have.
        renders.getChildFile ("e2e-failure.png").deleteFile();
        // As a host asks for it: the processor then knows its active editor.
        editor.reset (dynamic_cast<VandrelEditor*> (processor.createEditorIfNeeded()));
        window = std::make_unique<HostWindow> (*editor);
    }

    ~Scenario()
    {
        window.reset();
        editor.reset();
    }

    /** Every step in turn; false at the first that fails (message thread). */
    bool run()
    {
        return step ("the window is on screen", driver.waitForWindow (*window))
            && seeTheTourOnce()
            && fillTwoCards()
            && switchOffAndOn()
            && dragCardToEmptySlot()
            && pickEveryMode()
            && step ("the window after the run: " + saveRender ("e2e-final.png"), true)
            && checkProcessor()
            && checkAudioPath()
            && e2e::checkGestures (processor, root(), driver, reporter)
            && e2e::checkPresetPath (processor, root(), driver, reporter, renders)
            && reopenWithoutTheTour();
    }

private:
    TopLevelComponent& root() { return editor->root; }
    kelo::CustomState& state() { return processor.getCustomState(); }
    Order chain() { return EffectChain::normaliseOrder (state().getValue (ParamIds::Proc)); }
    float enable (int id) { return processor.getParameterMap().getValue (getEnableParameterId (id)); }

    bool step (const juce::String& what, bool held)
    {
        std::cout << (held ? "ok      " : "FAILED  ") << what << std::endl;
        if (! held)
            std::cout << "        the window as it was: " << saveRender ("e2e-failure.png") << std::endl;
        return held;
    }

    juce::String saveRender (const juce::String& name)
    {
        const auto file = renders.getChildFile (name);
        file.deleteFile();
        juce::FileOutputStream out (file);
        juce::PNGImageFormat().writeImageToStream (editor->createComponentSnapshot (editor->getLocalBounds()), out);
        return file.getFullPathName();
    }

    /** Opens the menu of an empty card and clicks the icon of an effect shown
        without scrolling; the effect's id, or -1 (message thread). */
    int chooseEffect (int slot, int gridPosition)
    {
        auto& card = *root().cards[slot];
        auto& panel = card.effectMenu.getMenuPanel();
        if (! step ("card " + juce::String (slot) + "'s menu opens",
                    driver.click (card.effectMenu) && e2e::waitUntil ([&] { return panel.isVisible(); })))
            return -1;

        const auto name = panel.getMenu().getGridOrder()[gridPosition];
        int id = -1;
        for (int i = 0; i < NumProcessorIds; ++i)
            if (getDisplayName (i) == name)
                id = i;
        // Items are added in id order after "CLEAR".
        auto* icon = id >= 0 ? panel.getMenu().getItem (id + 1) : nullptr;
        if (! step ("\"" + name + "\" is an icon in view",
                    icon != nullptr && panel.getViewport().getScreenBounds().contains (icon->getScreenBounds())))
            return -1;

        if (! step ("clicking \"" + name + "\" puts it into card " + juce::String (slot),
                    driver.click (*icon)
                        && e2e::waitUntil ([&] { return chain()[(size_t) slot] == id && card.getEffectId() == id && ! panel.isVisible(); })))
            return -1;
        return id;
    }

    /** The data folder is a new user's: the first editor shows the tour, which
        the real mouse skips to its last page and ends there (message thread). */
    bool seeTheTourOnce()
    {
        auto& tour = root().helpOverlay;
        const auto clickEnd = [&] { return driver.clickAt (tour, tour.getEndArea().toFloat().getCentre()); };
        const auto marker = Vandrel2::getSettingsFolder().getChildFile (Vandrel2::helpTourFlagFile);
        return step ("a new user's first editor shows the help tour",
                     e2e::waitUntil ([&] { return tour.isVisible() && tour.getPage() == 0; }))
            && step ("the tour on screen is marked as seen",
                     e2e::waitUntil ([&] { return marker.loadFileAsString() == "1"; }))
            && step ("the tour's strip skips to its last page",
                     clickEnd() && e2e::waitUntil ([&] { return tour.getPage() == HelpOverlay::lastPage; }))
            && step ("the last page's button ends the tour", clickEnd() && e2e::waitUntil ([&] { return ! tour.isVisible(); }));
    }

    /** The host closes the window and opens it again: no tour this time (message thread). */
    bool reopenWithoutTheTour()
    {
        window.reset();
        editor.reset();
        editor.reset (dynamic_cast<VandrelEditor*> (processor.createEditorIfNeeded()));
        window = std::make_unique<HostWindow> (*editor);
        auto& tour = root().helpOverlay;
        return step ("the window is on screen again", driver.waitForWindow (*window))
            && step ("the second opening shows no tour",
                     e2e::waitUntil ([&] { return ! tour.isTimerRunning(); }) && ! tour.isVisible()
                         && ! (bool) state().getValue (ParamIds::Help));
    }

    bool fillTwoCards()
    {
        first = chooseEffect (0, 1);
        if (first < 0)
            return false;

        // In the second card's menu the first effect is dimmed: a click on it changes nothing.
        auto& card = *root().cards[1];
        auto& panel = card.effectMenu.getMenuPanel();
        auto* dimmed = panel.getMenu().getItem (first + 1);
        const auto before = chain();
        if (! step ("card 1's menu opens with the chained effect dimmed",
                    driver.click (card.effectMenu) && e2e::waitUntil ([&] { return panel.isVisible(); }) && dimmed->isDimmed()))
            return false;
        if (! step ("a click on the dimmed icon changes nothing",
                    driver.click (*dimmed) && chain() == before && panel.isVisible()))
            return false;
        if (! step ("a click on the card's header closes its menu",
                    driver.click (card.effectMenu) && e2e::waitUntil ([&] { return ! panel.isVisible(); })))
            return false;

        second = chooseEffect (1, 2);
        return second >= 0
            && step ("both chosen effects are switched on", enable (first) == 1.0f && enable (second) == 1.0f);
    }

    bool switchOffAndOn()
    {
        auto& card = *root().cards[1];
        const auto isOff = [&] { return enable (second) == 0.0f && ! card.switchButton.getToggleState(); };
        const auto isOn = [&] { return enable (second) == 1.0f && card.switchButton.getToggleState(); };

        return step ("the switch turns the effect off and veils its card",
                     driver.click (card.switchButton)
                         && e2e::waitUntil ([&] { return isOff() && card.switchOnButton.isVisible(); }))
            && step ("the switch turns it on again", driver.click (card.switchButton) && e2e::waitUntil (isOn))
            && step ("switched off once more", driver.click (card.switchButton)
                                                   && e2e::waitUntil ([&] { return isOff() && card.switchOnButton.isVisible(); }))
            && step ("a click on the veil turns it on and lifts the veil",
                     driver.click (card.switchOnButton)
                         && e2e::waitUntil ([&] { return isOn() && ! card.switchOnButton.isVisible(); }))
            && step ("the other card's effect stayed on", enable (first) == 1.0f);
    }

    bool dragCardToEmptySlot()
    {
        // From the top row to the bottom row: card 0 onto the empty card 5.
        auto& source = *root().cards[0];
        auto& target = *root().cards[5];
        expected = { -1, second, -1, -1, -1, first, -1 };

        const auto dragging = [&] { return root().isDragAndDropActive(); };
        return step ("card 0's move button drags the card onto card 5", driver.drag (source.dragButton, target, dragging))
            && step ("the drop moves the effect, \"Proc\" " + toString (expected),
                     e2e::waitUntil ([&] { return ! root().isDragAndDropActive() && chain() == expected; }))
            && step ("the cards show the new chain",
                     target.getEffectId() == first && source.getEffectId() == -1 && root().cards[1]->getEffectId() == second);
    }

    bool pickEveryMode()
    {
        auto& selector = root().modeSelector;
        // The title strip over the mode area takes the menu button's clicks too.
        const std::initializer_list<const juce::Component*> titleStrip { &root().modeTitleStrip };

        for (const auto mode : { 1, 2, 3, 4, 5, 0 })
        {
            auto* entry = selector.buttonForMode (mode);
            const auto shown = [&, mode]
            {
                const auto panels = root().modePanels();
                for (int m = 1; m <= (int) panels.size(); ++m)
                    if (panels[(size_t) m - 1]->isVisible() != (m == mode))
                        return false;
                const auto macroKnobShown = root().macroKnobLight.isVisible() || root().macroKnobDark.isVisible();
                return macroKnobShown == (mode == 0);
            };

            if (! step ("the mode menu opens", driver.click (root().modeMenuButton, titleStrip)
                                                   && e2e::waitUntil ([&] { return selector.isShowing(); })))
                return false;
            if (! step ("\"" + entry->name + "\" sets \"ROn\" to " + juce::String (mode) + " and shows its panel",
                        driver.click (*entry)
                            && e2e::waitUntil ([&] { return (int) state().getValue (ParamIds::ROn) == mode && ! selector.isVisible() && shown(); })))
                return false;
        }
        return true;
    }

    bool checkProcessor()
    {
        bool othersOn = true;
        for (int id = 0; id < NumProcessorIds; ++id)
            if (auto* parameter = processor.getParameterMap().getParameter (getEnableParameterId (id)))
                othersOn = othersOn && parameter->getValue() == 1.0f;

        return step ("the processor holds \"Proc\" " + toString (chain()), chain() == expected)
            && step ("every effect's switch is on", othersOn)
            && step ("\"ROn\" is Macro", (int) state().getValue (ParamIds::ROn) == 0);
    }

    bool checkAudioPath()
    {
        // The audio path takes the new order between blocks once the old chain has faded out.
        processor.setPlayConfigDetails (2, 2, 48000.0, 512);
        processor.prepareToPlay (48000.0, 512);
        juce::AudioBuffer<float> buffer (processor.getTotalNumInputChannels(), 512);
        juce::MidiBuffer midi;
        auto& effectChain = processor.getEffectChain();
        for (int block = 0; block < 400 && (effectChain.isSwapPending() || effectChain.getSlotOrder() != expected); ++block)
        {
            buffer.clear();
            processor.processBlock (buffer, midi);
        }
        const auto& played = effectChain.getSlotOrder();
        processor.releaseResources();

        return step ("the audio path plays " + toString (played), played == expected)
            && step ("with both effects switched on", effectChain.isEffectEnabledFlag (first) && effectChain.isEffectEnabledFlag (second));
    }

    const e2e::StepReport reporter { [this] (const juce::String& what, bool held) { return step (what, held); } };
    Vandrel processor;
    std::unique_ptr<VandrelEditor> editor;
    std::unique_ptr<HostWindow> window;
    e2e::PointerDriver driver;
    const juce::File renders;
    int first = -1, second = -1;
    Order expected {};
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI gui;
    e2e::answerXErrors();

    juce::StringArray arguments;
    for (int i = 1; i < argc; ++i)
        arguments.add (argv[i]);

    // Presets, settings and the cards' preset folders go to a folder of this run.
    const auto dataRoot = juce::File::createTempFile ("vandrel-e2e");
    dataRoot.createDirectory();
    kelo::platform::setCommonApplicationDataFolderOverride (dataRoot);

    const auto renders = juce::File::getCurrentWorkingDirectory().getChildFile (argument (arguments, "renders", "renders"));
    renders.createDirectory();
    e2e::writeFactoryFixture();

    bool passed = false;
    {
        Scenario scenario (argument (arguments, "xdotool", "xdotool"), renders);
        passed = scenario.run();
    }

    kelo::platform::setCommonApplicationDataFolderOverride ({});
    dataRoot.deleteRecursively();
    std::cout << (passed ? "every step held" : "a step failed") << std::endl;
    return passed ? 0 : 1;
}
