#pragma once

#include <complex>

namespace kelo::complexmath
{

// Plain products for the spectral hot loops: std::complex's operator* guards
// against inf/NaN corner cases with a library call that costs more than the product.

/** a times b (any thread). */
inline std::complex<float> mul (std::complex<float> a, std::complex<float> b) noexcept
{
    return { a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real() };
}

/** a times the conjugate of b (any thread). */
inline std::complex<float> mulConj (std::complex<float> a, std::complex<float> b) noexcept
{
    return { a.real() * b.real() + a.imag() * b.imag(), a.imag() * b.real() - a.real() * b.imag() };
}

/** Squared magnitude (any thread). */
inline float norm (std::complex<float> a) noexcept
{
    return a.real() * a.real() + a.imag() * a.imag();
}

} // namespace kelo::complexmath
