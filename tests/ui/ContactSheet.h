#pragma once

// Where the contact sheets (pictures for a person to look at) go: the folder
// named by VANDREL_CONTACT_SHEET_DIR, or "contact-sheet" below the working
// folder (the build tree).
#include <JuceHeader.h>

namespace contactsheet
{
inline juce::File folder()
{
    const auto env = juce::SystemStats::getEnvironmentVariable ("VANDREL_CONTACT_SHEET_DIR", {});
    auto dir = env.isNotEmpty() ? juce::File (env) : juce::File::getCurrentWorkingDirectory().getChildFile ("contact-sheet");
    dir.createDirectory();
    return dir;
}

inline void save (const juce::Image& image, const juce::String& name)
{
    auto file = folder().getChildFile (name);
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
}
} // namespace contactsheet
