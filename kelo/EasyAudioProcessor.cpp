#include "EasyAudioProcessor.h"
#include "Source/Parameters.h"

namespace kelo
{

EasyAudioProcessor::EasyAudioProcessor (const juce::String& type)
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::stereo(), true)),
      stateType (type),
      version (Vandrel2::getVersionString()),
      visibleTree (*this, nullptr),
      hiddenTree (dummyProcessor, nullptr),
      customState (Vandrel2::StateIds::customParams)
{
}

EasyAudioProcessor::~EasyAudioProcessor()
{
    for (const auto& entry : customCallbacks)
        customState.removeListener (this, entry.first);
}

bool EasyAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();
    return out == juce::AudioChannelSet::stereo() && layouts.getMainInputChannelSet() == out;
}

int EasyAudioProcessor::indexForId (const juce::String& id)
{
    for (size_t i = 0; i < idTable.size(); ++i)
        if (idTable[i] == id)
            return (int) i;

    idTable.push_back (id);
    return (int) idTable.size() - 1;
}

void EasyAudioProcessor::addParameter (const ParameterInfo& info, ParameterSetter&& setter, bool hostVisible)
{
    auto attributes = juce::AudioParameterFloatAttributes()
                          .withLabel (info.label)
                          .withCategory (juce::AudioProcessorParameter::genericParameter);
    if (info.valueToText)
        attributes = attributes.withStringFromValueFunction (info.valueToText);

    auto& tree = hostVisible ? visibleTree : hiddenTree;
    auto* parameter = tree.createAndAddParameter (std::make_unique<juce::AudioParameterFloat> (
        juce::ParameterID { info.id, 1 }, info.name, info.range, info.defaultValue, attributes));

    // A repeated id is refused by the tree and yields null: the first
    // registration keeps its parameter, setter and listener.
    if (parameter == nullptr)
        return;

    tree.addParameterListener (info.id, this);

    if (setters.find (info.id) == setters.end())
        setters.emplace (info.id, SetterEntry { std::move (setter), indexForId (info.id) });

    parameterMap.add (info.id, parameter);
}

void EasyAudioProcessor::addParameters (ParameterList& list, bool hostVisible, bool createStateTrees)
{
    for (auto& [info, setter] : list)
        addParameter (info, std::move (setter), hostVisible);

    if (createStateTrees)
    {
        visibleTree.state = juce::ValueTree (Vandrel2::StateIds::params);
        hiddenTree.state = juce::ValueTree (Vandrel2::StateIds::hiddenParams);
    }
}

void EasyAudioProcessor::addCustomParameter (const juce::String& id, const juce::var& defaultValue,
                                             std::function<void (const juce::var&)> callback)
{
    customState.addEntry (id, defaultValue);

    if (! callback)
        return;

    customState.addListener (this, id);

    if (customCallbacks.find (id) == customCallbacks.end())
        customCallbacks.emplace (id, CallbackEntry { std::move (callback), indexForId (id) });
}

void EasyAudioProcessor::resendAllValues()
{
    for (auto& [id, entry] : setters)
        if (auto* p = parameterMap.getParameter (id))
            if (entry.setter)
                entry.setter (plainFromNormalised (*p, p->getValue()));

    for (auto& [id, entry] : customCallbacks)
        if (entry.callback)
            entry.callback (customState.getValue (id));
}

juce::String EasyAudioProcessor::getLastChangedId() const
{
    const auto index = lastChangedIndex.load (std::memory_order_acquire);
    return index >= 0 ? idTable[(size_t) index] : juce::String();
}

void EasyAudioProcessor::parameterChanged (const juce::String& parameterID, float newValue)
{
    const auto it = setters.find (parameterID);
    if (it == setters.end())
        return;

    markChanged (it->second.idIndex);
    if (it->second.setter)
        it->second.setter (newValue);
}

void EasyAudioProcessor::customStateChanged (const juce::String& id, const juce::var& value)
{
    const auto it = customCallbacks.find (id);
    if (it == customCallbacks.end())
        return;

    markChanged (it->second.idIndex);
    if (it->second.callback)
        it->second.callback (value);
}

} // namespace kelo
