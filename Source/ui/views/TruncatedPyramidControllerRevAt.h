#pragma once

#include "HandleController.h"
#include "Source/ui/PluginTooltip.h"
#include <array>

/** The compressor's display: an inverted trapezoid whose depth is the
    threshold, whose falling edge is the attack and whose rising edge is the
    release, each edited on its handle; the header names them and shows the
    value of the handle in use. Ctrl held while dragging moves in fine steps.

    Threads: message thread only (see HandleController). */
class TruncatedPyramidControllerRevAt : public HandleController,
                                        public PaintedTextSource
{
public:
    /** The header row of the three read-outs, which no bubble may cover (message thread). */
    std::vector<juce::Rectangle<int>> getPaintedTextAreas() const override { return { { 0, 11, getWidth(), juce::jmin (getHeight(), 26) } }; }

    /** The handles. */
    enum ParameterType
    {
        attack,
        threshold,
        release,
        noHandle
    };

    /** Ties the handles to their parameters; note release before threshold (message thread). */
    TruncatedPyramidControllerRevAt (juce::RangedAudioParameter& attackParameter, juce::RangedAudioParameter& releaseParameter,
                                     juce::RangedAudioParameter& thresholdParameter);
    /** Goes with its view; a drag still open ends its gesture (message thread). */
    ~TruncatedPyramidControllerRevAt() override;

    /** Header, grid, outline, guides and handles; stores the handles' bounds (message thread). */
    void paint (juce::Graphics&) override;

    /** Where everything goes for one size and set of values. */
    struct Layout
    {
        int plotHeight = 0;      // hp
        int third = 0;           // f, a third of the width
        int depth = 0;           // o, the plateau's depth in pixels
        float plateauY = 0.0f;   // yT
        float attackX = 0.0f;    // xA
        float releaseX = 0.0f;   // xR
        std::array<juce::Rectangle<int>, noHandle> handles; // by ParameterType
    };

    /** The proportion of the usable height the plateau's depth takes for a
        threshold in dB: two straight pieces meeting at -15 dB (any thread). */
    static float depthProportion (float thresholdDb) noexcept;
    /** The layout of a W x H display; attack and release normalised, threshold in dB (any thread). */
    static Layout layout (int width, int height, float attackNormalised, float thresholdDb, float releaseNormalised) noexcept;
    /** The three header texts for a shown handle (noHandle: the names), its value
        in its parameter's units and the release range's upper end (any thread). */
    static std::array<juce::String, 3> headerTexts (int shownHandle, float plainValue, float releaseRangeEnd);

protected:
    /** Attack down-right, threshold down, release down-left (message thread). */
    int dragSteps (int handle, int dx, int dy) const override;
    /** 0.008 per pixel, 0.0005 while Ctrl is held (message thread). */
    float stepSize (const juce::ModifierKeys& mods) const override { return mods.isCtrlDown() ? 0.0005f : 0.008f; }
    /** Four-way over the corners, up-down elsewhere (message thread). */
    juce::MouseCursor cursorFor (int handle) const override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TruncatedPyramidControllerRevAt)
};
