#pragma once

#include <cstdint>

namespace vendrel::space::engines
{
/** Marsaglia's xorshift32 (shifts 13, 17, 5): the only random source of the DSP, so tails are reproducible. */
constexpr std::uint32_t xorshift32 (std::uint32_t x) noexcept
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

/** x read as a uniform value in [0, 1). */
constexpr double unitOf (std::uint32_t x) noexcept
{
    return static_cast<double> (x) * 2.3283064365386963e-10; // 2^-32
}

/** A random walk in [-1, 1]: segments of random length between random end points, joined by a quintic
    smoothstep so the modulation has no corners. A fresh walk is all defaults. */
struct Wander
{
    std::uint32_t state = 1;
    std::uint32_t seed = 1; // what restart() puts back into state
    double sampleRate = 48000.0;
    double from = 0.0;
    double to = 0.0;
    double minSeconds = 0.5;   // shortest segment
    double spanSeconds = 1.5;  // random extra segment length
    std::int32_t length = 1;   // samples in the current segment
    std::int32_t position = 1; // samples done in it

    /** The next value; a new segment starts whenever the current one is done. */
    double step() noexcept
    {
        if (position >= length)
        {
            from = to;
            state = xorshift32 (state);
            to = 2.0 * unitOf (state) - 1.0;
            state = xorshift32 (state);
            length = static_cast<std::int32_t> ((unitOf (state) * spanSeconds + minSeconds) * sampleRate);
            position = 0;
        }
        const double t = static_cast<double> (position) / static_cast<double> (length);
        ++position;
        return from + (to - from) * (t * t * t * (10.0 - 15.0 * t + 6.0 * t * t));
    }

    /** Back to the seed with a segment due: the next step starts a new segment from 0. */
    void restart() noexcept
    {
        state = seed;
        from = 0.0;
        to = 0.0;
        length = 1;
        position = 1;
    }
};
} // namespace vendrel::space::engines
