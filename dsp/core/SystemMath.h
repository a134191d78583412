#pragma once

#include <cmath>

#if defined(__FAST_MATH__) || (defined(__FINITE_MATH_ONLY__) && __FINITE_MATH_ONLY__)
#error "the DSP relies on IEEE semantics (isfinite checks, denormal flushing, reproducible tails)"
#endif

namespace vendrel::core
{
/** Math policy of the filter designs: the platform's own tangent and power of ten. */
struct SystemMath
{
    static double tan (double x) noexcept { return std::tan (x); }
    static double pow10 (double x) noexcept { return std::pow (10.0, x); }
};
} // namespace vendrel::core
