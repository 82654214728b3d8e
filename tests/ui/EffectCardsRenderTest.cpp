// Renders of the effect cards for a person to look at (build/test/renders): a
// full chain, the effect menu open and the lock overlay, in both themes, with
// a few pixel probes of what they show.
#include "CardsFixture.h"
#include "Source/ui/cards/LockOverlay.h"

namespace effect_cards_render_test
{

namespace
{
void savePng (const juce::Image& image, const juce::String& name)
{
    const auto folder = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                            .getParentDirectory().getParentDirectory().getChildFile ("renders");
    folder.createDirectory();
    const auto file = folder.getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (image, out));
}
} // namespace

TEST_F (CardsFixture, RendersAFullChainTheOpenMenuAndTheLockOverlayInBothThemes)
{
    auto& e = openCoded();
    e.setSize (1586, 1020);
    state().setValue ("Proc", chain ({ 3, 7, 12, 21, 5, 26, 9 }));
    processor->getParameterMap().setValue (getEnableParameterId (12), 0.0f); // a veiled card
    uitest::deliverPostedCalls();

    for (const bool dark : { true, false })
    {
        const juce::String theme (dark ? "dark" : "light");
        state().setValue ("Dark", dark);
        savePng (e.createComponentSnapshot (e.getLocalBounds()), "cards-full-chain-" + theme + ".png");

        // The veiled card (slot 2) is darker or lighter than the open one beside it, towards the veil.
        auto& root = e.root;
        const auto veiled = root.cards[2]->createComponentSnapshot ({ 100, 300, 1, 1 }).getPixelAt (0, 0);
        EXPECT_TRUE (root.cards[2]->switchOnButton.isVisible());
        EXPECT_NEAR (veiled.getRed(), dark ? 0x2b : 0xdd, 30) << theme;

        auto& box = root.cards[4]->effectMenu;
        box.mouseDown (uitest::mouseEvent (box, juce::ModifierKeys::leftButtonModifier, { 100.0f, 10.0f }));
        uitest::deliverPostedCalls();
        savePng (e.createComponentSnapshot (e.getLocalBounds()), "cards-menu-open-" + theme + ".png");

        // "Delay" (grid position 5, in the chain) is drawn lit; "Autopan" (position 2) is not.
        auto& menu = box.getMenuPanel().getMenu();
        const auto icon = [&menu] (int item) { return menu.getItem (item)->createComponentSnapshot ({ 10, 30, 1, 1 }).getPixelAt (0, 0); };
        EXPECT_GT (icon (1 + 3).getSaturation(), 0.5f);
        EXPECT_LT (icon (1 + 0).getSaturation(), 0.2f);
        box.closeMenu();

        state().setValue ("RLock", true);
        savePng (e.createComponentSnapshot (e.getLocalBounds()), "cards-lock-overlay-" + theme + ".png");
        // A badge per card, two per knob (value and motion), one per other control.
        size_t badges = 7;
        for (auto* card : root.cards)
            if (auto* source = dynamic_cast<LockTargetSource*> (card->getView()))
                for (const auto& control : source->getLockControls())
                    badges += control.kind == LockControl::Kind::knob ? 2 : 1;
        EXPECT_GT (badges, 7u + 7u * 2u);
        EXPECT_EQ (root.lockOverlay.getItems().size(), badges);
        state().setValue ("RLock", false);

        // The preset popup of the delay card, with two files and the strip's "Save" hovered.
        auto& delay = *root.cards[0];
        EffectCard::chooseFileForTests = [] { return Vandrel2::getPresetsFolder().getChildFile ("subeffect/Delay/Long Echo"); };
        delay.chooseEffectPresetFile();
        EffectCard::chooseFileForTests = [] { return Vandrel2::getPresetsFolder().getChildFile ("subeffect/Delay/a slapback"); };
        delay.chooseEffectPresetFile();
        delay.presetButton.triggerClick();
        uitest::deliverPostedCalls();
        auto* popup = delay.getPresetPopup();
        ASSERT_TRUE (popup != nullptr && popup->isVisible());
        popup->mouseMove (uitest::mouseEvent (*popup, {}, { 250.0f, 310.0f }));
        savePng (e.createComponentSnapshot (e.getLocalBounds()), "cards-preset-popup-" + theme + ".png");
        EXPECT_EQ (popup->getList().rowLabel (1), "a slapback");
        delay.closePresetMenu();
    }
}

} // namespace effect_cards_render_test
