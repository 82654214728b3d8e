#pragma once

#include <JuceHeader.h>

/** Feed-forward gain computer: threshold, quadratic soft knee, slope and
    one-pole ballistics in dB, then make-up gain; writes linear gains. */
struct DynamicsDetector
{
    /** Turns a level signal into per-sample gains; input and gains may alias (audio thread). */
    void process (const float* input, float* gains, int numSamples) noexcept;
    /** The same for a block whose levels are all at most peak, for an owner that may not need
        the gains: the envelope ends as process leaves it, and the gains are those of process
        unless they vary and are not wanted. Less work where the block cannot move the gain:
        with every level below the curve the curve is not computed, and an envelope that the
        release no longer moves stays where it is. True when every gain is the same, which is
        then written to all of them (audio thread). */
    bool process (const float* input, float* gains, int numSamples, float peak, bool wantGains) noexcept;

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
    /** Whether the static curve gives no change for any level up to peak. */
    bool isBelowCurve (float peak) noexcept;
    /** The make-up gain as a linear factor, worked out again only when it changed. */
    float makeupFactor() noexcept;

    // Worked out again whenever the settings they come from change.
    float factorOfMakeup = 1.0f, makeupOfFactor = 0.0f;
    float curveStart = 0.0f, thresholdOfStart = std::numeric_limits<float>::quiet_NaN(), kneeOfStart = 0.0f;
};
