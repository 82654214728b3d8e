/*
 * Plays the test loop through a real processor for a given preset and takes measurements from what
 * comes out. Presets are listed from the carried archive, and their files are installed when the
 * first path is asked for. List, loop and renders live in function-local statics, so each is made
 * on first use and the references handed out stay valid for the rest of the run. The delay
 * measurement compares an output with that same dry loop, while the fingerprint needs the output
 * alone.
 */
#include "PresetRenders.h"
#include "TestLoop.h"
#include "PresetManager/FactoryInstall.h"
#include "PresetManager/FactoryLibrary.h"
#include "Source/HostInfo.h"
#include "Source/Parameters.h"
#include "Source/PluginProcessor.h"
#include "processor/TestPlayHead.h"

namespace presetrenders
{
juce::File Preset::file() const
{
    // The initialiser runs once per process. The path below is worked out anew on each call, so a
    // data folder switched in later is looked into but not filled from here.
    static const bool installed = []
    {
        PresetManager::FactoryInstall::installCarried (PresetManager::PresetLibrary::fromPlatform());
        return true;
    }();
    juce::ignoreUnused (installed);
    return Vandrel2::getPresetsFolder().getChildFile (pack()).getChildFile (name() + ".kelo");
}

juce::String Preset::testName() const
{
    // Test names must be unique and free of punctuation: "1 - Essentials/A Fold Before It
    // Starts.kelo" becomes "1EssentialsAFoldBeforeItStarts". Two paths that differ only in spaces
    // or signs would collide.
    return path.upToLastOccurrenceOf (".kelo", false, false).retainCharacters ("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
}

const std::vector<Preset>& all()
{
    static const std::vector<Preset> presets = []
    {
        std::vector<Preset> list;
        // Archive entries outside the presets prefix are passed over, and the prefix is cut off so
        // that a path begins with its pack.
        for (const auto& entry : PresetManager::FactoryLibrary::readCarried())
            if (entry.path.startsWith (PresetManager::FactoryLibrary::presetsPrefix))
                list.push_back ({ entry.path.substring (PresetManager::FactoryLibrary::presetsPrefix.length()) });
        return list;
    }();
    return presets;
}

const juce::AudioBuffer<float>& loop()
{
    static const auto signal = testloop::make();
    return signal;
}

const Render& render (const Preset& preset, int macro)
{
    // A std::map does not move its elements when others are added, so a caller can hold one render
    // while asking for the next.
    static std::map<std::pair<juce::String, int>, Render> renders;
    const auto key = std::make_pair (preset.path, macro);
    if (auto it = renders.find (key); it != renders.end())
        return it->second;

    constexpr int block = 512;
    Render result;
    Vandrel processor;
    result.loaded = processor.loadPresetFile (preset.file());
    // Set after the load, so that these two have the last word over what the preset brings. Amount
    // is 0 for macro 0 and 100 for any other value.
    processor.getCustomState().setValue (ParamIds::ROn, (int) ModulationMode::Macro);
    processor.getParameterMap().setValue (ParamIds::Amount, macro == 0 ? 0.0f : 100.0f);
    // A host playing at the loop's tempo, so synced effects and the sequencer run.
    TestPlayHead playHead;
    playHead.playing = true;
    processor.setPlayHead (&playHead);
    // One beat is 0.5 * 48000 = 24000 samples, so a block of 512 moves the position on by about
    // 0.021 beats.
    const auto beatsPerSample = 1.0 / (testloop::beat * testloop::sampleRate);
    juce::int64 played = 0;
    processor.setPlayConfigDetails (2, 2, testloop::sampleRate, block);
    processor.prepareToPlay (testloop::sampleRate, block);

    // Only channels 0 and 1 carry the loop; 2 and 3 are cleared before each block and go in
    // silent.
    juce::AudioBuffer<float> buffer (4, block);
    juce::MidiBuffer midi;
    // The loop's last half second leads in: the chain's fades settle, and
    // effects that grab what they heard (Loop, Reverser) hold the loop, not silence.
    const auto& dry = loop();
    // Rounded down to whole blocks: 24000 / 512 gives 46 blocks, or 23552 samples, so the last
    // lead-in block ends exactly where the loop does.
    const int leadIn = (int) testloop::sampleRate / 2 / block * block;
    for (int n = 0; n < leadIn; n += block)
    {
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, dry, ch, testloop::numSamples - leadIn + n, block);
        playHead.ppq = (double) played * beatsPerSample;
        processor.processBlock (buffer, midi);
        played += block;
    }
    processor.publishStatus();
    // Read once the lead-in has been through the chain, not straight after the load.
    result.reportedLatency = processor.getLatencySamples();

    result.output.setSize (2, testloop::numSamples);
    for (int start = 0; start < testloop::numSamples; start += block)
    {
        const auto count = std::min (block, testloop::numSamples - start);
        buffer.clear();
        for (int ch = 0; ch < 2; ++ch)
            buffer.copyFrom (ch, 0, dry, ch, start, count);
        // The view shares the buffer's memory, so the result is in buffer afterwards. It is as
        // long as count, which keeps a shorter last block from being processed past its end.
        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 4, count);
        playHead.ppq = (double) played * beatsPerSample;
        processor.processBlock (view, midi);
        played += count;
        for (int ch = 0; ch < 2; ++ch)
            result.output.copyFrom (ch, start, buffer, ch, 0, count);
    }
    // playHead is declared after the processor and so is destroyed before it; without this the
    // processor would be left with a dangling pointer.
    processor.setPlayHead (nullptr);
    return renders.emplace (key, std::move (result)).first->second;
}

std::pair<int, float> measureDelay (const juce::AudioBuffer<float>& output, int maxDelay)
{
    constexpr int order = 19; // 524288 points hold the loop and any delay looked for
    const int size = 1 << order;
    juce::dsp::FFT fft (order);
    std::vector<float> a ((size_t) size * 2, 0.0f), b ((size_t) size * 2, 0.0f);
    const auto& dry = loop();
    // The product of two spectra correlates in a circle. The zeros behind the 192000 samples keep
    // lags up to 524288 - 192000 = 332288 free of wrap-around.
    const auto n = std::min (testloop::numSamples, size / 2);
    std::copy (dry.getReadPointer (0), dry.getReadPointer (0) + n, a.begin());
    std::copy (output.getReadPointer (0), output.getReadPointer (0) + n, b.begin());
    fft.performRealOnlyForwardTransform (a.data());
    fft.performRealOnlyForwardTransform (b.data());

    // Only what lies above 1 kHz: a crossover's low band arrives late by its group
    // delay, which is not latency, and the loop's kicks would make that the peak.
    auto* ca = reinterpret_cast<std::complex<float>*> (a.data());
    auto* cb = reinterpret_cast<std::complex<float>*> (b.data());
    // 1000 / 48000 * 524288 is 10922.7, so bin 10923 is the first one kept.
    const auto lowest = (int) std::ceil (1000.0 / testloop::sampleRate * size);
    double ea = 0.0, eb = 0.0;
    for (int k = 0; k <= size / 2; ++k)
    {
        if (k < lowest)
        {
            ca[k] = cb[k] = {};
            continue;
        }
        // Both halves of the spectrum, by Parseval, but the Nyquist bin once.
        const auto weight = k == size / 2 ? 1.0 : 2.0;
        ea += weight * std::norm (ca[k]) / size;
        eb += weight * std::norm (cb[k]) / size;
        // B times the conjugate of A: the cross-correlation of the output with the dry loop.
        cb[k] *= std::conj (ca[k]);
    }
    fft.performRealOnlyInverseTransform (b.data());

    // Lags start at 0 and a tie keeps the shorter one. The signed value is compared, so an output
    // with inverted polarity does not win by its negative peak.
    int best = 0;
    for (int lag = 1; lag <= maxDelay; ++lag)
        if (b[(size_t) lag] > b[(size_t) best])
            best = lag;

    // The inverse transform scales by the size once.
    const auto strength = ea > 0.0 && eb > 0.0 ? (float) (b[(size_t) best] / std::sqrt (ea * eb)) : 0.0f;
    // Dividing by both energies takes the gain out: a delayed copy gives about 1 at any level, and
    // a signal with nothing above 1 kHz gives 0.
    return { best, strength };
}

std::vector<float> fingerprint (const juce::AudioBuffer<float>& output)
{
    // Frames do not overlap: 192000 samples give 93 frames of 24 bands, 2232 values. Outputs of
    // equal length give prints that can be compared index by index.
    constexpr int order = 11, size = 1 << order, hop = size;
    juce::dsp::FFT fft (order);
    std::vector<float> print, frame ((size_t) size * 2);
    for (int start = 0; start + size <= output.getNumSamples(); start += hop)
    {
        std::fill (frame.begin(), frame.end(), 0.0f);
        for (int i = 0; i < size; ++i)
            frame[(size_t) i] = 0.5f * (output.getSample (0, start + i) + output.getSample (1, start + i))
                                * (0.5f - 0.5f * std::cos (juce::MathConstants<float>::twoPi * (float) i / (float) size));
        fft.performFrequencyOnlyForwardTransform (frame.data());

        // 24 bands, each a third of an octave or so, from 40 Hz up.
        for (int band = 0; band < 24; ++band)
        {
            const auto lo = 40.0 * std::pow (2.0, band * 9.0 / 24.0), hi = lo * std::pow (2.0, 9.0 / 24.0);
            // At least one bin per band: band 1 runs from 51.9 to 67.3 Hz, which is bin 2 at both
            // ends and would otherwise be empty.
            const auto from = (int) (lo / testloop::sampleRate * size), to = std::max (from + 1, (int) (hi / testloop::sampleRate * size));
            double energy = 0.0;
            for (int k = from; k < to && k < size / 2; ++k)
                energy += (double) frame[(size_t) k] * frame[(size_t) k];
            // The small offset puts a silent band at -90 dB instead of minus infinity.
            print.push_back ((float) (10.0 * std::log10 (energy + 1.0e-9)));
        }
    }
    return print;
}
} // namespace presetrenders
