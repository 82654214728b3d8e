#pragma once

#include <JuceHeader.h>
#include <optional>
#include <stdexcept>
#include <vector>

/** The factory presets as the table files in resources/factory spell them (the
    format is described in resources/factory/README.md). Build machine only. */
namespace FactoryTable
{
    /** A row that cannot become a preset: the message names the file, line and preset. */
    struct RowError : std::runtime_error
    {
        using std::runtime_error::runtime_error;
    };

    /** Where a row stands, for messages. */
    struct Origin
    {
        juce::String file;
        int line = 0;
        juce::String preset;

        juce::String describe() const;
    };

    /** A "knob" row: only the fields it names differ from the knob's defaults. */
    struct KnobRow
    {
        Origin origin;
        juce::String id;
        std::optional<float> start, end, fixed;
        std::optional<double> curve;
        std::optional<bool> motion;
    };

    /** A "set" row: a plain parameter or a custom-state key and its value as written. */
    struct SettingRow
    {
        Origin origin;
        juce::String id;
        juce::String value;
    };

    struct PresetRow
    {
        Origin origin;
        juce::String pack, name, tag { "g" };
        juce::StringArray chain;
        juce::String mode;
        std::vector<KnobRow> knobs;
        std::vector<SettingRow> settings;

        juce::String getFileName() const { return name + ".kelo"; }
    };

    /** Every preset of one table file; throws RowError on the first malformed line. */
    std::vector<PresetRow> parse (const juce::String& text, const juce::String& fileName);

    /** Reads and parses a table file; throws RowError when it cannot be read. */
    std::vector<PresetRow> parseFile (const juce::File& file);
}
