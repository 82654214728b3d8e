#pragma once

#include <cstddef>
#include <vector>

namespace kelo
{

/** A natural cubic spline (second derivative 0 at both ends) through a set of points.

    Built once from hand-placed or computed points, then read at any position;
    beyond the first and last points the end segments extrapolate.
*/
template <typename XType, typename YType>
class Spline
{
public:
    /** Builds the segments; x must be strictly increasing (not checked). Vectors of
        different lengths or fewer than three points leave an empty spline that reads 0.
        Allocates (message thread, never during processing). */
    Spline (const std::vector<XType>& x, const std::vector<YType>& y);

    /** Copies and moves allocate like construction (message thread, never during processing). */
    Spline (const Spline&) = default;
    Spline (Spline&&) noexcept = default;
    Spline& operator= (const Spline&) = default;
    Spline& operator= (Spline&&) noexcept = default;
    /** Destroyed with its owner (message thread). */
    virtual ~Spline() = default;

    /** The curve at a position: a binary search over the segments and one cubic (any thread). */
    YType evaluate (const XType& position) const noexcept;

    /** The same value as evaluate(), found by walking from the segment of the last call
        (kept in segment) instead of searching: cheap for a slowly moving position such
        as an LFO phase (any thread). */
    YType evaluate (const XType& position, std::size_t& segment) const noexcept;

private:
    /** One interval: a + b·t + c·t² + d·t³ with t = position − x. */
    struct Segment
    {
        XType x;
        YType a, b, c, d;
    };

    std::vector<Segment> segments;
};

extern template class Spline<double, double>;

} // namespace kelo
