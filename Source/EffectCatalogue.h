#pragma once

// The effect catalogue's ids and the counts that follow from it. Plain C++,
// no JUCE, so that the build-time art generator draws exactly the menu tiles
// and card pictures the editor reads.

/** The 28 effects in catalogue order; 28 means none, -1 marks an empty chain slot.
    The fixed type makes every int a valid value, so ids read from outside can be
    carried as a ProcessorId and checked later. */
enum ProcessorId : int
{
    Pan = 0, Bitcrusher, Chorus, Delay, Distortion, Filter12, Filter24, Flanger, Noise, Tone,
    Compressor, Phaser, Shifter, Pump, Reverb, Wide, Tremolo, Utility, RetroVerb, SimpleCompressor,
    Warp, ShifterPlus, Reverser, Repeater, SpeakerEmulation, VintageChorus, Eq, ModulatedFilterBank,
    NumProcessorIds,
    NoProcessor = NumProcessorIds
};

/** The card pictures are drawn per family, 1 to this number; several effects whose
    views share a layout share one (0 is the empty card's picture). */
inline constexpr int numPictureFamilies = 13;

/** The effect menu's items: "CLEAR", then one per effect. */
inline constexpr int numEffectMenuItems = NumProcessorIds + 1;
