#pragma once

#include "kelo/ControlAttachments.h"
#include <JuceHeader.h>
#include <memory>
#include <vector>

/** The knob of a parameter with three, four or five choices: a ring of equal
    sectors, the current one lit, with the current choice's picture in the
    middle. Pointing at another sector previews its picture and outlines it; a
    click selects it; a vertical drag or the wheel steps through the choices and
    wraps round at both ends. */
class ChoiceSlider : public juce::Slider
{
public:
    /** Binds the choice parameter (its range starts at 0 with a step of 1); the icon
        lists hold one picture per choice and belong to the creator (message thread). */
    ChoiceSlider (juce::RangedAudioParameter& parameter, const juce::String& label,
                  const juce::OwnedArray<juce::Drawable>* lightIcons,
                  const juce::OwnedArray<juce::Drawable>* darkIcons);
    ~ChoiceSlider() override;

    /** While on, the name label shows the previewed choice's text, else the current
        value and unit; off puts the name back (message thread). */
    void showValue (bool on);

    /** The name label: the creator moves it into its panel and places it (message thread). */
    juce::Label nameLabel;
    /** The name label in the medium font at 22 (message thread). */
    bool largeLabel = false;

    /** The display name (any thread). */
    const juce::String& getLabel() const noexcept { return label; }
    /** The bound parameter (any thread). */
    juce::RangedAudioParameter& getParameter() const noexcept { return parameter; }
    /** How many choices the parameter has (any thread). */
    int getNumChoices() const noexcept { return numChoices; }
    /** The choice under the mouse, -1 for none (message thread). */
    int getHoveredChoice() const noexcept { return hoveredChoice; }
    /** The current choice (message thread). */
    int getCurrentChoice() const;
    /** The sector position where a choice is drawn (any thread). */
    int positionOfChoice (int choice) const noexcept;
    /** The hit areas, one per sector position (message thread). */
    const std::vector<juce::Rectangle<float>>& getHitAreas() const noexcept { return hitAreas; }
    /** The middle, where no sector is hit (message thread). */
    juce::Rectangle<float> getCentreArea() const noexcept { return centreArea; }

    // Mouse (message thread).
    void mouseMove (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    /** One wheel event in four steps the choice (message thread). */
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;

    /** Lit sector, picture, preview outline (message thread). */
    void paint (juce::Graphics&) override;
    /** Computes the hit areas and the centre (message thread). */
    void resized() override;

private:
    void setStopAtEnd (bool stop);
    juce::Path sectorPath (int position) const;

    const juce::String label;
    int wheelCount = 0;
    juce::RangedAudioParameter& parameter;
    const juce::NormalisableRange<float> range;
    const int numChoices;
    const juce::OwnedArray<juce::Drawable>* lightIcons;
    const juce::OwnedArray<juce::Drawable>* darkIcons;
    std::unique_ptr<kelo::SliderParameterAttachment> attachment;
    std::vector<juce::Rectangle<float>> hitAreas;
    juce::Rectangle<float> centreArea;
    int hoveredChoice = -1;
    bool dragged = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChoiceSlider)
};
