/*
 * Stores samples in a ring whose write position wraps by itself, while the read position moves
 * only when the owner sets it.
 */
#include "kelo/dsp/CircularBuffer.h"

#include <algorithm>

namespace kelo
{

namespace
{
constexpr int capacity = 441000;
}

CircularBuffer::CircularBuffer (bool allocateNow)
    : size (capacity)
{
    if (allocateNow)
        allocate();
}

void CircularBuffer::allocate()
{
    data.assign ((size_t) capacity, 0.0f);
}

void CircularBuffer::release()
{
    // Swapping with an empty vector gives the memory back; the vector's own clear would keep its
    // capacity.
    std::vector<float>().swap (data);
}

void CircularBuffer::write (float value) noexcept
{
    data[(size_t) writeIndex] = value;
    writeIndex = (writeIndex + 1) % size;
}

void CircularBuffer::read (float& out) const noexcept
{
    out = data[(size_t) readIndex];
}

void CircularBuffer::pushZeros (int n) noexcept
{
    for (int i = 0; i < n; ++i)
        write (0.0f);
}

void CircularBuffer::clear() noexcept
{
    std::fill (data.begin(), data.end(), 0.0f);
}

} // namespace kelo
