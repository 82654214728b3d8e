#include "kelo/dsp/Spline.h"

#include <algorithm>
#include <iostream>

namespace kelo
{

template <typename XType, typename YType>
Spline<XType, YType>::Spline (const std::vector<XType>& x, const std::vector<YType>& y)
{
    if (x.size() != y.size())
    {
        std::cerr << "X and Y must be the same size " << std::endl;
        return;
    }

    if (x.size() < 3)
    {
        std::cerr << "Must have at least three points for interpolation" << std::endl;
        return;
    }

    const auto n = x.size() - 1;

    std::vector<XType> h (n);
    for (size_t i = 0; i < n; ++i)
        h[i] = x[i + 1] - x[i];

    // Forward sweep of the tridiagonal system for the second-derivative terms.
    std::vector<YType> l (n + 1), mu (n + 1), z (n + 1), c (n + 1);
    l[0] = 1;
    mu[0] = 0;
    z[0] = 0;

    for (size_t i = 1; i < n; ++i)
    {
        const auto alpha = (y[i + 1] - y[i]) * (3 / h[i]) - (y[i] - y[i - 1]) * (3 / h[i - 1]);
        l[i] = 2 * (x[i + 1] - x[i - 1]) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / l[i];
        z[i] = (alpha - h[i - 1] * z[i - 1]) / l[i];
    }

    // Natural end: no curvature at the last point.
    l[n] = 1;
    z[n] = 0;
    c[n] = 0;

    std::vector<YType> b (n), d (n);
    for (size_t k = n; k-- > 0;)
    {
        c[k] = z[k] - mu[k] * c[k + 1];
        b[k] = (y[k + 1] - y[k]) / h[k] - (2 * c[k] + c[k + 1]) * h[k] / 3;
        d[k] = (c[k + 1] - c[k]) / (3 * h[k]);
    }

    segments.reserve (n);
    for (size_t k = 0; k < n; ++k)
        segments.push_back ({ x[k], y[k], b[k], c[k], d[k] });
}

template <typename XType, typename YType>
YType Spline<XType, YType>::evaluate (const XType& position) const noexcept
{
    if (segments.empty())
        return YType (0);

    auto it = std::lower_bound (segments.begin(), segments.end(), position,
                                [] (const Segment& s, const XType& p) { return s.x < p; });

    // An interior point belongs to the segment on its left; positions past the
    // last point extrapolate the last segment.
    if (it != segments.begin())
        --it;

    const auto t = position - it->x;
    return it->a + it->b * t + it->c * t * t + it->d * t * t * t;
}

template <typename XType, typename YType>
YType Spline<XType, YType>::evaluate (const XType& position, size_t& segment) const noexcept
{
    if (segments.empty())
        return YType (0);

    // The segment evaluate() picks: the last one whose start lies below the position
    // (the first one when none does).
    auto k = std::min (segment, segments.size() - 1);
    while (k > 0 && ! (segments[k].x < position))
        --k;
    while (k + 1 < segments.size() && segments[k + 1].x < position)
        ++k;
    segment = k;

    const auto& s = segments[k];
    const auto t = position - s.x;
    return s.a + s.b * t + s.c * t * t + s.d * t * t * t;
}

template class Spline<double, double>;

} // namespace kelo
