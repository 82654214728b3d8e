// Crafted or damaged documents through every reader of outside input: a host's
// state, a preset file, a single-effect preset and the settings file. None may
// crash (deep nesting), stall (entity expansion) or load in part (truncation);
// each leaves the state as it was.
#include "StateFixture.h"
#include "Source/SettingsFile.h"
#include "kelo/XmlText.h"

namespace hostile_documents_test
{

namespace
{
juce::String repeated (const char* text, int count) { return juce::String::repeatedString (text, count); }

juce::MemoryBlock blobOf (const juce::String& xml)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (0x21324356);
    out.writeInt ((int) xml.getNumBytesAsUTF8());
    out << xml;
    out.writeByte (0);
    return block;
}

struct Hostile : StateFixture
{
    /** Documents that must all be refused, built around the processor's own state. */
    std::vector<std::pair<std::string, juce::String>> documents()
    {
        const auto own = stateText();
        const auto root = own.indexOf ("<Vandrel2");
        const auto head = own.substring (0, root);
        const auto body = own.substring (root);

        return {
            { "XML 50,000 deep", head + body.replace ("</PARAMSv2>", repeated ("<e>", 50000) + repeated ("</e>", 50000) + "</PARAMSv2>") },
            { "entity expansion", "<?xml version=\"1.0\"?><!DOCTYPE Vandrel2 [<!ENTITY a \"" + repeated ("x", 1000)
                                      + "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]><Vandrel2 version=\"2.2\">&b;&b;&b;&b;&b;</Vandrel2>" },
            { "DOCTYPE", head + "<!DOCTYPE Vandrel2>" + body },
            { "root cut off", own.substring (0, own.lastIndexOf ("</Vandrel2>")) },
            { "oversized", head + body.replace ("</PARAMSv2>", repeated ("<!-- padding -->", 1200000) + "</PARAMSv2>") },
        };
    }
};
} // namespace

TEST_F (Hostile, StateBlobsPresetsAndModulePresetsAreRefusedAndChangeNothing)
{
    state.setValue ("ROn", 2);
    map.setValue ("DelTfS", 300.0f);
    const auto before = stateText();

    for (const auto& [name, text] : documents())
    {
        const auto blob = blobOf (text);
        processor.setStateInformation (blob.getData(), (int) blob.getSize());
        EXPECT_EQ (stateText(), before) << "state blob: " << name;

        processor.loadPresetFile (writePresetText ("Pack/Hostile.kelo", text));
        EXPECT_EQ (stateText(), before) << "preset file: " << name;

        // A single-effect preset file is read the same way before its tree is applied.
        if (auto xml = kelo::parseXmlText (text))
            processor.loadModuleState (Delay, juce::ValueTree::fromXml (*xml));
        EXPECT_EQ (stateText(), before) << "single-effect preset: " << name;
    }
}

// A document that is fine but for one custom value nested too deep to parse
// safely loads without that value: the key keeps what it had.
TEST_F (Hostile, DeepJsonInACustomValueKeepsTheKey)
{
    state.setValue ("Proc", juce::JSON::parse ("[3, 1, -1, -1, -1, -1, -1]"));
    const auto own = stateText();
    const auto proc = own.indexOf ("id=\"Proc\"");
    const auto valueStart = own.indexOf (proc, "value=\"") + 7;
    const auto text = own.replaceSection (valueStart, own.indexOf (valueStart, "\"") - valueStart,
                                          repeated ("[", 100000) + repeated ("]", 100000));
    const auto procText = [this] { return juce::JSON::toString (state.getValue ("Proc"), true); };
    const auto before = procText();

    const auto blob = blobOf (text);
    processor.setStateInformation (blob.getData(), (int) blob.getSize());
    EXPECT_EQ (procText(), before) << "state blob";

    processor.loadPresetFile (writePresetText ("Pack/Deep.kelo", text));
    EXPECT_EQ (procText(), before) << "preset file";
}

TEST_F (Hostile, EveryTruncationOfARealStateIsRefused)
{
    state.setValue ("ROn", 3);
    const auto own = stateText();
    const auto ownBytes = own.toStdString();
    const auto whole = own.trimEnd();

    // Every length at the gate that every reader passes, and a spread of them
    // through the whole restore (saving a state to compare is the slow part).
    int accepted = 0, loaded = 0;
    for (size_t length = 1; length < ownBytes.size(); ++length)
    {
        const auto cut = juce::String::fromUTF8 (ownBytes.data(), (int) length);
        if (cut.trimEnd() == whole)
            continue; // only white space cut off: still the whole document
        accepted += kelo::isAcceptableXml (cut) ? 1 : 0;

        if (length % 97 == 0 || length + 200 > ownBytes.size())
        {
            const auto blob = blobOf (cut);
            processor.setStateInformation (blob.getData(), (int) blob.getSize());
            loaded += stateText() != own ? 1 : 0;
        }
    }
    EXPECT_EQ (accepted, 0);
    EXPECT_EQ (loaded, 0);
}

TEST_F (Hostile, SettingsFileIsRefusedAndTheSettingsStay)
{
    const auto file = Vandrel2::getSettingsFolder().getChildFile (Vandrel2::settingsFile);
    file.getParentDirectory().createDirectory();
    const auto before = processor.getSavedSettings();

    for (const auto& [name, text] : documents())
    {
        ASSERT_TRUE (file.replaceWithText (text));
        processor.loadSettings();
        const auto& now = processor.getSavedSettings();
        EXPECT_EQ (now.width, before.width) << name;
        EXPECT_EQ (now.height, before.height) << name;
    }
}

} // namespace hostile_documents_test
