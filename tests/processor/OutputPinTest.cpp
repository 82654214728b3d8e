// The processor's output, pinned bit for bit: every case runs a fixed signal through the
// block path with its settings, block sizes and changes, and hashes every output sample's
// bits. The hashes were recorded from the block path as it stood before its per-block and
// per-sample work was cut down, so any change to what the path computes, down to the sign
// of a zero, shows here. Cases chain stubs, whose gain comes from their knob, so only the
// processor's own path counts; one chains real effects.
#include "StubEffect.h"
#include "TestPlayHead.h"
#include "Source/PluginProcessor.h"
#include "Source/ProcessorId.h"
#include <gtest/gtest.h>
#include <cstring>

namespace output_pin_test
{

namespace
{
std::unique_ptr<VProcessor> gainStubs (int id)
{
    auto stub = std::make_unique<StubEffect> (juce::StringArray { "StubGain" + juce::String (id) }, juce::StringArray {});
    stub->applyGain = true;
    return stub;
}

/** The test signal at sample i: 100 ms segments of noise, a sine above full scale, silence,
    negative zeros, denormals, a NaN and an infinity, and quiet noise for the limiter to
    release into; the right channel differs from the left. Channels 2 and 3 are the side chain. */
float signal (int channel, int i)
{
    // A fixed integer hash for the noise, so the signal never depends on a library.
    auto noise = [] (juce::uint32 x)
    {
        x ^= x >> 16; x *= 0x7feb352du; x ^= x >> 15; x *= 0x846ca68bu; x ^= x >> 16;
        return (float) (x & 0xffffffu) / (float) 0x800000 - 1.0f;
    };
    const auto n = noise ((juce::uint32) i * 4u + (juce::uint32) channel);
    const int segment = (i / 4800) % 7;

    if (channel >= 2)
        return segment % 2 == 0 ? 0.3f * n : 0.0f;

    switch (segment)
    {
        case 0:  return 0.2f * n;
        case 1:  return (channel == 0 ? 1.4f : -1.1f) * std::sin ((float) i * 0.0576f);
        case 2:  return 0.0f;
        case 3:  return -0.0f;
        case 4:  return i % 37 == 0 ? (channel == 0 ? 1.0e-39f : -1.0e-39f) : 0.05f * n;
        case 5:
            if (i % 4800 == 100)
                return channel == 0 ? std::numeric_limits<float>::quiet_NaN() : std::numeric_limits<float>::infinity();
            return 0.9f * n;
        default: return channel == 0 ? 0.02f * n : -0.02f * n;
    }
}

struct Run
{
    explicit Run (Vandrel& p) : processor (p) {}

    Vandrel& processor;
    kelo::CustomState& state = processor.getCustomState();
    const kelo::ParameterMap& map = processor.getParameterMap();
    TestPlayHead playHead;
};

struct Case
{
    const char* name;
    juce::uint64 expected;
    double rate = 48000.0;
    int prepared = 512;
    std::vector<int> blocks { 512 };
    bool realEffects = false;
    int inputChannels = 2;
    bool sideChainBus = false;
    std::function<void (Run&)> setUp = {};
    // Called before each block with the block's first sample.
    std::function<void (Run&, int)> before = {};
};

constexpr int totalSamples = 33600; // seven segments at 48 kHz

juce::uint64 outputHash (const Case& c)
{
    Vandrel processor { c.realEffects ? Vandrel::EffectFactory (createProcessor) : Vandrel::EffectFactory (gainStubs) };
    Run run { processor };
    processor.setPlayHead (&run.playHead);
    // The Safety default comes from the settings file: every case starts from the same one.
    run.state.setValue ("Safety", true);
    if (! c.realEffects)
    {
        // The stub most cases chain follows the amount from 10 % to full gain.
        run.state.setValue ("StubGain3M", true);
        run.map.setValue ("StubGain3S", 10.0f);
        run.map.setValue ("StubGain3E", 100.0f);
    }
    if (c.setUp)
        c.setUp (run);

    processor.setPlayConfigDetails (c.inputChannels, 2, c.rate, c.prepared);
    if (c.sideChainBus)
    {
        auto* side = processor.getBus (true, 1);
        EXPECT_TRUE (side != nullptr && side->enable (true));
    }
    processor.prepareToPlay (c.rate, c.prepared);

    const int maxBlock = *std::max_element (c.blocks.begin(), c.blocks.end());
    juce::AudioBuffer<float> buffer (4, maxBlock);
    juce::MidiBuffer midi;
    juce::uint64 hash = 14695981039346656037ull;

    for (int start = 0, b = 0; start < totalSamples; ++b)
    {
        const int n = std::min (c.blocks[(size_t) b % c.blocks.size()], totalSamples - start);
        if (c.before)
            c.before (run, start);

        juce::AudioBuffer<float> view (buffer.getArrayOfWritePointers(), 4, 0, n);
        for (int ch = 0; ch < 4; ++ch)
            for (int i = 0; i < n; ++i)
                view.setSample (ch, i, signal (ch, start + i));

        processor.processBlock (view, midi);
        run.playHead.ppq = *run.playHead.ppq + (double) n / c.rate * 2.0; // 120 bpm

        for (int i = 0; i < n; ++i)
            for (int ch = 0; ch < 2; ++ch)
            {
                juce::uint32 bits;
                const float x = view.getSample (ch, i);
                std::memcpy (&bits, &x, sizeof bits);
                for (int k = 0; k < 4; ++k)
                {
                    hash ^= (bits >> (8 * k)) & 0xffu;
                    hash *= 1099511628211ull;
                }
            }
        start += n;
    }
    return hash;
}

/** The value at sample `at`, set once the first block at or after it begins. */
std::function<void (Run&, int)> at (int sample, std::function<void (Run&)> change)
{
    auto done = std::make_shared<bool> (false);
    return [=] (Run& r, int start)
    {
        if (! *done && start >= sample)
        {
            *done = true;
            change (r);
        }
    };
}

std::function<void (Run&, int)> inTurn (std::vector<std::function<void (Run&, int)>> steps)
{
    return [=] (Run& r, int start)
    {
        for (const auto& s : steps)
            s (r, start);
    };
}

void chain (Run& r, const char* json) { r.state.setValue ("Proc", juce::JSON::parse (json)); }

/** Built afresh for every run: the changes keep whether they have fired. */
std::vector<Case> cases()
{
    return {
        { "defaults, empty chain", 0x568c0eb2d4e2c742ull },
        { "1-sample blocks", 0x568c0eb2d4e2c742ull, 48000.0, 512, { 1 } },
        { "odd blocks and one longer than prepared, active chain", 0xd4129ce08eec9ccfull, 48000.0, 128, { 7, 13, 1, 100, 300, 128 }, false, 2, false,
          [] (Run& r)
          {
              static_cast<StubEffect*> (r.processor.getEffect (Delay))->latency = 3.0f;
              r.map.setValue ("Amount", 50.0f);
              chain (r, "[3, -1, -1, -1, -1, -1, -1]");
          } },
        { "1-sample blocks, active chain with latency", 0x15bb93616c87eeb3ull, 48000.0, 64, { 1 }, false, 2, false,
          [] (Run& r)
          {
              static_cast<StubEffect*> (r.processor.getEffect (Reverb))->latency = 5.0f;
              r.map.setValue ("Amount", 80.0f);
              chain (r, "[14, 3, -1, -1, -1, -1, -1]");
          } },
        { "limiter off, on, off", 0x22737b819b9cd822ull, 48000.0, 512, { 64, 31 }, false, 2, false,
          [] (Run& r) { r.state.setValue ("Safety", false); },
          inTurn ({ at (11000, [] (Run& r) { r.state.setValue ("Safety", true); }),
                    at (22000, [] (Run& r) { r.state.setValue ("Safety", false); }) }) },
        { "limiter off at 44.1 kHz in 1-sample blocks", 0xd1a66396d9ef1a06ull, 44100.0, 256, { 1 }, false, 2, false,
          [] (Run& r) { r.state.setValue ("Safety", false); } },
        { "active empty chain, mix and output", 0x80964b3952b3f3fbull, 48000.0, 512, { 33 }, false, 2, false,
          [] (Run& r) { r.map.setValue ("Amount", 60.0f); r.map.setValue ("Mix", 70.0f); r.map.setValue ("Gain", -6.0f); } },
        { "stubs with latency, macro automated", 0x29f80522955ad8d4ull, 48000.0, 512, { 64 }, false, 2, false,
          [] (Run& r)
          {
              static_cast<StubEffect*> (r.processor.getEffect (Delay))->latency = 37.5f;
              static_cast<StubEffect*> (r.processor.getEffect (Reverb))->latency = 12.0f;
              r.map.setValue ("StubGain3S", 20.0f);
              r.map.setValue ("StubGain3E", 90.0f);
              chain (r, "[3, 14, -1, -1, -1, -1, -1]");
          },
          [] (Run& r, int start) { r.map.setValue ("Amount", (float) ((start / 64) % 101)); } },
        { "chain swapped, knobs set while chained and while not", 0xacce2bcb9a046de5ull, 48000.0, 512, { 100 }, false, 2, false,
          [] (Run& r) { r.map.setValue ("Amount", 50.0f); chain (r, "[0, 1, -1, -1, -1, -1, -1]"); },
          inTurn ({ at (5000, [] (Run& r) { r.map.setValue ("StubGain0C", 80.0f); r.map.setValue ("StubGain5C", 10.0f); }),
                    at (9000, [] (Run& r)
                    {
                        r.state.setValue ("StubGain0M", true);
                        r.state.setValue ("StubGain0U", 0.7);
                        r.map.setValue ("StubGain0E", 30.0f);
                    }),
                    at (12000, [] (Run& r) { chain (r, "[5, -1, 0, -1, -1, -1, -1]"); }),
                    at (20000, [] (Run& r) { r.map.setValue ("StubGain5C", 95.0f); r.map.setValue (getEnableParameterId (Filter12), 0.0f); }),
                    at (24000, [] (Run& r) { r.map.setValue (getEnableParameterId (Pan), 0.0f); }) }) },
        { "bypass mid-run", 0x1c6bedc50d9e1a96ull, 48000.0, 512, { 256 }, false, 2, false,
          [] (Run& r) { r.map.setValue ("Amount", 40.0f); chain (r, "[3, -1, -1, -1, -1, -1, -1]"); },
          inTurn ({ at (8000, [] (Run& r) { r.map.setValue ("Byp", 1.0f); }),
                    at (20000, [] (Run& r) { r.map.setValue ("Byp", 0.0f); }) }) },
        { "tails off, macro to zero", 0x3d9bd0c422284e66ull, 48000.0, 512, { 128 }, false, 2, false,
          [] (Run& r) { r.map.setValue ("Tails", 0.0f); r.map.setValue ("Amount", 50.0f); chain (r, "[3, -1, -1, -1, -1, -1, -1]"); },
          at (10000, [] (Run& r) { r.map.setValue ("Amount", 0.0f); }) },
        { "smoothing on, macro stepping", 0xd878f4bdb1a2e0a2ull, 48000.0, 512, { 96 }, false, 2, false,
          [] (Run& r) { r.state.setValue ("isSmoothingOn", true); chain (r, "[3, -1, -1, -1, -1, -1, -1]"); },
          [] (Run& r, int start) { r.map.setValue ("Amount", ((start / 4000) % 2) != 0 ? 70.0f : 0.0f); } },
        { "smoothing and always on", 0xe092dfee3b6c688ull, 48000.0, 512, { 96 }, false, 2, false,
          [] (Run& r) { r.state.setValue ("isSmoothingOn", true); r.map.setValue ("AlwOn", 1.0f); chain (r, "[3, -1, -1, -1, -1, -1, -1]"); } },
        { "mix and output on the macro", 0x5c51bc5d3ec689faull, 48000.0, 512, { 200 }, false, 2, false,
          [] (Run& r)
          {
              r.state.setValue ("DryWetMacro", true);
              r.state.setValue ("OutMacro", true);
              chain (r, "[3, -1, -1, -1, -1, -1, -1]");
          },
          [] (Run& r, int start) { r.map.setValue ("Amount", (float) ((start / 200) % 100)); } },
        { "LFO mode", 0x203e02795bac0f6bull, 48000.0, 512, { 480 }, false, 2, false,
          [] (Run& r) { r.state.setValue ("ROn", (int) ModulationMode::LFO); r.map.setValue ("LFOModeLength", 5.0f); chain (r, "[3, -1, -1, -1, -1, -1, -1]"); } },
        { "follower mode", 0x1574008b1f121b50ull, 48000.0, 512, { 64 }, false, 2, false,
          [] (Run& r) { r.state.setValue ("ROn", (int) ModulationMode::Follower); chain (r, "[3, -1, -1, -1, -1, -1, -1]"); } },
        { "side-chain mode", 0xe2c42830f69ae0d4ull, 48000.0, 512, { 512 }, false, 2, true,
          [] (Run& r) { r.state.setValue ("ROn", (int) ModulationMode::Sidechain); chain (r, "[3, -1, -1, -1, -1, -1, -1]"); } },
        // The Gate's ramp with its pendulum switch off, as the switch shows (it ran the
        // pendulum wave until the switch was first changed).
        { "gate mode, transport playing", 0xb5b2a27f610ae61dull, 48000.0, 512, { 256 }, false, 2, false,
          [] (Run& r)
          {
              r.playHead.playing = true;
              r.state.setValue ("ROn", (int) ModulationMode::Gate);
              chain (r, "[3, -1, -1, -1, -1, -1, -1]");
          },
          inTurn ({ at (4000, [] (Run& r) { r.map.setValue ("TriggerStart", 1.0f); r.map.setValue ("TriggerStop", 0.0f); }),
                    at (25000, [] (Run& r) { r.map.setValue ("TriggerStart", 0.0f); r.map.setValue ("TriggerStop", 1.0f); }) }) },
        { "sequencer mode, transport playing", 0x92f6c5ee518ebbc4ull, 48000.0, 512, { 128 }, false, 2, false,
          [] (Run& r)
          {
              r.playHead.playing = true;
              r.state.setValue ("ROn", (int) ModulationMode::Sequencer);
              r.state.setValue ("RLoop", true);
              chain (r, "[3, -1, -1, -1, -1, -1, -1]");
          },
          at (1000, [] (Run& r) { r.map.setValue ("RStart", 1.0f); }) },
        { "mono input", 0x13e252bef825b35dull, 48000.0, 512, { 160 }, false, 1, false,
          [] (Run& r) { r.map.setValue ("Amount", 30.0f); chain (r, "[3, -1, -1, -1, -1, -1, -1]"); } },
        { "real effects, macro half way", 0x3a3b00b830e4d2d8ull, 48000.0, 512, { 512, 77 }, true, 2, false,
          [] (Run& r) { r.map.setValue ("Amount", 50.0f); chain (r, "[17, 15, 16, -1, -1, -1, -1]"); } },
    };
}
} // namespace

TEST (OutputPin, EveryCaseGivesTheRecordedOutputBitForBit)
{
    for (const auto& c : cases())
    {
        const auto hash = outputHash (c);
        EXPECT_EQ (hash, c.expected) << c.name << ": 0x" << juce::String::toHexString ((juce::int64) hash) << "ull";
    }
}

} // namespace output_pin_test
