#pragma once

#include "BrowserLook.h"

namespace PresetManager
{
/** The preset look and feel with the lists' scroll bar: a rounded track in
    palette colour 12 and a thumb in colour 6, brighter under the mouse. The
    preset menu and the save dialog's pack chooser use it (message thread). */
class ListLookAndFeel : public PresetManagerLookAndFeel
{
public:
    void drawScrollbar (juce::Graphics&, juce::ScrollBar&, int x, int y, int width, int height, bool isVertical,
                        int thumbStart, int thumbSize, bool isMouseOver, bool isMouseDown) override;
};
} // namespace PresetManager
