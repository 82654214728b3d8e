#pragma once

#include "kelo/dsp/Spline.h"

#include <vector>

namespace kelo
{

/** The four low-frequency shapes (0 sine, 1 triangle, 2 falling ramp, 3 square),
    each sampled at numPoints + 1 positions over one cycle and read back through a
    cubic spline, so a phase read is smooth whatever the point count. */
class LfoShapeTable
{
public:
    /** Samples the shapes and builds their splines; allocates (message thread, never during processing). */
    explicit LfoShapeTable (int numPoints);

    /** Shape 0..3 at a phase in 0..1, clamped to 0..1 (any thread). */
    double evaluate (int shape, double phase) const noexcept;

    static constexpr int numShapes = 4;

    int numPoints;
    std::vector<std::vector<double>> shapeValues;
    std::vector<double> positions;
    std::vector<Spline<double, double>> splines;
};

} // namespace kelo
