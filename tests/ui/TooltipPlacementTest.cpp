// The editor's bubbles in the real editor: each one clear of its own control
// and of every control, label and painted heading the user reads beside it,
// none during a drag, and the random lock's text in one bubble only.
#include "ContactSheet.h"
#include "DrawnLayout.h"
#include "EditorFixture.h"
#include "Source/EffectCatalogue.h"
#include "Source/ui/header/MenuBarTooltip.h"
#include "PresetManager/browser/PresetWindowMenu.h"

namespace tooltip_placement_test
{

TEST_F (EditorFixture, EachBubbleLeavesItsControlAndWhatIsBesideItUncovered)
{
    auto& e = open (true);
    auto& r = root();
    state().setValue ("Proc", chain ({ 4, 14, 2, 9, 26, 21, 0 }));
    uitest::deliverPostedCalls();
    r.settingsMenu.setVisible (true);

    juce::Component* under = nullptr;
    bool dragging = false;
    r.tooltip.setComponentUnderMouseSource ([&under] { return under; });
    r.tooltip.setDraggingSource ([&dragging] { return dragging; });

    // What must stay uncovered: every control, label and heading around the
    // target; or, inside the crowded settings panel, where any place covers
    // something, the row's own text and its neighbours' switches.
    auto& m = r.settingsMenu;
    struct Case { juce::Component* target; std::vector<juce::Component*> neighbours; };
    const Case cases[] {
        // Below the button lies the open panel's heading.
        { &r.settingsButton, {} },
        // Below a card's preset icon lies its view's first knob name, in the top row and the bottom one.
        { &r.cards[0]->presetButton, {} },
        { &r.cards[4]->presetButton, {} },
        { &r.cards[1]->dragButton, {} },
        // A settings row's switch: the next row's switch is 24 below.
        { &m.darkSwitch, { m.rowTexts[6], &m.tooltipsSwitch, &m.helpSwitch } },
        { &m.midiLearnSwitch, { m.rowTexts[4], &m.midiCCSwitch, &m.tooltipsSwitch } },
        // The footer's dynamic switches sit on the bars' ends.
        { &r.mixMacroButton, {} },
        { &r.outMacroButton, {} },
    };
    for (const auto& c : cases)
    {
        auto* client = dynamic_cast<PluginTooltipClient*> (c.target);
        ASSERT_NE (client, nullptr);
        SCOPED_TRACE (client->getTooltip());
        under = c.target;
        r.tooltip.timerCallback();
        ASSERT_TRUE (r.tooltip.isVisible());
        EXPECT_EQ (r.tooltip.getText(), client->getTooltip());

        const auto bubble = r.tooltip.getBounds();
        EXPECT_TRUE (r.getLocalBounds().reduced (15).contains (bubble)) << bubble.toString();
        EXPECT_FALSE (bubble.intersects (r.getLocalArea (c.target, c.target->getLocalBounds()))) << "its own control";
        std::vector<juce::Rectangle<int>> uncovered;
        if (c.neighbours.empty())
            uncovered = PluginTooltip::findObstacles (r, c.target);
        for (auto* n : c.neighbours)
            uncovered.push_back (r.getLocalArea (n, n->getLocalBounds()));
        for (const auto& area : uncovered)
            EXPECT_FALSE (bubble.intersects (area)) << bubble.toString() << " covers " << area.toString();
        // For a person to look at: each bubble in the editor at its default size.
        contactsheet::saveRender (e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f),
                                  "tooltip-" + juce::String (&c - cases) + "-"
                                      + client->getTooltip().retainCharacters ("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz") + ".png");

        // The mouse starts dragging the control: the bubble goes, and none comes while it drags.
        dragging = true;
        r.tooltip.timerCallback();
        EXPECT_FALSE (r.tooltip.isVisible());
        r.tooltip.timerCallback();
        EXPECT_FALSE (r.tooltip.isVisible());
        dragging = false;
        under = nullptr;
        r.tooltip.timerCallback();
    }

    // The settings heading and the footer bar, by name.
    under = &r.settingsButton;
    r.tooltip.timerCallback();
    const auto heading = r.getLocalArea (&r.settingsMenu, r.settingsMenu.getPaintedTextAreas()[0]);
    EXPECT_FALSE (r.tooltip.getBounds().intersects (heading));
    under = &r.mixMacroButton;
    r.tooltip.timerCallback();
    EXPECT_FALSE (r.tooltip.getBounds().intersects (r.mixSlider.getBounds()));

    r.tooltip.setComponentUnderMouseSource ({});
    r.tooltip.setDraggingSource ({});
}

namespace
{
/** Every showing client of the editor with a text that draws a bubble. */
std::vector<juce::Component*> bubbleClients (juce::Component& top, juce::Component& c)
{
    std::vector<juce::Component*> found;
    for (auto* child : c.getChildren())
    {
        if (! drawnlayout::isShownIn (top, *child))
            continue;
        if (auto* client = dynamic_cast<PluginTooltipClient*> (child))
            if (const auto text = client->getTooltip(); text.isNotEmpty() && text != PluginTooltip::silentText)
                found.push_back (child);
        const auto below = bubbleClients (top, *child);
        found.insert (found.end(), below.begin(), below.end());
    }
    return found;
}

/** What a bubble must leave uncovered, found apart from the bubble's own
    search: every text and icon as drawn, every showing knob and button, and
    the open menus; what an open menu hides is not seen, so not counted. */
std::vector<std::pair<juce::Rectangle<int>, juce::String>> seenThings (TopLevelComponent& r, const std::vector<juce::Component*>& openMenus)
{
    const auto skip = [&r] (const juce::Component& c)
    {
        return &c == &r.tooltip || dynamic_cast<const MenuBarTooltip*> (&c) != nullptr || &c == &r.helpOverlay;
    };
    const auto found = drawnlayout::look (r, r, skip);
    std::vector<std::pair<juce::Rectangle<int>, juce::String>> things;
    const auto add = [&] (juce::Rectangle<int> area, const juce::Component* drawer, const juce::String& what)
    {
        for (auto* menu : openMenus)
            if (drawer != nullptr && ! menu->isParentOf (drawer) && menu != drawer
                && r.getLocalArea (menu, menu->getLocalBounds()).contains (area))
                return;
        things.push_back ({ area, what });
    };
    for (const auto& t : found.texts)
        add (t.bounds.reduced (0.75f).getSmallestIntegerContainer(), t.drawer, "text " + t.description);
    for (const auto& i : found.icons)
        add (i.bounds.reduced (0.75f).getSmallestIntegerContainer(), i.drawer, "icon " + i.description);
    std::function<void (juce::Component&)> controls = [&] (juce::Component& c)
    {
        for (auto* child : c.getChildren())
        {
            if (! drawnlayout::isShownIn (r, *child) || skip (*child))
                continue;
            const auto seen = drawnlayout::clipIn (r, *child);
            if ((dynamic_cast<juce::Slider*> (child) != nullptr || dynamic_cast<BubbleObstacle*> (child) != nullptr) && ! seen.isEmpty())
                add (seen, child, "knob " + drawnlayout::describe (*child));
            controls (*child);
        }
    };
    controls (r);
    for (auto* menu : openMenus)
        things.push_back ({ r.getLocalArea (menu, menu->getLocalBounds()), "open menu " + drawnlayout::describe (*menu) });
    return things;
}
} // namespace

/** Every bubble of the editor, each chain of views in turn, and beside an
    open effect menu: none covers its control, nor any text, icon, knob or
    open menu a user sees around it. */
TEST_F (EditorFixture, NoBubbleCoversWhatItDescribesOrAnythingBesideIt)
{
    auto& e = open (true);
    auto& r = root();
    juce::Component* under = nullptr;
    r.tooltip.setComponentUnderMouseSource ([&under] { return under; });
    r.tooltip.setDraggingSource ([] { return false; });

    const std::array<juce::var, 4> chains { chain ({ 0, 1, 2, 3, 4, 5, 6 }), chain ({ 7, 8, 9, 10, 11, 12, 13 }),
                                            chain ({ 14, 15, 16, 17, 18, 19, 20 }), chain ({ 21, 22, 23, 24, 25, 26, 27 }) };
    for (size_t c = 0; c < chains.size() * 2; ++c)
    {
        state().setValue ("Proc", chains[c % chains.size()]);
        uitest::deliverPostedCalls();
        // The second round with card 1's effect menu open over its view.
        const auto menuOpen = c >= chains.size();
        auto& panel = r.cards[1]->effectMenu.getMenuPanel();
        panel.setVisible (menuOpen);
        std::vector<juce::Component*> openMenus;
        if (menuOpen)
            openMenus.push_back (&panel);
        SCOPED_TRACE ("chain " + juce::String ((int) c % 4) + (menuOpen ? ", card 1's menu open" : ""));

        const auto things = seenThings (r, openMenus);
        int checked = 0;
        for (auto* target : bubbleClients (r, r))
        {
            // Under the open menu a control is not reached by the mouse.
            if (menuOpen && ! panel.isParentOf (target) && r.getLocalArea (&panel, panel.getLocalBounds()).intersects (r.getLocalArea (target, target->getLocalBounds())))
                continue;
            under = target;
            r.tooltip.timerCallback();
            if (! r.tooltip.isVisible())
                continue;
            ++checked;
            const auto bubble = r.tooltip.getBounds();
            const auto own = r.getLocalArea (target, target->getLocalBounds());
            SCOPED_TRACE (drawnlayout::describe (*target) + " \"" + r.tooltip.getText() + "\" at " + own.toString() + ", bubble " + bubble.toString());
            EXPECT_FALSE (bubble.intersects (own)) << "its own control";
            for (const auto& [area, what] : things)
            {
                if (! own.contains (area) && ! area.contains (own))
                {
                    EXPECT_FALSE (bubble.intersects (area)) << "covers " << what << " at " << area.toString();
                }
            }
            under = nullptr;
            r.tooltip.timerCallback();
        }
        EXPECT_GT (checked, 40); // the header's, the footer's, every card's and view's
        panel.setVisible (false);
    }
    juce::ignoreUnused (e);
    r.tooltip.setComponentUnderMouseSource ({});
    r.tooltip.setDraggingSource ({});
}

/** What the issue saw in a real window: the bubble shows first, then a click
    on its control opens a menu under it, or it sits beside a crowded knob. */
TEST_F (EditorFixture, ABubbleStepsAsideForWhatOpensUnderIt)
{
    open (true);
    auto& r = root();
    state().setValue ("Proc", chain ({ Reverser, 14, 2, -1, -1, -1, -1 }));
    uitest::deliverPostedCalls();
    juce::Component* under = nullptr;
    r.tooltip.setComponentUnderMouseSource ([&under] { return under; });
    r.tooltip.setDraggingSource ([] { return false; });
    const auto poll = [&r] { r.tooltip.timerCallback(); return r.tooltip.getBounds(); };

    // "Settings", then the menu opens below: the bubble leaves its heading and the panel.
    under = &r.settingsButton;
    poll();
    r.settingsMenu.setVisible (true);
    auto bubble = poll();
    EXPECT_FALSE (bubble.intersects (r.getLocalArea (&r.settingsMenu, r.settingsMenu.getPaintedTextAreas()[0]))) << bubble.toString();
    EXPECT_FALSE (bubble.intersects (r.settingsMenu.getBounds())) << bubble.toString();
    r.settingsMenu.setVisible (false);

    // "Switch/Clear Module", then the menu opens below the header.
    auto& box = r.cards[1]->effectMenu;
    under = &box;
    poll();
    auto& panel = box.getMenuPanel();
    panel.setVisible (true);
    bubble = poll();
    EXPECT_FALSE (bubble.intersects (r.getLocalArea (&panel, panel.getLocalBounds()))) << bubble.toString();
    panel.setVisible (false);

    // "Sync: ON" beside the Memory knob's name: clear of the knob and its name.
    auto* sync = r.view (Reverser).getSyncButton (1);
    ASSERT_NE (sync, nullptr);
    under = sync;
    bubble = poll();
    ASSERT_TRUE (r.tooltip.isVisible());
    auto* memory = r.view (Reverser).getControl (1);
    ASSERT_NE (memory, nullptr);
    EXPECT_FALSE (bubble.intersects (r.getLocalArea (memory, memory->getLocalBounds())))
        << bubble.toString() << " over " << r.getLocalArea (memory, memory->getLocalBounds()).toString()
        << ", the switch at " << r.getLocalArea (sync, sync->getLocalBounds()).toString();
    for (const auto& [area, what] : seenThings (r, {}))
    {
        if (what.contains ("Memory"))
        {
            EXPECT_FALSE (bubble.intersects (area)) << what;
        }
    }

    r.tooltip.setComponentUnderMouseSource ({});
    r.tooltip.setDraggingSource ({});
}

/** What the issue saw in a real window: clicking one settings row after
    another, each row's bubble must stand beside that row, not stay at the row
    of "Fx on at 0%"; a click on a row's text leaves no bubble behind. */
TEST_F (EditorFixture, ASettingsBubbleFollowsTheRowClicked)
{
    open();
    auto& r = root();
    auto& m = r.settingsMenu;
    r.settingsMenu.setVisible (true);
    juce::Component* under = nullptr;
    r.tooltip.setComponentUnderMouseSource ([&under] { return under; });
    r.tooltip.setDraggingSource ([] { return false; });

    // Every row with a bubble, top to bottom, as the issue clicked them.
    const std::pair<juce::Button*, int> rows[] = {
        { &m.smoothingSwitch, 0 }, { &m.alwaysOnButton, 1 }, { &m.safetySwitch, 2 }, { &m.midiCCSwitch, 3 },
        { &m.midiLearnSwitch, 4 }, { &m.tooltipsSwitch, 5 }, { &m.helpSwitch, 7 },
    };
    const std::initializer_list<juce::Component*> switches {
        &m.smoothingSwitch, &m.alwaysOnButton, &m.safetySwitch, &m.midiCCSwitch, &m.midiLearnSwitch, &m.tooltipsSwitch,
        &m.darkSwitch, &m.helpSwitch, &m.makeDefaultSwitch, &m.linkButtons[0], &m.linkButtons[1], &m.linkButtons[2],
    };
    for (const auto& [control, row] : rows)
    {
        SCOPED_TRACE (SettingsWidget::rowNames()[row]);
        under = control;
        r.tooltip.timerCallback();
        // The help switch would start the tour; the others take their click.
        if (control != &m.helpSwitch)
            uitest::click (*control);
        r.tooltip.timerCallback();
        ASSERT_TRUE (r.tooltip.isVisible());

        const auto bubble = r.tooltip.getBounds();
        const auto rowText = r.getLocalArea (&m, m.rowTexts[row]->getBounds());
        EXPECT_TRUE (r.getLocalBounds().reduced (15).contains (bubble)) << bubble.toString();
        EXPECT_FALSE (bubble.intersects (r.getLocalArea (control, control->getLocalBounds()))) << "its own switch";
        EXPECT_GE (bubble.getCentreY(), rowText.getY()) << bubble.toString() << " beside " << rowText.toString();
        EXPECT_LE (bubble.getCentreY(), rowText.getBottom()) << bubble.toString() << " beside " << rowText.toString();
        EXPECT_LE (bubble.getX() - r.getLocalArea (control, control->getLocalBounds()).getRight(), 12) << "beside the switch";
        for (auto* text : m.rowTexts)
            EXPECT_FALSE (bubble.intersects (r.getLocalArea (&m, text->getBounds()))) << "covers " << text->getText();
        for (juce::Component* other : switches)
        {
            if (other != control)
            {
                EXPECT_FALSE (bubble.intersects (r.getLocalArea (other, other->getLocalBounds()))) << "covers another row's switch";
            }
        }
        contactsheet::saveRender (r.createComponentSnapshot ({ 0, 40, 500, 430 }, true, 1.0f),
                                  "tooltip-settings-row-" + juce::String (row) + ".png");

        // A click on the row's text moves the mouse off the switch: its bubble goes.
        under = m.rowTexts[row];
        if (control != &m.helpSwitch)
            uitest::press (*m.rowTexts[row]);
        r.tooltip.timerCallback();
        EXPECT_FALSE (r.tooltip.isVisible());
    }
    r.tooltip.setComponentUnderMouseSource ({});
    r.tooltip.setDraggingSource ({});
}

/** Pack names cut to fit a tile or a pack row show whole in the editor's
    bubble, clear of their tile or row and of everything around them in the
    browser; a name shown whole gets none. */
TEST_F (EditorFixture, CutPackNamesShowWholeInABubbleBesideTheirTileOrRow)
{
    // Cut in a tile and in the pack chooser; cut in a row of the preset list too; whole everywhere.
    const juce::String tileCut = "Ambient Textures Vol 2", rowCut = "Ambient Textures Volume Two Extended Deluxe Edition", whole = "Core";
    for (const auto& name : { tileCut, rowCut, whole })
        for (int i = 0; i < 30; ++i)
        {
            const auto f = Vandrel2::getPresetsFolder().getChildFile (name).getChildFile ("P" + juce::String (i).paddedLeft ('0', 2) + ".kelo");
            f.getParentDirectory().createDirectory();
            f.replaceWithText ("<Vandrel2 version=\"2.2\"/>");
        }
    open();
    auto& r = root();
    auto& e = *editor;
    juce::Component* under = nullptr;
    r.tooltip.setComponentUnderMouseSource ([&under] { return under; });
    r.tooltip.setDraggingSource ([] { return false; });
    r.presetBar.openBrowser();
    uitest::deliverPostedCalls();
    e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f); // the first paint lists the presets
    uitest::deliverPostedCalls();
    auto* window = dynamic_cast<PresetManager::PresetWindowMenu*> (&r.presetBrowser);
    ASSERT_NE (window, nullptr);
    auto& menu = window->presetMenu;

    int shown = 0;
    const auto hover = [&] (juce::Component& target, const juce::String& name, bool cut, const juce::String& where)
    {
        SCOPED_TRACE (where + " " + name);
        under = &target;
        r.tooltip.timerCallback();
        ASSERT_EQ (r.tooltip.isVisible(), cut);
        EXPECT_EQ (r.tooltip.getText(), cut ? name : juce::String());
        if (cut)
        {
            const auto bubble = r.tooltip.getBounds();
            EXPECT_TRUE (r.getLocalBounds().reduced (15).contains (bubble)) << bubble.toString();
            EXPECT_FALSE (bubble.intersects (r.getLocalArea (&target, target.getLocalBounds()))) << "its own " << where;
            for (const auto& area : PluginTooltip::findObstacles (r, &target))
                EXPECT_FALSE (bubble.intersects (area)) << bubble.toString() << " covers " << area.toString();
            contactsheet::saveRender (e.createComponentSnapshot (e.getLocalBounds(), true, 1.0f),
                                      "tooltip-pack-name-" + juce::String (shown++) + "-" + where.retainCharacters ("abcdefghijklmnopqrstuvwxyz") + ".png");
        }
        under = nullptr;
        r.tooltip.timerCallback();
    };

    struct Name { juce::String name; bool cutInTile, cutInRow; };
    for (const auto& n : { Name { tileCut, true, false }, Name { rowCut, true, true }, Name { whole, false, false } })
    {
        const auto pack = Vandrel2::getPresetsFolder().getChildFile (n.name);
        const auto tileRow = menu.packModel.folders.indexOf (pack);
        menu.packList.scrollToEnsureRowIsOnscreen (tileRow);
        auto* tile = menu.packList.getCellComponent (1, tileRow);
        ASSERT_NE (tile, nullptr);
        hover (*tile, n.name, n.cutInTile, "tile");

        // Its row in the preset list at the list's top, then scrolled under the banner.
        const auto row = menu.presetModel.rows.indexOf (pack);
        ASSERT_GE (row, 0);
        menu.presetList.getViewport()->setViewPosition (0, row * PresetManager::PresetMenu::presetRowHeight);
        auto* item = menu.presetList.getCellComponent (1, row);
        ASSERT_NE (item, nullptr);
        hover (*item, n.name, n.cutInRow, "row");
        menu.presetList.getViewport()->setViewPosition (0, (row + 3) * PresetManager::PresetMenu::presetRowHeight);
        ASSERT_EQ (menu.packHeader.getShownPack(), pack);
        ASSERT_EQ (r.getComponentAt (r.getLocalArea (&menu.packHeader.banner, menu.packHeader.banner.getLocalBounds()).getCentre()),
                   &menu.packHeader.banner);
        hover (menu.packHeader.banner, n.name, n.cutInRow, "banner");
    }

    // The save dialog's pack chooser.
    window->showSavePrompt();
    window->namePrompt.textBox.setText ("Lead", false);
    window->confirmPresetName();
    auto& chooser = window->packChooser;
    for (int row = 0; row < chooser.packTable.getNumRows(); ++row)
        for (int column = 1; column <= PresetManager::FileTableDir2::columns; ++column)
            if (auto* tile = dynamic_cast<PresetManager::FileItemPackPreview*> (chooser.packTable.getCellComponent (column, row)))
                if (const auto name = tile->getFile().getFileName(); name.isNotEmpty())
                    hover (*tile, name, name != whole, "chooser tile");
    EXPECT_EQ (shown, 6); // two tiles, a row, the banner, two chooser tiles

    r.tooltip.setComponentUnderMouseSource ({});
    r.tooltip.setDraggingSource ({});
}

TEST_F (EditorFixture, TheRandomLockSaysSoInOneBubble)
{
    open();
    auto& r = root();
    juce::Component* lock = &r.menuBar.randomLockToggle.getToggleButton();
    r.tooltip.setComponentUnderMouseSource ([lock] { return lock; });
    r.tooltip.setDraggingSource ([] { return false; });
    r.menuBar.hoverText.setComponentUnderMouseSource ([lock] { return lock; });

    r.tooltip.timerCallback();
    r.menuBar.hoverText.timerCallback();
    EXPECT_TRUE (r.menuBar.hoverText.isVisible());
    EXPECT_EQ (r.menuBar.hoverText.getText(), "Random Lock");
    EXPECT_FALSE (r.tooltip.isVisible());

    r.tooltip.setComponentUnderMouseSource ({});
    r.tooltip.setDraggingSource ({});
    r.menuBar.hoverText.setComponentUnderMouseSource ({});
}

} // namespace tooltip_placement_test
