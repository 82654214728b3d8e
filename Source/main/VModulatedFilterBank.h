#pragma once

#include "VProcessor.h"
#include "EffectHelpers.h"
#include "kelo/dsp/FilterBank.h"
#include "kelo/dsp/TessolinLfo.h"
#include <array>

/** "Mod Filter": a bank of four resonant fifth-wide bands per channel; a cosine LFO
    fades the even and odd bands against each other (mirrored between the channels)
    and a triangle at twice its rate sweeps the band edges upward. */
class VModulatedFilterBank : public VProcessor
{
public:
    /** Builds the banks and describes the parameters (message thread, construction only). */
    VModulatedFilterBank();
    /** Destroyed with the processor (message thread). */
    ~VModulatedFilterBank() override;

    /** Follows the host tempo while synced; the LFOs keep their phases (audio thread). */
    void onHostInfoChanged (const HostInfo* info) override;
    /** Clears the banks, restarts the LFOs and the mixer (audio thread, or message thread while not processing). */
    void reset() override;
    /** Snaps the banks' output ramps only (audio thread). */
    void resetOnActivation() override;
    /** Left bank on channel 0, right bank on channel 1, blended with the input (audio thread). */
    void process (juce::AudioBuffer<float>& block) override;
    /** Banks, LFOs and mixer for the rate (message thread, never during processing). */
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // Setters (audio thread, or the preparing thread while not processing).
    /** Wet share in %, 0..100. */
    void setAmount (float percent) noexcept;
    /** Free LFO rate in Hz, 0..30; kept while synced, applied when sync turns off. */
    void setFreeRate (float hz) noexcept;
    /** Synced LFO rate as a ShortDivisions index. */
    void setSyncedRate (float index) noexcept;
    /** Spread in %, 0..100: the upper bands' attenuation and the sweep depth. */
    void setSpread (float percent) noexcept;
    /** Resonance, 0.005..16, with a small level compensation. */
    void setGain (float q) noexcept;
    /** Sync switch: exactly 0 or 1; other values leave it. */
    void setSync (float on) noexcept;

    /** Read-outs for tests and displays (audio thread). */
    float getRate() const noexcept      { return rate; }
    float getFreeRate() const noexcept  { return freeRate; }
    float getSweepDepth() const noexcept { return sweepDepth; }
    const std::array<float, 4>& getLeftWeights() const noexcept  { return leftWeights; }
    const std::array<float, 4>& getRightWeights() const noexcept { return rightWeights; }
    kelo::FilterBank& getLeftBank() noexcept  { return leftBank; }
    kelo::FilterBank& getRightBank() noexcept { return rightBank; }
    const kelo::tessolin::LFO& getLfoA() const noexcept { return lfoA; }
    const kelo::tessolin::LFO& getLfoB() const noexcept { return lfoB; }

    static constexpr int bandCount = 4;

private:
    static std::vector<float> rightEdgeList();
    void setLfoRate (float hz) noexcept;
    void updateSyncedRate() noexcept;

    static constexpr float fifthRatio = 1.49830711f;
    static constexpr float leftBase = 220.0f, rightBase = 320.0f;
    const std::vector<float> leftEdges { 220.0f, 329.6275634765625f, 329.6275634765625f, 493.8833312988281f,
                                         493.8833312988281f, 739.9888916015625f, 739.9888916015625f, 1108.7305908203125f };
    const std::vector<float> rightEdges = rightEdgeList();
    kelo::FilterBank leftBank { bandCount, leftEdges };
    kelo::FilterBank rightBank { bandCount, rightEdges };
    float bankSampleRate = 44100.0f;
    bool synced = false;
    float rate = 30.0f, freeRate = 30.0f;
    kelo::tessolin::LFO lfoA { 44100.0f }, lfoB { 44100.0f };
    float spread = 0.0f, sweepDepth = 0.0f;
    const float sweepRange = 0.4f;
    std::array<float, 4> leftWeights {}, rightWeights {};
    float syncedLength = 1.0f;
    float tempo = 120.0f;
    float a = 0.0f, oneMinusA = 0.0f, b = 0.0f, oneMinusB = 0.0f;
    float amount = 1.0f;
    juce::dsp::DryWetMixer<float> mixer { 10 };
    const EffectHelpers::NoteDivisions divisions = EffectHelpers::ShortDivisions();
};
