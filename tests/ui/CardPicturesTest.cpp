// The effect cards' pictures: one per picture family and theme, each with a
// well behind every knob of its view's grid and nothing where the grid has no
// knob; probed on the decoded images. Also a contact sheet of all of them under
// real knobs, in build/test/renders, for a person to look at.
#include "ContactSheet.h"
#include "EditorFixture.h"
#include "Source/ProcessorId.h"
#include "Source/ui/ChoiceSlider.h"
#include "Source/ui/EditorResources.h"
#include "Source/ui/EffectAssets.h"
#include "Source/ui/VSlider.h"
#include "Source/ui/VSliderStatic.h"
#include "Source/ui/VandrelLookAndFeel.h"
#include <cmath>
#include <set>

namespace card_pictures_test
{

namespace
{
enum class Seat { none, range, choice, fixed };

// The view's grid: knob cells 84 x 84, motion switch cells 18 x 18, label cells 114 x 22.
struct Cell
{
    int x, y, motionX, motionY, labelX, labelY;
};

// Where each family's slots stand: top left, top right, bottom left, bottom right
// and bottom centre, with the motion cells of the grid that uses them.
struct FamilyCase
{
    int family, effectId;
    std::vector<std::pair<Cell, Seat>> slots;
    std::vector<Cell> emptyCells;
};

constexpr Cell tl4 { 46, 88, 143, 185, 31, 54 }, tr4 { 198, 88, 168, 185, 185, 54 },
               bl4 { 46, 240, 142, 211, 31, 339 }, br4 { 198, 240, 169, 211, 185, 339 };
constexpr Cell tl3 { 46, 88, 140, 177, 31, 54 }, tr3 { 198, 88, 174, 177, 185, 54 }, bc3 { 124, 240, 157, 196, 109, 339 };
constexpr Cell tl2 { 46, 88, 143, 185, 31, 54 }, br2 { 198, 240, 169, 211, 185, 339 };

const std::vector<FamilyCase>& familyCases()
{
    using S = Seat;
    const auto four = [] (S a, S b, S c, S d) { return std::vector<std::pair<Cell, Seat>> { { tl4, a }, { tr4, b }, { bl4, c }, { br4, d } }; };
    const auto three = [] (S a) { return std::vector<std::pair<Cell, Seat>> { { tl3, a }, { tr3, S::range }, { bc3, S::range } }; };
    static const std::vector<FamilyCase> cases {
        { 1, 15, { { tl2, S::range }, { br2, S::range } }, { tr4, bl4 } },                  // Spread: a diagonal
        { 2, 1, three (S::range), { bl4, br4 } },                                          // Bitcrusher, Loop
        { 3, 3, four (S::range, S::range, S::range, S::range), { bc3 } },                  // Delay and its kin
        { 4, 0, three (S::choice), { bl4, br4 } },                                         // Autopan, Tremolo
        { 5, 5, four (S::choice, S::range, S::range, S::range), { bc3 } },                 // filters, noise, oscillator
        { 6, 4, four (S::choice, S::range, S::range, S::range), { bc3 } },                 // Distortion
        { 7, 10, { { bl4, S::range }, { br4, S::range } }, { tl4, tr4 } },                 // a display above two knobs
        { 8, 13, four (S::fixed, S::range, S::range, S::range), { bc3 } },                 // Pump
        { 9, 14, four (S::range, S::range, S::fixed, S::range), { bc3 } },                 // Reverb
        { 10, 18, four (S::range, S::range, S::range, S::range), { bc3 } },                // Retro Reverb
        { 11, 20, three (S::range), { bl4, br4 } },                                        // Warp
        { 12, 21, four (S::range, S::range, S::range, S::range), { bc3 } },                // Pitch+
        { 13, 22, four (S::choice, S::range, S::range, S::range), { bc3 } },               // Reverser
    };
    return cases;
}

constexpr double pi = 3.14159265358979323846;

/** The pixel whose centre lies nearest to (x, y). */
juce::Colour at (const juce::Image& image, double x, double y) { return image.getPixelAt ((int) std::lround (x - 0.5), (int) std::lround (y - 0.5)); }

/** A point at radius r and an angle clockwise from 12 o'clock (degrees) round a knob cell's centre. */
juce::Colour around (const juce::Image& image, const Cell& cell, double r, double degrees)
{
    const auto a = degrees * pi / 180.0;
    return at (image, cell.x + 42 + r * std::sin (a), cell.y + 42 - r * std::cos (a));
}

bool same (juce::Colour a, juce::Colour b)
{
    return std::abs (a.getRed() - b.getRed()) <= 3 && std::abs (a.getGreen() - b.getGreen()) <= 3
        && std::abs (a.getBlue() - b.getBlue()) <= 3 && std::abs (a.getAlpha() - b.getAlpha()) <= 3;
}
} // namespace

TEST (CardPictures, EveryFamilysWellsSitAtItsViewGridCells)
{
    for (const bool dark : { false, true })
        for (const auto& f : familyCases())
        {
            const auto image = getEffectImage (f.effectId, dark);
            const auto where = juce::String (dark ? "dark" : "light") + " family " + juce::String (f.family);
            ASSERT_EQ (image.getWidth(), 330) << where;
            ASSERT_EQ (image.getHeight(), 372) << where;

            for (const auto& [cell, seat] : f.slots)
            {
                const auto at_ = where + " cell " + juce::String (cell.x) + "," + juce::String (cell.y);
                // The well's ground, taken at its centre, reaches out to 45.5 in every direction and stops before 54.
                const auto ground = around (image, cell, 0, 0);
                EXPECT_EQ (ground.getAlpha(), 255) << at_;
                for (const double degrees : { 0.0, 90.0, 180.0, 270.0 })
                {
                    EXPECT_TRUE (same (around (image, cell, 45.5, degrees), ground)) << at_ << " at " << degrees;
                    EXPECT_LT (around (image, cell, 54, degrees).getAlpha(), 128) << at_ << " at " << degrees;
                }

                // A track runs under every knob's value arc; a choice knob's band reaches further
                // out, and a knob that holds one value has a scale round its track.
                EXPECT_FALSE (same (around (image, cell, 35, 52), ground)) << at_;
                EXPECT_EQ (! same (around (image, cell, 43, 52), ground), seat == Seat::choice) << at_;
                EXPECT_EQ (! same (around (image, cell, 43, 45), ground), seat != Seat::range) << at_;

                // Only the knobs with a motion switch get a seat for it.
                const auto motion = at (image, cell.motionX + 9, cell.motionY + 9);
                EXPECT_EQ (same (motion, ground), seat == Seat::range) << at_;
                if (seat != Seat::range)
                {
                    EXPECT_EQ (motion.getAlpha(), 0) << at_;
                }
            }

            for (const auto& cell : f.emptyCells)
                EXPECT_TRUE (same (around (image, cell, 35, 52), around (image, cell, 0, 0))) << where << " empty cell " << cell.x << "," << cell.y;
        }
}

TEST (CardPictures, EachFamilyAndThemeHasAPictureOfItsOwn)
{
    const auto pixelHash = [] (const juce::Image& image)
    {
        juce::uint64 hash = 14695981039346656037ull; // FNV-1a over every pixel
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                hash = (hash ^ image.getPixelAt (x, y).getARGB()) * 1099511628211ull;
        return hash;
    };

    std::set<juce::uint64> hashes;
    for (const bool dark : { false, true })
        for (int family = 0; family <= 13; ++family)
        {
            const auto picture = EditorResources::getCardPicture (family, dark);
            ASSERT_TRUE (picture.isValid()) << family;
            EXPECT_TRUE (hashes.insert (pixelHash (picture)).second) << "family " << family << (dark ? " dark" : " light");
        }

    // The catalogue's ids reach the pictures of their families, anything else the empty card's.
    EXPECT_EQ (getEffectImage (26, true), EditorResources::getCardPicture (7, true));
    EXPECT_EQ (getEffectImage (-1, false), EditorResources::getCardPicture (0, false));
    EXPECT_FALSE (EditorResources::getCardPicture (14, false).isValid());
}

//==============================================================================
namespace
{
/** A card as the editor shows it: its piece of the editor's background, the
    picture at the view's place, the effect's name and real knobs at the cells. */
juce::Image renderCard (Vandrel& processor, VandrelLookAndFeel& lf, const FamilyCase& f, bool dark)
{
    constexpr int cardX = 408, cardY = 94;
    juce::Image card (juce::Image::ARGB, 386, 382, true);
    juce::Graphics g (card);
    g.drawImage (EditorResources::getBackground (dark), 0, 0, 386, 382, cardX, cardY, 386, 382);
    g.drawImageAt (getEffectImage (f.effectId, dark), 28, 4);
    if (f.effectId >= 0)
        lf.drawEffectSlotLabel (g, { 61, 9, 258, 30 }, getDisplayName (f.effectId), false);
    else
        lf.drawEffectSlotLabel (g, { 61, 9, 258, 30 }, {}, false);

    juce::Component view;
    view.setLookAndFeel (&lf);
    view.setBounds (0, 0, 330, 370);
    std::vector<std::unique_ptr<juce::Component>> owned;
    std::vector<std::unique_ptr<juce::AudioParameterInt>> choices;
    int k = 0;
    for (const auto& [cell, seat] : f.slots)
    {
        const juce::Rectangle<int> knob (cell.x, cell.y, 84, 84), label (cell.labelX, cell.labelY, 114, 22);
        if (seat == Seat::choice)
        {
            const int n = f.family == 6 ? 5 : f.family == 13 ? 3 : 4;
            choices.push_back (std::make_unique<juce::AudioParameterInt> (juce::ParameterID { f.family == 13 ? "VerPitch" : "Choice", 1 }, "Type", 0, n - 1, 1));
            auto slider = std::make_unique<ChoiceSlider> (*choices.back(), "Type", nullptr, nullptr);
            view.addAndMakeVisible (*slider);
            view.addAndMakeVisible (slider->nameLabel);
            slider->setBounds (knob.expanded (3));
            slider->nameLabel.setBounds (label);
            owned.push_back (std::move (slider));
        }
        else if (seat == Seat::fixed)
        {
            auto slider = std::make_unique<VSliderStatic> (processor.getParameterMap(), processor.getCustomState(), "Fixed", "Length");
            slider->addToParent (view);
            slider->setBounds (knob);
            slider->setLabelBounds (label);
            owned.push_back (std::move (slider));
        }
        else
        {
            auto slider = std::make_unique<VSlider> (processor, "K" + juce::String (k), "Knob " + juce::String (k + 1));
            slider->addToParent (view);
            slider->setBounds (knob);
            slider->setLabelBounds (label);
            slider->setMotionButtonBounds ({ cell.motionX, cell.motionY, 18, 18 });
            owned.push_back (std::move (slider));
        }
        ++k;
    }
    g.drawImageAt (view.createComponentSnapshot (view.getLocalBounds(), false), 28, 4);
    owned.clear();
    view.setLookAndFeel (nullptr);
    return card;
}
} // namespace

TEST_F (EditorFixture, CardPicturesContactSheet)
{
    // One effect with four knobs, their ranges apart so the arcs show.
    processor = std::make_unique<Vandrel> ([] (int id) -> std::unique_ptr<VProcessor>
    {
        if (id == 0)
            return std::make_unique<StubEffect> (juce::StringArray { "K0", "K1", "K2", "K3" }, juce::StringArray { "Fixed" });
        return bareEffect (id);
    });
    auto& map = processor->getParameterMap();
    for (int k = 0; k < 4; ++k)
    {
        map.setValue ("K" + juce::String (k) + "S", 10.0f + 15.0f * (float) k);
        map.setValue ("K" + juce::String (k) + "E", 90.0f - 10.0f * (float) k);
    }

    VandrelLookAndFeel lf;
    for (const bool dark : { false, true })
    {
        lf.palette = dark ? VandrelLookAndFeel::makeDarkPalette() : VandrelLookAndFeel::makeLightPalette();
        auto cases = familyCases();
        cases.insert (cases.begin(), FamilyCase { 0, -1, {}, {} });

        // Pages of six cards, three by two, at their size in the editor.
        for (size_t first = 0; first < cases.size(); first += 6)
        {
            juce::Image sheet (juce::Image::ARGB, 3 * 386, 2 * 382, true);
            juce::Graphics g (sheet);
            for (size_t i = first; i < std::min (cases.size(), first + 6); ++i)
                g.drawImageAt (renderCard (*processor, lf, cases[i], dark), (int) ((i - first) % 3) * 386, (int) ((i - first) / 3) * 382);

            if (first == 0)
            {
                // The Spread card's first well stands out from the panel around it.
                const auto panel = sheet.getPixelAt (386 + 28 + 165, 4 + 300), well = sheet.getPixelAt (386 + 28 + 88 + 46, 4 + 130);
                EXPECT_NE (well, panel) << (dark ? "dark" : "light");
            }
            const auto name = "card-pictures-" + juce::String (dark ? "dark-" : "light-") + juce::String (first / 6 + 1) + ".png";
            EXPECT_TRUE (contactsheet::saveRender (sheet, name));
        }
    }
}

} // namespace card_pictures_test
