#pragma once

#include "BrowserLook.h"
#include "FileChooserSeam.h"

namespace PresetManager
{
/** The browser's prompt: two lines of text (title + subject + joiner, then
    note + target), an optional name field and cancel/confirm. What confirm
    does is the owner's (message thread only). */
class ConfirmActionPanel : public juce::Component
{
public:
    ConfirmActionPanel();

    CancelConfirmButton confirmButton { false };
    juce::TextEditor textBox;
    std::unique_ptr<juce::FileChooser> imageChooser, exportChooser;
    juce::String target, title, joiner;
    const juce::StringArray titles { "Delete pack ", "Rename pack ", "Change image of pack ", "Export pack ",
                                     "Create new pack, enter name:", "Delete preset ", "Save preset" };
    juce::String subject, note;
    CancelConfirmButton cancelButton { true };

    enum Title { deletePack, renamePack, changeImage, exportPack, createPack, deletePreset, savePreset };

    /** Assigns both texts; no repaint (message thread). */
    void setSubjectAndNote (const juce::String& newSubject, const juce::String& newNote);

    /** A typed name was refused: the reason shows under the field and the text stays (message thread). */
    void showRefusal (const juce::String& reason);

    /** The reason shown for the last refused name, empty once the text changes (message thread). */
    const juce::String& getRefusal() const noexcept { return refusal; }

    /** The name prompt's 33-character limit. */
    static constexpr int maxNameLength = 33;

    /** Hidden, it empties its name field and forgets the refusal (message thread). */
    void visibilityChanged() override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    juce::String refusal;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ConfirmActionPanel)
};

/** A prompt's name field: black, grey hint "Type here", at most maxNameLength characters (message thread). */
void styleNameField (juce::TextEditor& field);

/** The dimmed prompt background with its two centred lines, shared by both prompts (message thread). */
void paintPromptHeader (juce::Graphics&, juce::Component& panel, const juce::String& line1, const juce::String& line2,
                        const juce::String& refusal);
} // namespace PresetManager
