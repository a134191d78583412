#pragma once

#include <cmath>

namespace vendrel::core
{
/** Magnitude below which stored DSP state is taken as silence. Far above the denormal range, so a
    decaying tail reaches exact zero instead of creeping through sub-normal values. */
constexpr float kFlushThreshold = 1.0e-15f;

/** x, or 0 when its magnitude is below kFlushThreshold. Non-finite values pass unchanged. */
inline float flushed (float x) noexcept
{
    return std::abs (x) < kFlushThreshold ? 0.0f : x;
}
} // namespace vendrel::core
