#pragma once

#include <JuceHeader.h>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

namespace kelo
{

/** MIDI learn of control changes: the mapping list, its text form and the
    handling of each block's MIDI.

    A learn target is an index into a fixed list of ids that the owner gives once
    (setLearnTargets). The audio thread works on plain indices only: it reads a
    fixed-size binding table that the other threads build and publish with one
    atomic exchange, and it hands each learned (target, controller) pair back
    through a lock-free queue. The message thread turns those pairs into the
    mapping list and its text. */
class MidiLearn
{
public:
    struct Mapping
    {
        juce::String parameterId;
        int ccNumber = 0;

        bool operator== (const Mapping& other) const { return ccNumber == other.ccNumber && parameterId == other.parameterId; }
    };

    using MappingList = std::vector<Mapping>;

    /** Bindings the audio thread can follow; list entries past this many are not applied. */
    static constexpr int maxBindings = 4096;
    static constexpr int numControllers = 128;

    /** No mappings, learning off (message thread, construction only). */
    MidiLearn();
    /** Destroyed with its owner (message thread). */
    virtual ~MidiLearn();

    //==============================================================================
    /** Handles one block's MIDI: control changes only, value = data2 / 128 (audio thread). */
    void processMidi (const juce::MidiBuffer& midi) noexcept;

    /** The target the next learned controller binds to; -1 names none (audio thread). */
    void setArmedTarget (int target) noexcept { armedTarget.store (target, std::memory_order_relaxed); }
    /** The armed target (any thread). */
    int getArmedTarget() const noexcept       { return armedTarget.load (std::memory_order_relaxed); }

    /** Learning on or off (any thread). */
    void setLearnMode (bool on) noexcept      { learnMode.store (on, std::memory_order_relaxed); }
    /** Learning is on (any thread). */
    bool isLearnMode() const noexcept         { return learnMode.load (std::memory_order_relaxed); }
    /** Control changes move their targets, or are ignored (any thread). */
    void setCcEnabled (bool on) noexcept      { ccEnabled.store (on, std::memory_order_relaxed); }
    /** Control changes move their targets (any thread). */
    bool isCcEnabled() const noexcept         { return ccEnabled.load (std::memory_order_relaxed); }

    //==============================================================================
    /** Applies the pairs the audio thread learned to the list, and stores the list
        when it changed; a timer calls it, and a save before it saves the list. The
        list lock makes one caller at a time the queue's reader (any thread but the
        audio thread). */
    void handOverLearnedBindings();
    /** Forgets the pairs learned and not yet handed over: a restored list wins over
        them (any thread but the audio thread). */
    void dropLearnedBindings();

    /** Replaces the list and publishes its bindings to the audio thread (any thread but the audio thread). */
    void setMappings (MappingList newMappings);
    /** A copy of the list (any thread but the audio thread). */
    MappingList getMappings() const;

    /** The stored text: per mapping id, " : ", number (cut to 150 characters), then " ; " (any thread). */
    static juce::String mappingsToText (const MappingList& list);
    /** Parses the stored text; never fails, whatever the text holds (any thread). */
    static MappingList mappingsFromText (const juce::String& text);

protected:
    /** Fixes the ids that targets index; call once before any MIDI arrives (message thread, construction only). */
    void setLearnTargets (const std::vector<juce::String>& ids);

    /** Moves a target to a normalised value; unknown targets do nothing (audio thread). */
    virtual void applyLearnedValue (int target, float value) noexcept = 0;
    /** Writes the list's text to the owner's state (handOverLearnedBindings' thread). */
    virtual void storeMappings (MappingList list) = 0;
    /** Reads the list back from the owner's state (any thread but the audio thread). */
    virtual void loadMappings() = 0;

private:
    /** Controller c drives targets[ccStart[c] .. ccStart[c + 1]), in list order. */
    struct BindingTable
    {
        std::array<int, numControllers + 1> ccStart {};
        std::array<int, maxBindings> targets {};
    };

    struct LearnedPair
    {
        int target = -1, ccNumber = -1;
        bool operator== (const LearnedPair& o) const noexcept { return target == o.target && ccNumber == o.ccNumber; }
    };

    static constexpr int queueSize = 256;
    static constexpr int freshBit = 4;

    void publish (const MappingList& list);
    int targetOf (const juce::String& id) const;
    void takeFreshTable() noexcept;
    bool pushLearned (LearnedPair pair) noexcept;
    void queueLearned (LearnedPair pair) noexcept;

    std::atomic<bool> learnMode { false }, ccEnabled { false };
    std::atomic<int> armedTarget { -1 };

    // The list belongs to the threads that are not the audio thread.
    mutable juce::CriticalSection listLock;
    MappingList mappings;
    std::vector<juce::String> targetIds;
    std::map<juce::String, int> targetIndex;

    // Three tables: the audio thread holds one, one waits with the fresh bit when
    // newly published, and the writer fills the third, so no table is ever read
    // and written at once.
    std::unique_ptr<BindingTable[]> tables;
    std::atomic<int> middleTable { 1 };
    int frontTable = 0; // audio thread
    int backTable = 2;  // writer, under listLock

    // Learned pairs, audio thread to message thread. When the queue is full the
    // newest pair waits in overflow and goes in first at the next block, so the
    // last pair learned is never lost.
    juce::AbstractFifo learnedFifo { queueSize };
    std::array<LearnedPair, queueSize> learnedQueue;
    LearnedPair lastQueued, overflow; // audio thread
    bool hasOverflow = false;         // audio thread

    JUCE_DECLARE_NON_COPYABLE (MidiLearn)
};

} // namespace kelo
