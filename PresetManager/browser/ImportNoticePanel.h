#pragma once

#include "BrowserLook.h"

namespace PresetManager
{
/** The notice after an import in which archives failed or went into new packs
    because their names were taken: in the look of the browser's prompts, a
    headline, one line per failed archive saying why it was skipped, then one per
    archive imported under another name saying which, and a confirm button that
    closes it (message thread only). */
class ImportNoticePanel : public juce::Component
{
public:
    ImportNoticePanel();

    CancelConfirmButton confirmButton { false };

    /** Takes the failures and the new-pack notes of one import (message thread). */
    void setReport (const juce::StringArray& errors, const juce::StringArray& notes);
    /** The failures last taken (message thread). */
    const juce::StringArray& getErrors() const noexcept { return errors; }
    /** The new-pack notes last taken (message thread). */
    const juce::StringArray& getNotes() const noexcept { return notes; }
    /** The headline over the lines: how many archives were not imported, or else how
        many went into new packs (message thread). */
    juce::String getHeadline() const;
    /** The lines shown, failures first: at most maxLines, the last one saying how many
        more there are (message thread). */
    juce::StringArray getShownLines() const;

    static constexpr int maxLines = 8;

    void paint (juce::Graphics&) override;
    void resized() override;

private:
    int getBoxHeight() const;

    juce::StringArray errors, notes;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ImportNoticePanel)
};
} // namespace PresetManager
