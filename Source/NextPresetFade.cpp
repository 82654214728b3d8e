#include "NextPresetFade.h"

NextPresetFade::NextPresetFade() = default;

NextPresetFade::~NextPresetFade()
{
    // What waits would act on an owner that is going away.
    poll.stopTimer();
    waiting.clear();
}

void NextPresetFade::setStepsToTarget (int steps) noexcept
{
    stepsToTarget = juce::jmax (0, steps);
    fadeSamples = (int) std::lround ((double) stepsToTarget * sampleRate / 1000.0);
    from = to = current = 1.0f;
    position = rampLength = 0;
    published = 1.0f;
    level.store (1.0f, std::memory_order_relaxed);
}

void NextPresetFade::prepare (int rate, int blockSize) noexcept
{
    sampleRate = juce::jmax (1, rate);
    fadeSamples = (int) std::lround ((double) stepsToTarget * sampleRate / 1000.0);
    // Longer than the fade and two blocks: a host that runs sends blocks more often.
    idleMilliseconds.store ((juce::uint32) (100 + 2 * std::ceil (juce::jmax (0, blockSize) * 1000.0 / sampleRate)), std::memory_order_relaxed);

    // Counts as a sign of audio about to run, as a block does.
    settleAtRequest();
    prepared.store (true, std::memory_order_release);
}

void NextPresetFade::settleAtRequest() noexcept
{
    const auto r = request.load (std::memory_order_acquire);
    seenRequest = r;
    to = from = current = published = (r & 1u) != 0 ? 1.0f : 0.0f;
    position = rampLength = 0;
    level.store (current, std::memory_order_relaxed);
    if (current == 0.0f)
        silentFor.store (r >> 1, std::memory_order_release);
    blocks.store (++blockCount, std::memory_order_relaxed);
}

//==============================================================================
void NextPresetFade::runFaded (std::function<void()> action)
{
    jassert (juce::MessageManager::getInstanceWithoutCreating() == nullptr || juce::MessageManager::existsAndIsCurrentThread());

    const bool alreadyWaiting = ! waiting.empty();
    waiting.push_back (std::move (action));

    if (! prepared.load (std::memory_order_acquire) || audioHasStopped())
    {
        runWaiting();
        return;
    }

    // A fade out already asked for serves what joins it.
    if (! alreadyWaiting)
    {
        requestFadeOut();
        poll.startTimer (1);
    }
}

void NextPresetFade::service()
{
    // Watched whether or not anything waits, so that a request knows at once when no audio runs.
    const bool stopped = audioHasStopped();
    audioRunning = ! stopped;
    if (waiting.empty())
    {
        poll.stopTimer();
        return;
    }

    const auto count = request.load (std::memory_order_relaxed) >> 1;
    if (silentFor.load (std::memory_order_acquire) == count || stopped)
        runWaiting();
}

void NextPresetFade::requestFadeOut() noexcept
{
    const auto count = (request.load (std::memory_order_relaxed) >> 1) + 1;
    request.store (count << 1, std::memory_order_release);
}

void NextPresetFade::runWaiting()
{
    // An action that asks for a fade of its own finds an empty list and waits for it.
    auto actions = std::move (waiting);
    waiting.clear();
    for (auto& action : actions)
        if (action)
            action();

    if (waiting.empty())
        fadeBackIn();
}

void NextPresetFade::fadeBackIn()
{
    request.store (request.load (std::memory_order_relaxed) | 1u, std::memory_order_release);
    poll.stopTimer();
}

void NextPresetFade::dropWaiting()
{
    if (waiting.empty())
        return;

    waiting.clear();
    fadeBackIn();
}

bool NextPresetFade::audioHasStopped() noexcept
{
    const auto now = clock();
    const auto seen = blocks.load (std::memory_order_relaxed);
    if (seen != blocksSeen)
    {
        blocksSeen = seen;
        lastProgress = now;
        return false;
    }
    // Unsigned, so the counter's wrap does no harm.
    return now - lastProgress > idleMilliseconds.load (std::memory_order_relaxed);
}

//==============================================================================
void NextPresetFade::aim (float target) noexcept
{
    // As a smoothed value does: an unchanged target starts nothing.
    if (target == to)
        return;

    from = current;
    to = target;
    position = 0;
    rampLength = fadeSamples;
    if (rampLength <= 0)
        current = to;
}

void NextPresetFade::process (juce::AudioBuffer<float>& block) noexcept
{
    const auto r = request.load (std::memory_order_acquire);
    if (r != seenRequest)
    {
        seenRequest = r;
        aim ((r & 1u) != 0 ? 1.0f : 0.0f);
    }

    const int n = block.getNumSamples();
    if (position < rampLength)
    {
        auto* const* data = block.getArrayOfWritePointers();
        const auto length = (float) rampLength;
        for (int i = 0; i < n; ++i)
        {
            // The last step lands on the target exactly.
            ++position;
            current = position >= rampLength ? to : from + (to - from) * ((float) position / length);
            for (int c = 0; c < block.getNumChannels(); ++c)
                data[c][i] *= current;
            if (position >= rampLength)
            {
                rampLength = 0;
                block.applyGain (i + 1, n - i - 1, current);
                break;
            }
        }
    }
    else if (current != 1.0f)
    {
        block.applyGain (current);
    }

    if (current != published)
    {
        published = current;
        level.store (current, std::memory_order_relaxed);
    }
    if (current == 0.0f && to == 0.0f)
        silentFor.store (r >> 1, std::memory_order_release);
    blocks.store (++blockCount, std::memory_order_relaxed);
}

void NextPresetFade::skip() noexcept
{
    settleAtRequest();
}
