#include "NextPresetFade.h"

NextPresetFade::NextPresetFade (std::atomic<float>& gain) : gainOut (gain) {}

NextPresetFade::~NextPresetFade()
{
    // Joins the timer thread before the ramp goes away.
    stopTimer();
}

void NextPresetFade::setStepsToTarget (int steps) noexcept
{
    stepsToTarget = juce::jmax (0, steps);
    current = target;
    countdown.store (0, std::memory_order_release);
}

void NextPresetFade::captureScale() noexcept
{
    // The level to return to. A gain left at silence (or garbage) must not
    // become the level of the fade in, or the output would stay muted.
    const auto g = gainOut.load (std::memory_order_relaxed);
    scale = (std::isfinite (g) && g > 0.0f) ? juce::jmin (g, 1.0f) : 1.0f;
}

void NextPresetFade::setTarget (float newTarget) noexcept
{
    if (newTarget == target)
        return;

    target = newTarget;

    if (stepsToTarget <= 0)
    {
        current = target;
        gainOut.store (current * scale, std::memory_order_relaxed);
        countdown.store (0, std::memory_order_release);
        return;
    }

    step = (target - current) / (float) stepsToTarget;
    countdown.store (stepsToTarget, std::memory_order_release);
}

void NextPresetFade::tick() noexcept
{
    auto remaining = countdown.load (std::memory_order_acquire);
    if (remaining <= 0)
        return;

    --remaining;
    // The last step lands on the target exactly, whatever the accumulated rounding.
    current = remaining == 0 ? target : current + step;
    gainOut.store (current * scale, std::memory_order_relaxed);
    countdown.store (remaining, std::memory_order_release);
}

void NextPresetFade::fadeOut()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    captureScale();
    runToTarget (0.0f);
}

void NextPresetFade::fadeIn()
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());
    runToTarget (1.0f);
}

void NextPresetFade::runToTarget (float newTarget)
{
    setTarget (newTarget);

    if (getRemainingSteps() > 0)
    {
        startTimer (1);

        // Elapsed time in unsigned arithmetic stays right across the counter's wrap.
        const auto start = juce::Time::getMillisecondCounter();
        while (getRemainingSteps() > 0 && juce::Time::getMillisecondCounter() - start < (juce::uint32) maxWaitMilliseconds)
            juce::Time::waitForMillisecondCounter (juce::Time::getMillisecondCounter() + 1);

        // Joins the timer thread, so no tick runs past this line.
        stopTimer();
    }

    // A fade cut short by the bound, or one that had nothing to do, ends on its target.
    if (getRemainingSteps() > 0 || current != target)
    {
        current = target;
        countdown.store (0, std::memory_order_release);
    }
    gainOut.store (current * scale, std::memory_order_relaxed);
}
