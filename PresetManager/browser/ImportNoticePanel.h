#pragma once

#include "BrowserLook.h"

namespace PresetManager
{
/** The notice after an import in which archives failed: in the look of the
    browser's prompts, a headline, one line per failed archive saying why it was
    skipped, and a confirm button that closes it (message thread only). */
class ImportNoticePanel : public juce::Component
{
public:
    ImportNoticePanel();

    CancelConfirmButton confirmButton { false };

    /** Takes the failures of one import; nothing is shown for none (message thread). */
    void setErrors (const juce::StringArray& errors);
    /** The failures last taken (message thread). */
    const juce::StringArray& getErrors() const noexcept { return errors; }
    /** The headline over the lines: how many archives were not imported (message thread). */
    juce::String getHeadline() const;
    /** The lines shown: at most maxLines, the last one saying how many more there are (message thread). */
    juce::StringArray getShownLines() const;

    static constexpr int maxLines = 8;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    int getBoxHeight() const;

    juce::StringArray errors;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportNoticePanel)
};
} // namespace PresetManager
