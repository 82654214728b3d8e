#pragma once

#include <algorithm>
#include <vector>

namespace kelo
{

/** A listener list that calls in registration order (juce::ListenerList calls
    the last-registered first). A listener removed during a call is not called
    afterwards and no other listener is skipped; one added during a call is
    first called by the next one. Not thread-safe: the owner serialises. */
template <typename ListenerType>
class OrderedListenerList
{
public:
    void add (ListenerType* l)
    {
        if (l != nullptr && ! contains (l))
            listeners.push_back (l);
    }

    void remove (ListenerType* l)
    {
        const auto it = std::find (listeners.begin(), listeners.end(), l);
        if (it == listeners.end())
            return;

        const auto index = (size_t) std::distance (listeners.begin(), it);
        listeners.erase (it);

        for (auto* iter : activeIterations)
        {
            if (index < iter->next)
                --iter->next;
            if (index < iter->end)
                --iter->end;
        }
    }

    bool contains (ListenerType* l) const { return std::find (listeners.begin(), listeners.end(), l) != listeners.end(); }
    bool isEmpty() const noexcept         { return listeners.empty(); }
    size_t size() const noexcept          { return listeners.size(); }

    template <typename Callback>
    void call (Callback&& callback)
    {
        Iteration iter { 0, listeners.size() };
        activeIterations.push_back (&iter);

        while (iter.next < iter.end)
        {
            auto* l = listeners[iter.next++];
            callback (*l);
        }

        activeIterations.erase (std::find (activeIterations.begin(), activeIterations.end(), &iter));
    }

private:
    struct Iteration { size_t next, end; };

    std::vector<ListenerType*> listeners;
    std::vector<Iteration*> activeIterations;
};

} // namespace kelo
