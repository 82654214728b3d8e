/*
 * Gives a test its own directory tree with a PresetLibrary over it, and helpers that put packs,
 * presets and tag files in place. To prove what an operation touched, a test takes a snapshot(),
 * runs the operation, takes a second one and hands both to changes(). The tree is made before the
 * test body runs and deleted after it, so tests share no files.
 */
#pragma once

#include "PresetManager/PresetLibrary.h"
#include <gtest/gtest.h>
#include <map>

/** A library on a temporary root (presets, settings and an "incoming" folder for
    files from outside), and a snapshot of every entry below that root. */
struct LibraryFixture : ::testing::Test
{
    /* Must stay the first member: the folders and the library below are built from it, in the
       order of declaration. */
    juce::File root = makeRoot();
    juce::File presets = root.getChildFile ("presets/Vandrel 2");
    juce::File settings = root.getChildFile ("settings/Vandrel 2");
    juce::File incoming = root.getChildFile ("incoming");
    PresetManager::PresetLibrary library { presets, settings };

    LibraryFixture()
    {
        presets.createDirectory();
        settings.createDirectory();
        incoming.createDirectory();
    }

    ~LibraryFixture() override { root.deleteRecursively(); }

    static juce::File makeRoot()
    {
        auto f = juce::File::createTempFile ("preset-library");
        f.createDirectory();
        return f;
    }

    /* A failed ASSERT returns from this helper only, so the caller goes on with the file
       unwritten. ASSERT also needs a void function, which is why preset() writes through here. */
    static void write (const juce::File& file, const juce::String& text)
    {
        file.getParentDirectory().createDirectory();
        ASSERT_TRUE (file.replaceWithText (text));
    }

    juce::File pack (const juce::String& name)
    {
        auto f = presets.getChildFile (name);
        f.createDirectory();
        return f;
    }

    juce::File preset (const juce::String& packName, const juce::String& name, const juce::String& text = "<Vandrel2/>")
    {
        auto f = (packName.isEmpty() ? presets : pack (packName)).getChildFile (name);
        write (f, text);
        return f;
    }

    juce::File tagFile (const juce::File& presetFile) const
    {
        return settings.getChildFile ("custom_tags").getChildFile (PresetManager::PresetLibrary::getTagKey (presetFile));
    }

    /** Relative path to kind, size and content hash, for every entry below the root; links are not followed. */
    std::map<juce::String, juce::String> snapshot() const
    {
        std::map<juce::String, juce::String> result;
        for (const auto& f : root.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no))
        {
            juce::String what;
            /* Asked before isDirectory(), which follows a link and would record a linked folder as
               a plain one. */
            if (f.isSymbolicLink())
                what = "link " + f.getNativeLinkedTarget();
            else if (f.isDirectory())
                what = "folder";
            else
                what = "file " + juce::String (f.getSize()) + " " + juce::String (juce::DefaultHashFunctions::generateHash (f.loadFileAsString(), 1 << 30));
            result[f.getRelativePathFrom (root)] = what;
        }
        return result;
    }

    /** The entries that differ between two snapshots. */
    static juce::StringArray changes (const std::map<juce::String, juce::String>& before, const std::map<juce::String, juce::String>& after)
    {
        /* The first loop finds what went or differs, the second only what came, so a path is added
           once. */
        juce::StringArray changed;
        for (const auto& [path, what] : before)
            if (auto it = after.find (path); it == after.end() || it->second != what)
                changed.add (path);
        for (const auto& [path, what] : after)
            if (before.find (path) == before.end())
                changed.add (path);
        return changed;
    }
};
