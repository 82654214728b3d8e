#pragma once

/** A sample rate and the number of steps a ramp of a fixed length in seconds takes there. */
struct RampCase
{
    double sampleRate;
    int steps;
};
