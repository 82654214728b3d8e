#pragma once

#include "PresetLibrary.h"

namespace PresetManager
{

/** What a new user's library needs to work, made here: the INIT preset from the
    processor's INIT state, the default pack image and a set of stock images drawn
    by our own code, then the factory library the module carries (FactoryInstall),
    and the help-tour marker that shows a new user the tour. Only what is
    missing is written. */
namespace FirstRunContent
{
    constexpr int numStockImages = 8;
    constexpr int imageSide = 256;

    /** Writes each missing piece; initPresetText is the INIT preset's XML text (any
        thread but the audio thread: an editor's creation runs it on kelo::FileWorker). */
    void create (const PresetLibrary& library, const juce::String& initPresetText);

    /** Every file create writes itself (the carried library aside) (any thread). */
    juce::Array<juce::File> getFilesWritten (const PresetLibrary& library);

    /** The default pack image (any thread but the audio thread). */
    juce::Image drawDefaultImage();
    /** Stock image number index, each in its own colours and shapes (any thread but the audio thread). */
    juce::Image drawStockImage (int index);
}

} // namespace PresetManager
