#pragma once

#include <algorithm>
#include <vector>

namespace kelo
{

/** Per-channel delay rings for interpolated reads without wrapping: each ring of
    maximumDelay + 1 samples (at least 4) is stored twice over plus one sample, so
    the neighbours of any delay up to the maximum, plus three more, lie in one run
    of memory above the newest sample. Newer samples sit at lower addresses. */
class MirroredRing
{
public:
    /** Sizes and clears the rings, unless release took their samples away (message
        thread, never during processing). */
    void prepare (int channels, int maximumDelay)
    {
        size = std::max (4, maximumDelay + 1);
        region = 2 * size + 1;
        positions.assign ((size_t) channels, 0);
        if (samplesWanted)
            allocate();
    }

    /** Makes the rings' samples for the prepared size, silent, and lets prepare keep them
        (message thread, never during processing). */
    void allocate()
    {
        samplesWanted = true;
        samples.assign (positions.size() * (size_t) region, 0.0f);
    }

    /** Frees the samples until the next allocate; no run may start meanwhile (message
        thread, never during processing). */
    void release()
    {
        samplesWanted = false;
        std::vector<float>().swap (samples);
    }

    /** Silences every ring and puts the write positions back at 0 (audio thread). */
    void clear() noexcept
    {
        std::fill (samples.begin(), samples.end(), 0.0f);
        std::fill (positions.begin(), positions.end(), 0);
    }

    /** The longest delay a read may ask for (audio thread). */
    int getMaximumDelayInSamples() const noexcept { return size - 1; }

    /** A channel's write position for a run of samples, kept in registers (audio thread). */
    struct Cursor
    {
        float* line;
        int size, position;

        /** Stores x as the newest sample; element k of the result is the sample k
            pushes back, for k up to size + 2 (ring positions modulo size) (audio thread). */
        const float* push (float x) noexcept
        {
            line[position] = x;
            line[position + size] = x;
            if (position == 0)
                line[2 * size] = x;

            const auto* newest = line + position;
            position = position == 0 ? size - 1 : position - 1;
            return newest;
        }
    };

    /** Starts a run on one channel (audio thread). */
    Cursor cursor (int channel) noexcept
    {
        return { samples.data() + (size_t) (channel * region), size, positions[(size_t) channel] };
    }

    /** Ends a run, keeping where it got to (audio thread). */
    void store (int channel, const Cursor& c) noexcept { positions[(size_t) channel] = c.position; }

private:
    std::vector<float> samples;
    std::vector<int> positions;
    int size = 4, region = 9;
    bool samplesWanted = true;
};

} // namespace kelo
