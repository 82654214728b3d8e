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
};
