// Renders every effect view inside its card to PNG files a person can look at
// (build/test/renders): the 28 views in the dark theme, a few in the light
// one, a sheet of all 28 per theme and the editor with a full chain, and
// probes a few pixels of what it drew.
#include "ContactSheet.h"
#include "EffectViewFixture.h"

namespace effect_views_render_test
{

namespace
{
void savePng (const juce::Image& image, const juce::String& name)
{
    ASSERT_TRUE (contactsheet::saveRender (image, name)) << name;
}

/** The view as its card shows it: the card's header and the view below it. */
juce::Image cardShot (EffectCard& card)
{
    return card.createComponentSnapshot (card.getLocalBounds());
}
} // namespace

TEST_F (EffectViewFixture, RendersEveryViewInItsCardAndTheEditorWithAFullChain)
{
    auto& e = openReal();
    e.setSize (1586, 1020);

    for (const bool dark : { true, false })
    {
        const juce::String theme (dark ? "dark" : "light");
        state().setValue ("Dark", dark);
        uitest::deliverPostedCalls();

        juce::Image sheet;
        for (int first = 0; first < NumProcessorIds; first += 7)
        {
            juce::Array<juce::var> order;
            for (int id = first; id < first + 7; ++id)
                order.add (id);
            state().setValue ("Proc", order);
            uitest::deliverPostedCalls();

            for (int slot = 0; slot < 7; ++slot)
            {
                const int id = first + slot;
                auto& card = *root().cards[slot];
                ASSERT_EQ (card.getView(), &view (id));
                const auto shot = cardShot (card);
                if (! sheet.isValid())
                    sheet = juce::Image (juce::Image::ARGB, shot.getWidth() * 7, shot.getHeight() * 4, true);
                juce::Graphics (sheet).drawImageAt (shot, slot * shot.getWidth(), (first / 7) * shot.getHeight());

                const auto name = "view-" + juce::String (id).paddedLeft ('0', 2) + "-" + getShortCode (id) + "-" + theme + ".png";
                if (dark || id == Delay || id == Filter12 || id == Shifter || id == Pump || id == Reverser || id == Warp)
                    savePng (shot, name);

                // The first knob's cell shows something beyond the plain picture: a control is drawn.
                auto& v = view (id);
                const auto viewShot = v.createComponentSnapshot (v.getLocalBounds());
                const auto knob = v.getControl (0)->getBounds();
                int differing = 0;
                for (int y = knob.getY(); y < knob.getBottom(); y += 3)
                    for (int x = knob.getX(); x < knob.getRight(); x += 3)
                        differing += viewShot.getPixelAt (x, y) != v.getBackground().getPixelAt (x, y) ? 1 : 0;
                EXPECT_GT (differing, 20) << getDisplayName (id) << " " << theme;
            }
        }
        savePng (sheet, "views-all-" + theme + ".png");

        showChain ({ Delay, Filter12, Shifter, Compressor, Reverser, Utility, ModulatedFilterBank });
        savePng (e.createComponentSnapshot (e.getLocalBounds()), "editor-full-chain-" + theme + ".png");
    }
}

} // namespace effect_views_render_test
