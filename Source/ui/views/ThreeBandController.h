#pragma once

#include "HandleController.h"
#include "Source/ui/PluginTooltip.h"
#include <array>

/** The band display of the multiband compressor and the EQ: three level bars
    whose heights are the band gains and whose borders are the two crossovers.
    Dragging a bar's top changes its gain, dragging a border its crossover; the
    header names the bands and shows the value of the handle in use.

    Threads: message thread only (see HandleController). */
class ThreeBandController : public HandleController,
                            public PaintedTextSource
{
public:
    /** The header row of the three read-outs, which no bubble may cover (message thread). */
    std::vector<juce::Rectangle<int>> getPaintedTextAreas() const override { return { { 0, 0, getWidth(), juce::jmin (getHeight(), 26) } }; }

    /** The handles, in the order of the constructor's parameters. */
    enum ParameterType
    {
        lowGain,
        lowMidCrossover,
        midGain,
        midHighCrossover,
        highGain,
        noHandle
    };

    /** Ties the five handles to their parameters (message thread). */
    ThreeBandController (juce::RangedAudioParameter& lowGainParameter, juce::RangedAudioParameter& lowMidCrossoverParameter,
                         juce::RangedAudioParameter& midGainParameter, juce::RangedAudioParameter& midHighCrossoverParameter,
                         juce::RangedAudioParameter& highGainParameter);
    /** Goes with its view; a drag still open ends its gesture (message thread). */
    ~ThreeBandController() override;

    /** Header, grid, bars and handles; stores the handles' bounds (message thread). */
    void paint (juce::Graphics&) override;

    /** Where everything goes for one size and set of values. */
    struct Layout
    {
        int plotWidth = 0, plotHeight = 0, baseline = 0;
        std::array<juce::Rectangle<int>, 3> bars;          // low, mid, high
        std::array<juce::Rectangle<int>, noHandle> handles; // by ParameterType
    };

    /** The proportion of the plot height a bar of this gain (dB) fills: three
        straight pieces, with the ranges' common 0 dB at 0.612 (any thread). */
    static float barProportion (float gainDb) noexcept;
    /** The layout of a W x H display; gains in dB, crossovers normalised (any thread). */
    static Layout layout (int width, int height, float lowGainDb, float lowMidNormalised,
                          float midGainDb, float midHighNormalised, float highGainDb) noexcept;
    /** The three header texts for a shown handle (noHandle: the band names) and
        its value in its parameter's units (any thread). */
    static std::array<juce::String, 3> headerTexts (int shownHandle, float plainValue);

protected:
    /** Gains move up, crossovers right (message thread). */
    int dragSteps (int handle, int dx, int dy) const override;
    /** One step per pixel, 125 pixels for the whole range (message thread). */
    float stepSize (const juce::ModifierKeys&) const override { return 0.008f; }
    /** Up-down over a gain, left-right over a crossover (message thread). */
    juce::MouseCursor cursorFor (int handle) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ThreeBandController)
};
