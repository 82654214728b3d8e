/*
 * Reads a preset table line by line into PresetRow records. The first word of a line picks the row
 * type: a pack line must come first, a preset line opens a new record, and the other rows fill the
 * record opened last. Each record, knob and setting keeps its origin, so that errors found later,
 * when the row is applied, can still name the line. Spelling and number syntax are checked here,
 * whereas effect names, ids, modes, tags and ranges are stored as written.
 */
#include "PresetTable.h"

namespace FactoryTable
{
namespace
{
    [[noreturn]] void fail (const Origin& origin, const juce::String& message)
    {
        throw RowError ((origin.describe() + ": " + message).toStdString());
    }

    /** A number as written, refusing trailing junk ("3x") and anything not finite. */
    double readNumber (const Origin& origin, const juce::String& field, const juce::String& text)
    {
        // The trimmed copy must stay alive while start and end are in use, since both point into
        // its text.
        const auto trimmed = text.trim();
        const auto* start = trimmed.toRawUTF8();
        char* end = nullptr;
        // strtod stops at the first character it cannot use, so a clean number leaves end on the
        // terminator. It also accepts "inf" and "nan" and turns 1e999 into infinity, hence the
        // finite test.
        const auto value = std::strtod (start, &end);
        if (trimmed.isEmpty() || end == nullptr || *end != 0 || ! std::isfinite (value))
            fail (origin, field + " '" + text + "' is no number");
        return value;
    }

    // The match is exact: "On" or "1" is refused.
    bool readSwitch (const Origin& origin, const juce::String& field, const juce::String& text)
    {
        if (text == "on")
            return true;
        if (text == "off")
            return false;
        fail (origin, field + " '" + text + "' is neither on nor off");
    }

    /** The first word and the rest of a line. */
    std::pair<juce::String, juce::String> splitWord (const juce::String& line)
    {
        // Without a space the whole line is the word and the rest is empty, which callers test
        // for. Only spaces separate, so parse turns tabs into spaces beforehand.
        const auto word = line.upToFirstOccurrenceOf (" ", false, false).trim();
        return { word, line.fromFirstOccurrenceOf (" ", false, false).trim() };
    }

    // The first token is the id and the others may come in any order; a field given twice keeps
    // its last value. Fields not named stay unset.
    KnobRow readKnob (const Origin& origin, const juce::String& rest)
    {
        KnobRow knob;
        knob.origin = origin;
        auto tokens = juce::StringArray::fromTokens (rest, " \t", {});
        tokens.removeEmptyStrings();
        if (tokens.isEmpty())
            fail (origin, "knob row without an id");

        knob.id = tokens[0];
        for (int i = 1; i < tokens.size(); ++i)
        {
            // Tokens were split at blanks, so "start = 1" arrives as three tokens and is refused
            // at "start", as is "start=" for its empty value.
            const auto field = tokens[i].upToFirstOccurrenceOf ("=", false, false);
            const auto value = tokens[i].fromFirstOccurrenceOf ("=", false, false);
            if (! tokens[i].contains ("=") || value.isEmpty())
                fail (origin, "knob " + knob.id + ": '" + tokens[i] + "' is not field=value");

            const auto what = "knob " + knob.id + " " + field;
            if (field == "start")       knob.start = (float) readNumber (origin, what, value);
            else if (field == "end")    knob.end = (float) readNumber (origin, what, value);
            else if (field == "static") knob.fixed = (float) readNumber (origin, what, value);
            else if (field == "curve")  knob.curve = readNumber (origin, what, value);
            else if (field == "motion") knob.motion = readSwitch (origin, what, value);
            else fail (origin, "knob " + knob.id + ": unknown field '" + field + "' (start, end, static, curve, motion)");
        }
        return knob;
    }
}

juce::String Origin::describe() const
{
    auto text = file + ":" + juce::String (line);
    if (preset.isNotEmpty())
        text << ": preset \"" << preset << "\"";
    return text;
}

std::vector<PresetRow> parse (const juce::String& text, const juce::String& fileName)
{
    std::vector<PresetRow> presets;
    juce::String pack;

    auto lines = juce::StringArray::fromLines (text);
    for (int index = 0; index < lines.size(); ++index)
    {
        // The cut at # comes before anything else is read, so a # inside a preset name or a quoted
        // value also starts a comment.
        const auto line = lines[index].upToFirstOccurrenceOf ("#", false, false).replaceCharacter ('\t', ' ').trim();
        if (line.isEmpty())
            continue;

        // Until a new preset line is read, errors carry the name of the preset opened last.
        Origin origin { fileName, index + 1, presets.empty() ? juce::String() : presets.back().name };
        const auto [word, rest] = splitWord (line);

        if (word == "pack")
        {
            if (pack.isNotEmpty())
                fail (origin, "a second pack line: one pack per file");
            if (rest.isEmpty())
                fail (origin, "pack line without a name");
            pack = rest;
            continue;
        }

        if (pack.isEmpty())
            fail (origin, "the file must begin with a pack line");

        if (word == "preset")
        {
            if (rest.isEmpty())
                fail (origin, "preset line without a name");
            PresetRow preset;
            // A fresh origin is built because the one above still names the previous preset.
            preset.origin = { fileName, index + 1, rest };
            preset.pack = pack;
            preset.name = rest;
            presets.push_back (std::move (preset));
            continue;
        }

        if (presets.empty())
            fail (origin, "'" + word + "' before the first preset line");

        // Fetched anew for each line, since adding a preset can move the vector's elements. A
        // repeated tag, chain or mode row replaces the earlier one, while knob and set rows add
        // up.
        auto& preset = presets.back();
        if (word == "tag")
            preset.tag = rest;
        else if (word == "chain")
        {
            // Splitting at commas alone keeps effect names with spaces whole, and empty entries
            // vanish: "A, ,B C" gives "A" and "B C".
            preset.chain = juce::StringArray::fromTokens (rest, ",", {});
            preset.chain.trim();
            preset.chain.removeEmptyStrings();
        }
        else if (word == "mode")
            preset.mode = rest;
        else if (word == "knob")
            preset.knobs.push_back (readKnob (origin, rest));
        else if (word == "set")
        {
            // The value is all that follows the id, so a JSON value such as [1, 2] may contain
            // spaces.
            const auto [id, value] = splitWord (rest);
            if (id.isEmpty() || value.isEmpty())
                fail (origin, "set row needs an id and a value");
            preset.settings.push_back ({ origin, id, value });
        }
        else
            fail (origin, "unknown row '" + word + "' (pack, preset, tag, chain, mode, knob, set)");
    }
    return presets;
}

std::vector<PresetRow> parseFile (const juce::File& file)
{
    // loadFileAsString gives an empty string on failure, which would parse as a table without
    // presets, so a missing file has to be caught here.
    if (! file.existsAsFile())
        throw RowError ((file.getFullPathName() + ": no such table file").toStdString());
    return parse (file.loadFileAsString(), file.getFileName());
}

} // namespace FactoryTable
