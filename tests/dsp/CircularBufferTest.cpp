/*
 * Exercises the ring buffer through its public fields: write and pushZeros store samples at
 * writeIndex and wrap it after 441000 slots, while read takes the sample at a readIndex that the
 * caller sets. Two tests fill the storage up to or near its end so that the following writes cross
 * the wrap.
 */
#include "kelo/dsp/CircularBuffer.h"
#include <gtest/gtest.h>

TEST (CircularBuffer, HoldsTenSecondsAt44100AndWrapsOnWrite)
{
    kelo::CircularBuffer buffer;
    ASSERT_EQ (buffer.size, 441000);
    ASSERT_EQ (buffer.data.size(), 441000u);

    for (int i = 0; i < 441000; ++i)
        buffer.write ((float) (i + 1));
    EXPECT_EQ (buffer.writeIndex, 0);

    buffer.write (-5.0f); // the 441001st sample replaces the first
    EXPECT_EQ (buffer.data[0], -5.0f);
    EXPECT_EQ (buffer.data[1], 2.0f);
    EXPECT_EQ (buffer.writeIndex, 1);
}

TEST (CircularBuffer, ReadLeavesThePositionAlone)
{
    kelo::CircularBuffer buffer;
    buffer.write (0.25f);
    buffer.write (0.5f);
    buffer.readIndex = 1;

    float first = 0.0f, second = 0.0f;
    buffer.read (first);
    buffer.read (second);
    EXPECT_EQ (first, 0.5f);
    EXPECT_EQ (second, 0.5f);
    EXPECT_EQ (buffer.readIndex, 1);
}

TEST (CircularBuffer, PushZerosWrapsAndClearKeepsThePositions)
{
    kelo::CircularBuffer buffer;
    for (int i = 0; i < 440998; ++i)
        buffer.write (1.0f);

    buffer.pushZeros (4); // 440998, 440999, then 0 and 1 after the wrap
    EXPECT_EQ (buffer.writeIndex, 2);
    EXPECT_EQ (buffer.data[440997], 1.0f);
    EXPECT_EQ (buffer.data[440999], 0.0f);
    EXPECT_EQ (buffer.data[1], 0.0f);
    // Slot 2 still holds a 1.0 from the fill, which proves that four zeros overwrote four slots
    // and no more.
    EXPECT_EQ (buffer.data[2], 1.0f);

    buffer.readIndex = 7;
    buffer.clear();
    EXPECT_EQ (buffer.data[2], 0.0f);
    EXPECT_EQ (buffer.writeIndex, 2);
    EXPECT_EQ (buffer.readIndex, 7);
}
