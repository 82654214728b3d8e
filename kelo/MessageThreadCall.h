#pragma once

#include <JuceHeader.h>
#include <functional>

namespace kelo
{

/** Runs work on a component: at once on the message thread, otherwise posted
    to it. A posted call does nothing when the component is gone by then.

    Custom-state listeners use it: a host restoring state writes keys on its own
    thread, and components may only be touched on the message thread. Make the
    SafePointer on the message thread (in the component's constructor): creating
    a component's first weak reference is not thread-safe, copying one is. (any thread) */
template <typename ComponentType>
void callOnMessageThread (const juce::Component::SafePointer<ComponentType>& component,
                          std::function<void (ComponentType&)> work)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (auto* c = component.getComponent())
            work (*c);
        return;
    }

    juce::MessageManager::callAsync ([component, work = std::move (work)]
    {
        if (auto* c = component.getComponent())
            work (*c);
    });
}

} // namespace kelo
