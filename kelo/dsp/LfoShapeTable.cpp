#include "kelo/dsp/LfoShapeTable.h"

#include <juce_core/juce_core.h>
#include <cmath>

namespace kelo
{

LfoShapeTable::LfoShapeTable (int points)
    : numPoints (points),
      shapeValues ((size_t) numShapes)
{
    jassert (numPoints > 1);

    const auto n = (size_t) numPoints;

    for (auto& values : shapeValues)
        values.resize (n + 1);

    auto& sine = shapeValues[0];
    auto& triangle = shapeValues[1];
    auto& ramp = shapeValues[2];
    auto& square = shapeValues[3];

    for (int i = 0; i < numPoints; ++i)
    {
        const auto x = (double) i / numPoints;
        const auto c = x * 2.0;
        const auto k = (size_t) i;

        sine[k] = 0.5 + 0.5 * std::sin (x * juce::MathConstants<double>::twoPi);
        triangle[k] = c < 1.0 ? c : 2.0 - c;
        ramp[k] = 1.0 - x;
        square[k] = i < numPoints / 2 ? 1.0 : 0.0;
    }

    // Every shape closes its cycle on its own start value, so the ramp and the
    // square jump back at the end and the splines overshoot there.
    for (auto& values : shapeValues)
        values[n] = values[0];

    positions.resize (n + 1);
    for (size_t i = 0; i <= n; ++i)
        positions[i] = (double) i / numPoints;

    splines.reserve ((size_t) numShapes);
    for (const auto& values : shapeValues)
        splines.emplace_back (positions, values);
}

double LfoShapeTable::evaluate (int shape, double phase) const noexcept
{
    jassert (shape >= 0 && shape < numShapes);
    return juce::jlimit (0.0, 1.0, splines[(size_t) shape].evaluate (phase));
}

} // namespace kelo
