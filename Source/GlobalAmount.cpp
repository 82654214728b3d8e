// The transport record, the Sequencer, the per-block mode sources and the
// global amount that every moving knob follows.
#include "PluginProcessor.h"
#include "main/ModulatedParameter.h"
#include "main/VRepeater.h"
#include "main/VWarp.h"

void Vandrel::updateHostInfo() noexcept
{
    const auto position = getPlayHead() != nullptr ? getPlayHead()->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>();

    if (! position.hasValue())
    {
        // Nothing new from the host: nothing changed since the last block.
        hostInfo.bpmChanged = hostInfo.newBar = hostInfo.playingChanged = false;
        hostInfo.alwaysOn = alwaysOn;
        return;
    }

    if (hostType != juce::PluginHostType::FruityLoops)
        if (const auto sig = position->getTimeSignature())
            if (sig->numerator > 0) // a numerator of 0 would divide the bar index by zero
                timeSignatureNumerator = sig->numerator;

    hostInfo.bpmChanged = false;
    if (const auto bpm = position->getBpm())
    {
        // Hosts sometimes report 0 or garbage while starting up; keep the last good tempo.
        if (std::isfinite (*bpm) && *bpm > 0.0)
        {
            gateSettings.tempo = (float) *bpm;
            hostInfo.bpmChanged = *bpm != hostInfo.bpm;
            hostInfo.bpm = *bpm;
        }
    }

    juce::int64 beats = (juce::int64) hostInfo.ppq;
    if (const auto ppq = position->getPpqPosition())
    {
        if (std::isfinite (*ppq))
        {
            // Far beyond any real session, but a huge position must not overflow the bar index.
            // The position stays at 0 or above for the bar index and the Sequencer; how far
            // it lies before 0 is kept beside it for the synced cycles.
            const auto reported = juce::jlimit (-1.0e15, 1.0e15, *ppq);
            hostInfo.ppq = juce::jmax (0.0, reported);
            hostInfo.leadIn = juce::jmax (0.0, -reported);
            beats = (juce::int64) hostInfo.ppq;
        }
    }

    const bool playing = position->getIsPlaying();
    stoppedStatus.store (! playing, std::memory_order_relaxed);

    hostInfo.playingChanged = playing != hostInfo.isPlaying;
    if (hostInfo.playingChanged)
    {
        hostInfo.bar = -1;
        hostInfo.isPlaying = playing;
    }

    if (playing)
    {
        const auto bar = (int) std::min<juce::int64> (beats / timeSignatureNumerator, std::numeric_limits<int>::max());
        hostInfo.newBar = bar != hostInfo.bar;
        hostInfo.bar = bar;
    }

    hostInfo.alwaysOn = alwaysOn;
}

void Vandrel::updateAutorunState() noexcept
{
    auto& seq = sequencerSettings;

    if (hostInfo.playingChanged)
    {
        if (hostInfo.isPlaying && seq.sequencerMode && seq.loop && ! seq.running)
            seq.startRequest = true;
        if (! hostInfo.isPlaying && seq.running)
            seq.stopRequest = true;
    }

    if (hostInfo.newBar && seq.startRequest)
    {
        seq.running = true;
        seq.startRequest = false;
        seq.startPosition = std::floor (hostInfo.ppq);
        requestRunState (2);
    }

    if (seq.stopRequest)
    {
        seq.stopRequest = false;
        seq.startPosition = -1.0;
        seq.running = false;
        requestRunState (0);
        sequencerValue = 0.0f;
        amountDirty = true;
    }

    sequencerRunning.store (seq.running, std::memory_order_relaxed);
    if (! seq.running)
        return;

    const double length = seq.length;
    const double s = seq.startPosition;
    double p = hostInfo.ppq;
    if (s > p)
        p += s;

    double d = length > 0.0 ? (p - s) / length : 0.0;

    if (seq.loop)
    {
        d = std::fmod (d, 1.0);
    }
    else
    {
        // The one-shot run ends 25 ms early at the current tempo, so the last
        // block still lands on the end value.
        const double e = length > 0.0 ? 1.0 - (hostInfo.bpm * 0.025 / 60.0) / length : 1.0;
        if (d > e || e <= 0.0)
        {
            seq.stopRequest = true;
            d = 1.0;
        }
        else
        {
            d /= e;
        }
    }

    if (seq.pendulum)
        d = 1.0 - std::abs (1.0 - 2.0 * d);

    sequencerValue = (float) juce::jlimit (0.0, 1.0, d);
    amountDirty = true;
}

void Vandrel::runModeSource (const juce::AudioBuffer<float>& main, int n) noexcept
{
    switch (mode)
    {
        case ModulationMode::Gate:
        {
            if (pendingGateRestart.exchange (false))
                gateDriver.restart();
            const bool pendulum = pendingGatePendulum.load();
            if (pendulum != gateDriver.pendulum)
                gateDriver.setPendulum (pendulum);

            gateDriver.synced = true;
            gateSettings.length = gateLength.load (std::memory_order_relaxed);
            const double beats = (double) gateSettings.length;
            if (beats > 0.0)
                gateDriver.syncedRate = (float) ((double) gateSettings.tempo / (beats * 60.0));
            gateDriver.run ((unsigned) juce::jmax (0, n));
            amountDirty = true;
            break;
        }

        case ModulationMode::LFO:
            lfoSource.setSyncBeats (lfoSettings.syncedLength);
            lfoSource.setSync (lfoSettings.sync);
            lfoSource.updateRate();
            lfoSource.onHostInfoChanged (&hostInfo);
            lfoSource.renderValues (n);
            amountDirty = true;
            break;

        case ModulationMode::Follower:
            mainFollower.detector.threshold = followerSettings.threshold;
            if (main.getNumChannels() >= 2 && n > 0)
            {
                mainFollower.detect (main);
                followerValue = mainFollower.lastValue (n);
            }
            amountDirty = true;
            break;

        case ModulationMode::Sidechain:
        {
            const juce::AudioBuffer<float> side (sideChainBuffer.getArrayOfWritePointers(), 1, 0, juce::jmin (n, sideChainBuffer.getNumSamples()));
            sideChainFollower.processSidechain (side, sideChainValue);
            amountDirty = true;
            break;
        }

        default:
            break;
    }

    // Outside its own mode the gate still takes pending restarts, so a stop is never lost.
    if (mode != ModulationMode::Gate && pendingGateRestart.exchange (false))
        gateDriver.restart();
}

void Vandrel::updateGlobalAmount (int) noexcept
{
    if (amountDirty)
    {
        amountDirty = false;
        const bool randomWave = lfoSettings.wave == 3;

        switch (mode)
        {
            case ModulationMode::Macro:
                amount = macroValue;
                break;

            case ModulationMode::Sequencer:
                sequencerChannel.publish (sequencerValue);
                if (sequencerSettings.running)
                {
                    const auto v = sequencerSettings.rangeStart + (sequencerSettings.rangeEnd - sequencerSettings.rangeStart) * sequencerValue;
                    sequencerValue = v;
                    amount = v;
                }
                else
                {
                    amount = 0.0f;
                }
                break;

            case ModulationMode::Follower:
                followerChannel.publish (followerValue);
                followerValue = ModulatedParameter::mapThroughCurve (followerValue, followerSettings.curve, followerSettings.rangeStart, followerSettings.rangeEnd);
                amount = followerValue;
                break;

            case ModulationMode::Gate:
                gateChannel.publish (gateValue);
                amount = gateDriver.running ? gateSettings.rangeStart + (gateSettings.rangeEnd - gateSettings.rangeStart) * gateValue : 0.0f;
                break;

            case ModulationMode::LFO:
                lfoChannel.publish (randomWave ? juce::jlimit (0.03f, 0.97f, lfoValue) : lfoValue);
                amount = ModulatedParameter::mapThroughCurve (lfoValue, lfoSettings.curve, lfoSettings.rangeStart, lfoSettings.rangeEnd);
                break;

            case ModulationMode::Sidechain:
                sideChainChannel.publish (sideChainValue);
                sideChainValue = ModulatedParameter::mapThroughCurve (sideChainValue, sideChainSettings.curve, sideChainSettings.rangeStart, sideChainSettings.rangeEnd);
                amount = sideChainValue;
                break;

            default:
                amount = 0.0f;
                break;
        }

        // A non-finite source (a bad setting from outside) must never reach the knobs.
        if (! std::isfinite (amount))
            amount = 0.0f;
        amount = juce::jlimit (0.0f, 1.0f, amount);

        amountChannel.publish (mode == ModulationMode::LFO && randomWave ? juce::jlimit (0.03f, 0.97f, amount) : amount);

        // Keep the chain alive where the source is running, however low it dips.
        const bool keepAlive = alwaysOn || (sequencerSettings.running && sequencerSettings.loop)
                               || mode == ModulationMode::Sequencer || mode == ModulationMode::Follower
                               || mode == ModulationMode::LFO || mode == ModulationMode::Sidechain
                               || (mode == ModulationMode::Gate && gateSettings.loopCopy);
        if (keepAlive && amount == 0.0f)
            amount = 0.001f;

        if (! alwaysOn && ((mode == ModulationMode::Sequencer && ! sequencerSettings.running)
                           || (mode == ModulationMode::Gate && ! gateDriver.running)))
            amount = 0.0f;

        applyEffectGates();
    }

    bool changed = false;
    if (amount > 0.0f && ! chainActive)
    {
        chainActive = true;
        changed = true;
    }
    else if (amount == 0.0f && chainActive)
    {
        chainActive = false;
        changed = true;
    }

    hostInfo.fxActive = chainActive;
    hostInfo.fxActiveChanged = changed;
}

void Vandrel::applyEffectGates() noexcept
{
    // The warp and the loop gate themselves from the amount, chained or not, so that
    // each comes back from (near) zero with a fresh start.
    for (auto* warp : warpEffects)
    {
        const bool closed = ! alwaysOn && amount <= 0.05f;
        warp->holdRamp.setTargetValue (closed ? 0.0f : 1.0f);
        warp->held = closed;
    }
    for (auto* loop : loopEffects)
        loop->gateRamp.setTargetValue (amount <= 0.02f ? 0.0f : 1.0f);
}

bool Vandrel::runStatusTick()
{
    // The learned bindings; publishStatus hands over the values and the length.
    handOverLearnedBindings();
    publishStatus();

    // The LFO's random bounds jump while audio runs; with none nobody hears them.
    const auto audioRuns = presetFade.sawAudioRunning();
    lfoSource.setBoundsRunning (audioRuns);
    // A change handed over from another thread meanwhile asked for the next tick itself.
    return audioRuns || presetFade.isWaiting();
}

void Vandrel::publishStatus()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    auto& state = getCustomState();

    applyMessageChanges();
    takeSequencerLengthRequest();
    // Runs what waits behind the preset fade when no audio runs to report its end.
    presetFade.service();

    // A chain changed by the editor, a preset or a switch reaches the host here.
    reportLatency();
    // Effects the audio thread has stopped running give their large buffers back.
    effectChain->releaseUnusedBuffers();

    const auto run = pendingRunState.exchange (-1);
    if (run >= 0)
        state.setValue (ParamIds::RState, run, true);

    if (blockRan.exchange (false))
    {
        state.setValue (ParamIds::isStuck, false);
        state.setValue (ParamIds::isStopped, stoppedStatus.load());
        state.setValue (ParamIds::isPitchPlusOn, pitchPlusStatus.load() && smoothingOnFlag.load());
    }

    if (pendingBypassMirror.exchange (false))
    {
        auto* p = getParameterMap().getParameter (ParamIds::Byp);
        const auto target = (bool) state.getValue (ParamIds::Byp) ? 1.0f : 0.0f;
        if (p != nullptr && p->getValue() != target)
        {
            p->beginChangeGesture();
            p->setValueNotifyingHost (target);
            p->endChangeGesture();
        }
    }
}
