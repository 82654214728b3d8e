// What a preset file and a single-effect preset hold, and how each is applied.
#include "PluginHelpers.h"
#include "PluginProcessor.h"
#include "ProcessorId.h"
#include "kelo/TextBytes.h"
#include "StateLists.h"
#include "StateValues.h"
#include "kelo/XmlText.h"
#include <set>

namespace
{
// Turns a preset file into a filtered state tree and applies it to the plugin, and does the same
// on a smaller scale for a single effect. loadPresetFile calls readPresetFile, which builds and
// checks the tree, then applyPresetTree, which writes it; loadPresetWithFade makes the same two
// calls itself and puts the second behind the output fade. Unwanted ids are taken out of the tree
// before loadState, and values a preset lacks are filled in after it. createModuleState and
// loadModuleState both rely on getModuleIds for what an effect preset may hold.
const juce::String oldLayoutMark { "Vandrel version" };

/** The preset's tree; old-layout files get the current section names. Invalid when
    the file is no regular file, is larger than a preset can be, or is not XML. */
juce::ValueTree readPresetTree (const juce::File& file)
{
    auto xml = kelo::parseXmlText (kelo::readTextFile (file, Vandrel2::maxPresetFileBytes));
    if (xml == nullptr)
        return {};

    const auto text = xml->toString();
    // Files without the mark must leave here: the swap below is plain text replacement and would
    // turn an existing PARAMSv2 into PARAMSv2v2.
    if (! text.contains (oldLayoutMark))
        return juce::ValueTree::fromXml (*xml);

    xml = kelo::parseXmlText (text.replace ("PARAMS", "PARAMSv2"));
    if (xml == nullptr)
        return {};

    // An old preset never brings its mode, macro amount or mode settings.
    auto tree = juce::ValueTree::fromXml (*xml);
    Vandrel::removeIds (tree, StateLists::modeLockIds());
    return tree;
}

// Looks at the direct children of each section, whatever the section is called, so a parameter and
// a custom value are found alike.
bool hasEntry (const juce::ValueTree& tree, const juce::String& id)
{
    for (const auto& section : tree)
        if (section.getChildWithProperty (Vandrel2::StateIds::id, id).isValid())
            return true;
    return false;
}

/** The prefix rule of the effect preset menu: which ids of the state belong to an effect's code. */
bool matchesEffectCode (const juce::String& code, const juce::String& id)
{
    auto containsAny = [&id] (std::initializer_list<const char*> parts)
    {
        for (auto* part : parts)
            if (id.contains (part))
                return true;
        return false;
    };

    // Ids with RevTm, RevLkBackTf or RevLkBackTs can begin with Rev but go to Ver. The two lists
    // must stay in step, or both effects would claim the same id.
    if (code == "Rev")
        return id.startsWith ("Rev") && ! containsAny ({ "RevTm", "RevLkBackTf", "RevLkBackTs" });
    // Sh and ShP are split in the same way by the word Plus: ShPitchPlus starts with Sh but is
    // left to ShP.
    if (code == "Sh")
        return id.startsWith ("Sh") && ! id.contains ("Plus");
    if (code == "ShP")
        return containsAny ({ "ShPitchPlus", "ShMixPlus", "ShLfoaPlus", "ShLfoSyPlus", "ShLfoRfPlus", "ShLfoRsPlus", "ShSemiPlus" });
    if (code == "Ver")
        return containsAny ({ "RevTm", "RevLkBackTf", "RevLkBackTs", "VerMix", "VerSmth", "VerPitch" });

    // The ids of these effects start with other text than the code, so Rve claims ids that begin
    // with RetroV. A code not listed is its own prefix: Pan claims ids that begin with Pan.
    static const std::map<juce::String, juce::String> prefixes {
        { "Rve", "RetroV" }, { "Sco", "SComp" }, { "Wrp", "Warp" }, { "Rep", "Rept" },
        { "ViCh", "VCh" }, { "MFiltBnk", "ModFiltBnk" }, { "SpEm", "SpEmul" },
    };
    const auto it = prefixes.find (code);
    return id.startsWith (it != prefixes.end() ? it->second : code);
}

// Keeps the order of the source. An invalid source, such as a section the state lacks, gives an
// empty section of the given type.
juce::ValueTree copyEntries (const juce::ValueTree& from, const juce::Identifier& type, const juce::StringArray& ids)
{
    juce::ValueTree to (type);
    const std::set<juce::String> wanted (ids.begin(), ids.end());
    std::set<juce::String> taken;

    for (const auto& entry : from)
    {
        const auto id = entry.getProperty (Vandrel2::StateIds::id).toString();
        // insert().second is false for an id already taken, so the first of several equal ids
        // wins. The entry is copied because a ValueTree node can have only one parent.
        if (wanted.count (id) > 0 && taken.insert (id).second)
            to.appendChild (entry.createCopy(), nullptr);
    }
    return to;
}
} // namespace

//==============================================================================
juce::ValueTree Vandrel::createPresetState()
{
    // Holds on the message thread, and also while no MessageManager exists. It asks without
    // creating one, so the check itself does not bring one into being.
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    auto tree = saveState();
    removeIds (tree, StateLists::presetExcludedIds());
    return tree;
}

// Returns false before anything is applied when the file cannot be read as a preset. The current
// file returns true without a reload, so changes made since then stay; checkWrongRecState
// therefore points currentPresetFile at another name before it calls this.
bool Vandrel::loadPresetFile (const juce::File& file)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    if (isCurrentPresetFile (file))
        return true;

    const auto tree = readPresetFile (file);
    if (! tree.isValid())
        return false;

    applyPresetTree (file, tree);
    return true;
}

bool Vandrel::isCurrentPresetFile (const juce::File& file) const
{
    // Paths that differ only in upper and lower case count as the same file.
    return file.getFullPathName().equalsIgnoreCase (currentPresetFile.getFullPathName());
}

juce::ValueTree Vandrel::readPresetFile (const juce::File& file)
{
    auto tree = readPresetTree (file);
    if (! tree.isValid())
        return {};

    // Whatever a preset written elsewhere holds, it never sets what presets
    // leave out: limiter, output, bypass, MIDI, window, locks, triggers.
    removeIds (tree, StateLists::unsavedIds());
    // Stripping comes before the test for known entries, so a file that holds nothing but excluded
    // ids ends up empty and is refused.
    removeIds (tree, StateLists::presetExcludedIds());

    // XML that names nothing of ours (another program's file, an empty root)
    // is no preset: applying it would still reset the mix and the mode.
    return holdsKnownEntry (tree) ? tree : juce::ValueTree();
}

// One known id in one of the three sections is enough, and it may name a parameter or a custom
// value whichever section holds it.
bool Vandrel::holdsKnownEntry (const juce::ValueTree& tree)
{
    // Old versions name some entries differently: judged as the load will see them.
    auto copy = tree.createCopy();
    // Only the copy is brought up to date; readPresetFile hands on its tree with the entries named
    // as they were read.
    updateStateVersion (copy, &getParameterMap());

    const auto& map = getParameterMap();
    auto& state = getCustomState();
    for (const auto& sectionName : { Vandrel2::StateIds::params, Vandrel2::StateIds::hiddenParams, Vandrel2::StateIds::customParams })
        for (const auto& entry : copy.getChildWithName (sectionName))
        {
            const auto id = entry.getProperty (Vandrel2::StateIds::id).toString();
            if (id.isNotEmpty() && (map.getParameter (id) != nullptr || state.hasValue (id)))
                return true;
        }
    return false;
}

void Vandrel::applyPresetTree (const juce::File& file, juce::ValueTree tree)
{
    using namespace PluginHelpers;
    auto& state = getCustomState();

    // The motion-randomise flags are the user's, not the preset's.
    std::vector<std::pair<juce::String, bool>> motionFlags;
    // Keeps one entry per key even if two effects list the same parameter.
    std::set<juce::String> seen;
    for (auto* effect : effects)
        for (auto* m : effect->getModulatedParameters())
        {
            const auto key = PID (m->info.id, RandomMotion);
            if (state.hasValue (key) && seen.insert (key).second)
                motionFlags.emplace_back (key, (bool) state.getValue (key));
        }

    // Noted before the removals below and before loadState, because these tell what the file
    // itself brought and so which defaults are needed after the load.
    const bool hasMix = hasEntry (tree, ParamIds::Mix);
    const bool hasSmoothing = hasEntry (tree, ParamIds::isSmoothingOn);
    const bool hasMode = hasEntry (tree, ParamIds::ROn);

    if (hasMode)
    {
        const auto entry = tree.getChildWithName (Vandrel2::StateIds::customParams).getChildWithProperty (Vandrel2::StateIds::id, ParamIds::ROn);
        // Custom values are stored as JSON text, so the mode index has to be parsed out of it. A
        // preset in LFO mode keeps its LFO settings; for another mode the whole modeSettingIds
        // list is dropped.
        const auto presetMode = StateValues::readIndex (kelo::parseJsonText (entry.getProperty (Vandrel2::StateIds::value).toString()), 6);
        removeIds (tree, presetMode == ModulationMode::LFO ? StateLists::modeSettingIdsExceptLfo() : StateLists::modeSettingIds());
    }

    removeIds (tree, StateLists::transientFlagIds());

    // Read once before loadState and used again after it, so both decisions about the mode rest on
    // the same value.
    const bool modeLock = (bool) state.getValue (ParamIds::ModeLock);
    if (modeLock)
        removeIds (tree, StateLists::modeLockIds());

    // The order around this call matters: ids removed above do not reach the plugin from the tree,
    // and values set below override what the tree brought.
    loadState (tree);

    state.setValue (ParamIds::Preset, getPresetRelativePath (file.getFullPathName()));

    for (const auto& [key, value] : motionFlags)
        state.setValue (key, value);

    const auto& map = getParameterMap();
    // Without a Mix entry the mix goes to 100 with DryWetMacro off, so the mix of the previous
    // sound does not carry over.
    if (! hasMix)
    {
        state.setValue (ParamIds::DryWetMacro, false);
        map.setValue (ParamIds::Mix, 100.0f);
    }

    // Without an ROn entry the mode falls to Macro, but a locked mode is left alone.
    if (! hasMode && ! modeLock)
        state.setValue (ParamIds::ROn, (int) ModulationMode::Macro);

    // Done for every preset and after the load, so a stored ShPEnbl of 0 does not last.
    map.setValue (getEnableParameterId (ShifterPlus), 1.0f);

    if (! hasSmoothing)
    {
        // A preset without the smoothing entry gets it switched on exactly when ShifterPlus is in
        // the chain. Proc is read after loadState, so this is the order the load has left.
        const auto order = EffectChain::normaliseOrder (state.getValue (ParamIds::Proc));
        state.setValue (ParamIds::isSmoothingOn, std::find (order.begin(), order.end(), (int) ShifterPlus) != order.end());
    }
}

//==============================================================================
juce::StringArray Vandrel::getModuleIds (int id, bool customKeys)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    using namespace PluginHelpers;
    juce::StringArray ids;
    // The range test comes before the array is indexed; an id outside it or an empty slot gives an
    // empty list.
    auto* effect = juce::isPositiveAndBelow (id, (int) NumProcessorIds) ? effects[id] : nullptr;
    if (effect == nullptr)
        return ids;

    if (customKeys)
    {
        // The motion switch and curve travel with an effect preset; random flags and limits do not.
        for (auto* m : effect->getModulatedParameters())
            for (int suffix : { Motion, Curve })
                ids.add (PID (m->info.id, suffix));
    }
    else
    {
        for (auto* m : effect->getModulatedParameters())
            for (int suffix : { Start, End, Static })
                ids.add (PID (m->info.id, suffix));
        for (const auto& entry : effect->getOtherParameters())
            ids.add (entry.first.id);
        ids.add (getEnableParameterId (id));
    }

    // Only what the effect itself registered and its code claims: never the
    // window size, another effect's switch or a processor key that shares a prefix.
    const auto code = getShortCode (id);
    juce::StringArray claimed;
    for (const auto& s : ids)
        if (matchesEffectCode (code, s))
            claimed.add (s);
    return claimed;
}

juce::ValueTree Vandrel::createModuleState (int id)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    if (! juce::isPositiveAndBelow (id, (int) NumProcessorIds) || effects[id] == nullptr)
        return {};

    const auto state = saveState();

    // The name becomes an XML element name, which allows neither spaces nor a plus sign: "Retro
    // Reverb" gives RetroReverb and "Pitch+" gives PitchPlus.
    juce::ValueTree root (getDisplayName (id).removeCharacters (" ").replace ("+", "Plus"));
    // loadModuleState compares this number, so renumbering the effects would tie saved effect
    // presets to the wrong ones.
    root.setProperty (Vandrel2::StateIds::id, id, nullptr);
    root.setProperty (Vandrel2::StateIds::version, Vandrel2::getVersionString(), nullptr);
    root.appendChild (copyEntries (state.getChildWithName (Vandrel2::StateIds::params), Vandrel2::StateIds::params, getModuleIds (id, false)), nullptr);
    root.appendChild (copyEntries (state.getChildWithName (Vandrel2::StateIds::customParams), Vandrel2::StateIds::customParams, getModuleIds (id, true)), nullptr);
    return root;
}

// Changes only what the tree names; other settings of the effect keep their values. If an id is
// repeated, the last usable entry wins.
void Vandrel::loadModuleState (int id, const juce::ValueTree& tree)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());
    auto copy = tree.createCopy();
    updateStateVersion (copy, &getParameterMap());

    // A preset made for another effect is dropped whole, before a single value is set.
    if (StateValues::readIndex (copy.getProperty (Vandrel2::StateIds::id), NumProcessorIds) != id || effects[id] == nullptr)
        return;

    const auto& map = getParameterMap();
    const auto parameterIds = getModuleIds (id, false);
    for (const auto& entry : copy.getChildWithName (Vandrel2::StateIds::params))
    {
        const auto key = entry.getProperty (Vandrel2::StateIds::id).toString();
        // An entry without a finite number is skipped, and the parameter keeps its value.
        const auto value = StateValues::readFiniteNumber (entry.getProperty (Vandrel2::StateIds::value));
        if (value.has_value() && parameterIds.contains (key))
            map.setValue (key, (float) *value);
    }

    auto& state = getCustomState();
    const auto customIds = getModuleIds (id, true);
    for (const auto& entry : copy.getChildWithName (Vandrel2::StateIds::customParams))
    {
        const auto key = entry.getProperty (Vandrel2::StateIds::id).toString();
        const auto value = kelo::CustomState::fromSavedText (entry.getProperty (Vandrel2::StateIds::value).toString());
        // The state must already hold the key, so a preset can change custom values but not add
        // new ones.
        if (! value.isVoid() && customIds.contains (key) && state.hasValue (key))
            state.setValue (key, value);
    }
}
