// The processor's side of the preset bar and browser: current preset, pack
// selection, save, and the load behind the output fade.
#include "PluginProcessor.h"
#include "ProcessorId.h"
#include "PresetManager/FactoryInstall.h"
#include "PresetManager/FirstRunContent.h"
#include "kelo/FileWorker.h"
#include "kelo/FileWrites.h"
#include "kelo/Platform.h"
#include "kelo/TextBytes.h"
#include "kelo/XmlText.h"
#include <mutex>
#include <set>

void Vandrel::setCurrentPreset (juce::String path)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    // A relative path would resolve against the host's working folder.
    if (! juce::File::isAbsolutePath (path))
        return;

    currentPresetFile = juce::File (path);
    getCustomState().setValue (ParamIds::Preset, getPresetRelativePath (currentPresetFile.getFullPathName()));
}

juce::File Vandrel::getCurrentPresetFile()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    // A stored value from a state or preset may point anywhere; only the library's
    // own presets count, and root presets stored as "<root name>/file" resolve again.
    // The bar asks every 50 ms and a resolve looks at the disk: once per stored text.
    const auto stored = getCustomState().getValue (ParamIds::Preset).toString();
    if (! resolvedPreset.has_value() || resolvedPreset->first != stored)
        resolvedPreset.emplace (stored, PresetManager::PresetLibrary::fromPlatform().resolveStoredPreset (stored));
    return resolvedPreset->second;
}

juce::Array<juce::File> Vandrel::getSelectedPacks()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    // Only the library's own packs: a stored selection may name any folder.
    return PresetManager::PresetLibrary::fromPlatform().keepListedPacks (decodePacks (getCustomState().getValue (ParamIds::Packs).toString()));
}

juce::Array<juce::File> Vandrel::getStoredPacks()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    return decodePackPaths (getCustomState().getValue (ParamIds::Packs).toString());
}

void Vandrel::setSelectedPacks (juce::Array<juce::File> packs)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    getCustomState().setValue (ParamIds::Packs, encodePacks (packs));
}

bool Vandrel::savePreset (juce::String path)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    if (! juce::File::isAbsolutePath (path))
        return false;

    const juce::File file (path);
    const auto xml = createPresetState().createXml();

    // Only a file that was really written may be applied: otherwise an older file
    // of that name, or none, would replace the sound the user just meant to keep.
    // A failed write leaves that older file as it was.
    if (xml == nullptr || ! kelo::replaceFileWithXml (file, *xml))
        return false;

    loadPresetFile (file);
    return true;
}

bool Vandrel::loadPresetWithFade (const juce::File& file)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    if (file == juce::File())
        return false;

    // Read before the fade: a file that cannot be a preset neither dips the
    // output nor becomes current, so it can be chosen again once it is mended.
    const bool isCurrent = isCurrentPresetFile (file)
                           || (presetFade.isWaiting() && file.getFullPathName().equalsIgnoreCase (presetLoadWaiting.getFullPathName()));
    const auto tree = isCurrent ? juce::ValueTree() : readPresetFile (file);
    if (! isCurrent && ! tree.isValid())
        return false;

    presetLoadWaiting = file;
    presetFade.runFaded ([this, file, tree]
    {
        if (tree.isValid())
            applyPresetTree (file, tree);
        getCustomState().setValue (ParamIds::Preset, getPresetRelativePath (file.getFullPathName()));
        currentPresetFile = file;
        presetLoadWaiting = juce::File();
    });
    return true;
}

void Vandrel::loadInitPreset()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    resetToInit();
}

namespace
{
/** Once a host session for the data folders: each piece is a look at the disk,
    and every editor the host opens would look again. Folders made anew since
    (another identity) get it again. */
void makeFirstRunContent (const PresetManager::PresetLibrary& library, const juce::String& initPresetText)
{
    static std::mutex lock;
    static std::set<juce::String> made;
    const std::lock_guard<std::mutex> held (lock);
    const auto identity = [&library]
    {
        const auto presetsRoot = kelo::platform::getFolderIdentity (library.getPresetsRoot());
        const auto settingsRoot = kelo::platform::getFolderIdentity (library.getSettingsRoot());
        return presetsRoot.isEmpty() || settingsRoot.isEmpty() ? juce::String() : presetsRoot + "\n" + settingsRoot;
    };
    if (! made.empty() && made.count (identity()) != 0)
        return;
    PresetManager::FirstRunContent::create (library, initPresetText);
    if (const auto after = identity(); after.isNotEmpty())
        made.insert (after);
}
} // namespace

void Vandrel::createFirstRunContent()
{
    makeFirstRunContent (PresetManager::PresetLibrary::fromPlatform(), initPresetText);
}

void Vandrel::createFirstRunContentInBackground()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    // Copies only: the processor may be gone before the job runs.
    kelo::FileWorker::post ([library = PresetManager::PresetLibrary::fromPlatform(), text = initPresetText]
                            { makeFirstRunContent (library, text); });
}

void Vandrel::installFactoryLibrary()
{
    // Runs on the thread that builds the processor: plain file work, no listeners.
    PresetManager::FactoryInstall::installCarried (PresetManager::PresetLibrary::fromPlatform());
}

void Vandrel::checkWrongRecState()
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    if (! wrongRecCheckPending)
        return;

    // Both sides as savePreset writes a preset; a missing or unreadable file never matches.
    const auto current = createPresetState().createXml();
    const auto stored = kelo::parseXmlText (kelo::readTextFile (Vandrel2::getSettingsFolder().getChildFile (Vandrel2::wrongRecName), Vandrel2::maxPresetFileBytes));

    if (current != nullptr && stored != nullptr && current->toString() == stored->toString())
    {
        // A name that no preset of the library can have, so the start-up preset loads again.
        currentPresetFile = juce::File::getCurrentWorkingDirectory().getChildFile ("init.kelo");
        if (! loadPresetFile (startupPresetFile))
            resetToInit();
    }

    wrongRecCheckPending = false;
    aaxTrick.stopTimer();
}
