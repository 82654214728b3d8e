#pragma once

#include <vector>

namespace kelo
{

/** A plain single-channel sample store of ten seconds at 44.1 kHz. The owner writes
    one sample per tick and moves readIndex itself (the reverser reads it backwards). */
class CircularBuffer
{
public:
    /** Ten seconds of silence at 44.1 kHz, or no samples until allocate (message thread, never during processing). */
    explicit CircularBuffer (bool allocateNow = true);

    /** Ten seconds of silence; the positions stay (message thread, never during processing). */
    void allocate();
    /** Frees the samples; write, read and pushZeros need them (message thread, never during processing). */
    void release();

    /** Stores a sample and advances the write position, wrapping at the end (audio thread). */
    void write (float value) noexcept;

    /** The sample at the read position; the position does not move (audio thread). */
    void read (float& out) const noexcept;

    /** Writes n silent samples (audio thread). */
    void pushZeros (int n) noexcept;

    /** Silences every sample; both positions stay where they are (audio thread). */
    void clear() noexcept;

    int readIndex = 0;
    int writeIndex = 0;
    std::vector<float> data;
    int size;
};

} // namespace kelo
