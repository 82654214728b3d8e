#pragma once

#include <JuceHeader.h>
#include <atomic>

/** The Sequencer length a note-value switch asks for. A switch may move on the
    audio thread (host automation inside the VST3 process call, MIDI), which never
    writes custom state, so the length waits here for a thread that may: the
    message thread's next hand-over, or a save, which must hold the length of the
    switches it saves. A restore drops what waits: the length it writes wins over
    a switch moved before it. */
class SequencerLengthRequest
{
public:
    /** Asks for the length of note-value row `index` (any thread, lock-free). */
    void request (int index) noexcept { requested.store (index, std::memory_order_release); }

    /** Hands a waiting request to write (index), once (any thread but the audio thread). */
    template <typename Write>
    void take (Write&& write)
    {
        // Taking and writing are one step against drop(): a request taken
        // before a restore is never written after it.
        const juce::ScopedLock sl (lock);
        const auto index = requested.exchange (-1, std::memory_order_acq_rel);
        if (index >= 0)
            write (index);
    }

    /** Forgets a waiting request (any thread but the audio thread). */
    void drop()
    {
        const juce::ScopedLock sl (lock);
        requested.store (-1, std::memory_order_release);
    }

private:
    std::atomic<int> requested { -1 };
    juce::CriticalSection lock;
};
