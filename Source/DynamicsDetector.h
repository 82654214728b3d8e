#pragma once

#include <JuceHeader.h>

/** Feed-forward gain computer: threshold, quadratic soft knee, slope and
    one-pole ballistics in dB, then make-up gain; writes linear gains. */
struct DynamicsDetector
{
    /** Turns a level signal into per-sample gains; input and gains may alias (audio thread). */
    void process (const float* input, float* gains, int numSamples) noexcept;

    void setKnee (float width) noexcept  { kneeWidth = width; halfKnee = width * 0.5f; }
    void setAttack (float seconds) noexcept;
    void setRelease (float seconds) noexcept;
    /** 1 - exp (-1 / (rate x time)) in single precision; 1 while no rate is known. */
    static float coefficient (double sampleRate, float seconds) noexcept;

    /** Levels beyond +40 dBFS are read as +40 dBFS: they are not audio, and their
        reduction must not outlast them by seconds. */
    static constexpr float maxLevel = 100.0f;

    double sampleRate = 0.0;
    float kneeWidth = 0.0f;
    float halfKnee = 0.0f;
    float threshold = -10.0f;
    float attackTime = 0.01f;
    float releaseTime = 0.15f;
    float slope = -0.5f;
    float makeupGain = 0.0f;
    float envelope = 0.0f;
    float attackCoefficient = 1.0f;
    float releaseCoefficient = 1.0f;
    /** The deepest gain change in dB; below it the owner's clipper takes over, and a
        monster burst releases no slower than the overload at the floor. */
    float envelopeFloor = -std::numeric_limits<float>::infinity();

private:
    /** Static curve per sample into changes (bounded by envelopeFloor); non-zero if any change is. */
    std::int32_t computeChanges (const float* input, float* changes, int numSamples) const noexcept;
};
