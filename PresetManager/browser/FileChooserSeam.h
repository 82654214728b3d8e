#pragma once

#include <JuceHeader.h>

namespace PresetManager
{
/** Every file dialog of the preset browser goes through here, so tests hand
    over a chosen file instead of opening a platform dialog. */
namespace FileChooserSeam
{
    struct Request
    {
        juce::String title;
        juce::File initialLocation;
        juce::String patterns;
        int flags = 0;
    };

    using Result = std::function<void (const juce::Array<juce::File>&)>;

    /** Opens the dialog asynchronously through the owner's chooser (created here,
        kept alive by the owner); the result gets the chosen files, none when the
        user cancelled (message thread). */
    void launch (std::unique_ptr<juce::FileChooser>& owner, const Request& request, Result result);

    /** Replaces the dialog until reset with an empty function; the test's function
        sees the request and returns the "chosen" files, which arrive synchronously
        (message thread). */
    void setChooserForTests (std::function<juce::Array<juce::File> (const Request&)> chooser);
}
} // namespace PresetManager
