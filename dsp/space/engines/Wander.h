#pragma once

#include <algorithm>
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
    using Double2 = double __attribute__ ((vector_size (16))); // two lanes, each with plain double arithmetic

    std::uint32_t state = 1;
    std::uint32_t seed = 1; // what restart() puts back into state
    double sampleRate = 48000.0;
    double from = 0.0;
    double to = 0.0;
    double minSeconds = 0.5;   // shortest segment
    double spanSeconds = 1.5;  // random extra segment length
    std::int32_t length = 1;   // samples in the current segment
    std::int32_t position = 1; // samples done in it

    /** A walk at its start, as restart() leaves it, from its seed, rate and segment times. */
    static Wander seeded (std::uint32_t newSeed, double newSampleRate, double newMinSeconds,
                          double newSpanSeconds) noexcept
    {
        Wander w;
        w.seed = newSeed;
        w.state = newSeed;
        w.sampleRate = newSampleRate;
        w.minSeconds = newMinSeconds;
        w.spanSeconds = newSpanSeconds;
        return w;
    }

    /** The next value; a new segment starts whenever the current one is done. */
    double step() noexcept
    {
        if (position >= length)
            startSegment();
        const double t = static_cast<double> (position) / static_cast<double> (length);
        ++position;
        return from + (to - from) * (t * t * t * (10.0 - 15.0 * t + 6.0 * t * t));
    }

    /** The next count values into out, bit for bit what count calls of step() return. Cheaper per value:
        the segment is looked at once per run of samples, and pairs of values share each double operation. */
    void fill (double* out, int count) noexcept
    {
        for (int k = 0; k < count;)
        {
            if (position >= length)
                startSegment();
            const int run = std::max (1, std::min (count - k, length - position)); // one at a time if length < 1
            const double span = to - from;
            const auto samples = static_cast<double> (length);
            int j = 0;
            for (Double2 at = { static_cast<double> (position), static_cast<double> (position + 1) }; j + 1 < run;
                 j += 2, at += 2.0)
            {
                const Double2 t = at / samples;
                const Double2 y = from + span * (t * t * t * (10.0 - 15.0 * t + 6.0 * t * t));
                out[k + j] = y[0];
                out[k + j + 1] = y[1];
            }
            for (; j < run; ++j)
            {
                const double t = static_cast<double> (position + j) / samples;
                out[k + j] = from + span * (t * t * t * (10.0 - 15.0 * t + 6.0 * t * t));
            }
            position += run;
            k += run;
        }
    }

    /** A new segment from where the last one ended to a random point, of random length. */
    void startSegment() noexcept
    {
        from = to;
        state = xorshift32 (state);
        to = 2.0 * unitOf (state) - 1.0;
        state = xorshift32 (state);
        length = static_cast<std::int32_t> ((unitOf (state) * spanSeconds + minSeconds) * sampleRate);
        position = 0;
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
