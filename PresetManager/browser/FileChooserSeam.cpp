/*
 * Routes a file request to the test function when one is set, otherwise to a native dialog; both
 * answer through the same result callback.
 */
#include "FileChooserSeam.h"

namespace PresetManager::FileChooserSeam
{
static std::function<juce::Array<juce::File> (const Request&)>& testChooser()
{
    static std::function<juce::Array<juce::File> (const Request&)> chooser;
    return chooser;
}

void launch (std::unique_ptr<juce::FileChooser>& owner, const Request& request, Result result)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    // The test path leaves the owner untouched, and the result runs before launch returns.
    if (auto& chooser = testChooser())
    {
        const auto files = chooser (request);
        if (result)
            result (files);
        return;
    }

    // Assigning destroys the owner's previous chooser. The callback holds its own copy of the
    // result function, because launch returns before it runs.
    owner = std::make_unique<juce::FileChooser> (request.title, request.initialLocation,
                                                 request.patterns.isEmpty() ? juce::String ("*") : request.patterns, true);
    owner->launchAsync (request.flags, [result] (const juce::FileChooser& fc)
    {
        // A cancelled dialog gives one empty file; pass on only real choices.
        juce::Array<juce::File> files;
        for (const auto& f : fc.getResults())
            if (f != juce::File())
                files.add (f);
        if (result)
            result (files);
    });
}

void setChooserForTests (std::function<juce::Array<juce::File> (const Request&)> chooser)
{
    testChooser() = std::move (chooser);
}
} // namespace PresetManager::FileChooserSeam
