#pragma once

#include "tests/support/SignalFixtures.h"

namespace pitchtests
{

/** Mean Goertzel magnitude over consecutive stretches of `length` samples. Pitch
    shifters splice grains whose phases do not line up and may sit a hertz or two
    off the exact frequency; a short window still counts them, as the ear does,
    where one long coherent sum would cancel them. */
inline double shortTermMagnitude (const std::vector<float>& x, double frequency, double sampleRate, int length = 2048)
{
    double sum = 0.0;
    int count = 0;
    for (size_t start = 0; start + (size_t) length <= x.size(); start += (size_t) length, ++count)
        sum += fixtures::magnitudeAt (x.data() + start, length, frequency, sampleRate);
    return sum / std::max (1, count);
}

} // namespace pitchtests
