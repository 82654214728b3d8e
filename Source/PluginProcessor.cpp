#include "PluginProcessor.h"
#include "kelo/BlockSlicer.h"

Vandrel::Vandrel() : kelo::EasyAudioProcessor (Vandrel2::stateType)
{
    kelo::ParameterList none;
    addParameters (none, true, false);
    addParameters (none, false, true);
}

Vandrel::~Vandrel() = default;

bool Vandrel::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    return layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo()
        && (in == juce::AudioChannelSet::mono() || in == juce::AudioChannelSet::stereo());
}

void Vandrel::prepareToPlay (double newSampleRate, int maximumExpectedSamplesPerBlock)
{
    const auto* input = getBus (true, 0);
    monoInput = input != nullptr && input->getNumberOfChannels() == 1;
    sampleRate = (float) newSampleRate;
    preparedBlockSize = juce::jmax (0, maximumExpectedSamplesPerBlock);

    resendAllValues();
}

void Vandrel::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;
    kelo::forEachSlice (buffer, preparedBlockSize, [this] (juce::AudioBuffer<float>& slice, int) { processSlice (slice); });
}

void Vandrel::processSlice (juce::AudioBuffer<float>& buffer)
{
    auto main = getBusBuffer (buffer, false, 0);

    // A mono main input is copied to both output channels.
    if (monoInput && main.getNumChannels() > 1)
        main.copyFrom (1, 0, main, 0, 0, main.getNumSamples());
}

void Vandrel::processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&)
{
}

juce::AudioProcessorEditor* Vandrel::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

//==============================================================================
juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Vandrel();
}
