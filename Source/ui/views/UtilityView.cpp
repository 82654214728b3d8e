/*
 * A timer started at construction copies the effect's band levels into the display, which keeps no
 * link to the effect between polls.
 */
#include "UtilityView.h"
#include "DisplayLayout.h"
#include "Source/PluginProcessor.h"
#include "Source/main/VUtility.h"

UtilityView::UtilityView (Vandrel& p) : EffectView (p)
{
    addAndMakeVisible (display);
    startTimer (pollIntervalMs);
}

UtilityView::~UtilityView()
{
    // A tick uses the display, a member destroyed before the Timer base.
    stopTimer();
}

void UtilityView::resized()
{
    DisplayLayout::place (*this, display);
}

void UtilityView::timerCallback()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    // Cards show the view when its effect enters a slot; until then nothing is drawn.
    if (! isVisible())
        return;

    std::vector<float> levels;
    // The cast gives null both for a null effect and for one of another type.
    if (auto* utility = dynamic_cast<VUtility*> (processor.getEffect (utilityEffectId)))
    {
        levels.resize (VUtility::bandCount);
        for (int band = 0; band < VUtility::bandCount; ++band)
            levels[(size_t) band] = utility->getBandLevel (band);
    }
    display.setLevels (std::move (levels));
}
