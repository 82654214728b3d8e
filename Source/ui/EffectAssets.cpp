#include "EffectAssets.h"
#include "EffectArt.h"
#include "Source/ProcessorId.h"

juce::Image getEffectImage (int id, bool dark)
{
    return EffectArt::getCardBackground (getPictureFamily (id), dark);
}

std::unique_ptr<juce::Drawable> getEffectIcon (int id, bool lit)
{
    return EffectArt::createCardIcon (getCardIconName (id), lit ? EffectArt::IconKind::lit : EffectArt::IconKind::unlitLight);
}

std::unique_ptr<juce::Drawable> getEffectIconData (int id)
{
    return EffectArt::createCardIcon (getCardIconName (id), EffectArt::IconKind::unlitDark);
}
