/*
 * Turns an effect id into its pictures: the card background by way of the id's picture family, the
 * icons by way of its menu item, so that id 4 takes item 5.
 */
#include "EffectAssets.h"
#include "EffectArt.h"
#include "cards/EffectMenuIcons.h"
#include "Source/ProcessorId.h"

juce::Image getEffectImage (int id, bool dark)
{
    return EffectArt::getCardBackground (getPictureFamily (id), dark);
}

// Menu item 0 is "CLEAR"; an id outside the catalogue gets its picture.
static int menuItemOf (int id) { return juce::isPositiveAndBelow (id, (int) NumProcessorIds) ? id + 1 : 0; }

std::unique_ptr<juce::Drawable> getEffectIcon (int id, bool lit)
{
    using State = EffectMenuIcons::State;
    // Unlit here means the light theme's icon; getEffectIconData() gives the dark theme's.
    return EffectMenuIcons::createDrawable (menuItemOf (id), lit ? State::lit : State::unlitLight);
}

std::unique_ptr<juce::Drawable> getEffectIconData (int id)
{
    return EffectMenuIcons::createDrawable (menuItemOf (id), EffectMenuIcons::State::unlitDark);
}
