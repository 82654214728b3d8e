#pragma once

// Where the contact sheets (pictures for a person to look at) go: the folder
// named by VANDREL_CONTACT_SHEET_DIR, or "contact-sheet" below the working
// folder (the build tree); the editor's renders go to the build tree's "renders".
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

inline bool writePng (const juce::Image& image, const juce::File& file)
{
    file.deleteFile();
    juce::FileOutputStream out (file);
    return out.openedOk() && juce::PNGImageFormat().writeImageToStream (image, out);
}

inline void save (const juce::Image& image, const juce::String& name)
{
    writePng (image, folder().getChildFile (name));
}

/** The editor's renders go to BUILD/renders, beside the tests' folder BUILD/tests
    that holds the test program. */
inline juce::File rendersFolder()
{
    auto dir = juce::File::getSpecialLocation (juce::File::currentExecutableFile)
                   .getParentDirectory().getParentDirectory().getChildFile ("renders");
    dir.createDirectory();
    return dir;
}

/** Writes a render; false when the file could not be written. */
inline bool saveRender (const juce::Image& image, const juce::String& name)
{
    return writePng (image, rendersFolder().getChildFile (name));
}
} // namespace contactsheet
