#pragma once

#include "dsp/core/Flush.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace vendrel::space::engines
{
/** Float delay line of power-of-two length: every access is a masked index, never a modulo or a branch.
    The write index wraps with the mask, so it never overflows however long the engine runs.
    allocate() is the only call that allocates. */
class DelayLine
{
public:
    /** Sizes the line to the smallest power of two holding minimumLength samples, zeroed. */
    void allocate (int minimumLength)
    {
        std::uint32_t length = 1;
        while (length < static_cast<std::uint32_t> (minimumLength))
            length <<= 1;
        buffer.assign (length, 0.0f);
        mask = length - 1;
        write = 0;
    }

    /** Zeroes the samples and rewinds the write index. */
    void clear() noexcept
    {
        std::fill (buffer.begin(), buffer.end(), 0.0f);
        write = 0;
    }

    /** Samples the line can hold. */
    int capacity() const noexcept { return static_cast<int> (buffer.size()); }

    /** The sample d samples back, read before this sample's write. */
    float before (int d) const noexcept { return buffer[(write - static_cast<std::uint32_t> (d)) & mask]; }

    /** The sample d samples back, read after this sample's write. */
    float after (int d) const noexcept { return before (d + 1); }

    /** Four-point Catmull-Rom read at the fractional delay p (as before(): p is a delay before the write). */
    float cubic (double p) const noexcept
    {
        const auto i = static_cast<std::int32_t> (p);
        const double f = p - i;
        const std::uint32_t at = write - static_cast<std::uint32_t> (i);
        const double xm1 = buffer[(at + 1) & mask];
        const double x0 = buffer[at & mask];
        const double x1 = buffer[(at - 1) & mask];
        const double x2 = buffer[(at - 2) & mask];
        return static_cast<float> (x0 + f * (0.5 * (x1 - xm1)) + f * f * (xm1 - 2.5 * x0 + 2.0 * x1 - 0.5 * x2)
                                   + f * f * f * (0.5 * (x2 - xm1) + 1.5 * (x0 - x1)));
    }

    /** Two cubic reads, a at pa and b at pb, each bit for bit what cubic() returns: the same double arithmetic
        runs lane by lane on a pair, which halves its cost where reads come in pairs (left and right). */
    static void cubicPair (const DelayLine& a, double pa, const DelayLine& b, double pb, float& outA,
                           float& outB) noexcept
    {
        using Double2 = double __attribute__ ((vector_size (16)));
        const auto ia = static_cast<std::int32_t> (pa);
        const auto ib = static_cast<std::int32_t> (pb);
        const Double2 f = { pa - ia, pb - ib };
        const std::uint32_t atA = a.write - static_cast<std::uint32_t> (ia);
        const std::uint32_t atB = b.write - static_cast<std::uint32_t> (ib);
        const Double2 xm1 = { a.buffer[(atA + 1) & a.mask], b.buffer[(atB + 1) & b.mask] };
        const Double2 x0 = { a.buffer[atA & a.mask], b.buffer[atB & b.mask] };
        const Double2 x1 = { a.buffer[(atA - 1) & a.mask], b.buffer[(atB - 1) & b.mask] };
        const Double2 x2 = { a.buffer[(atA - 2) & a.mask], b.buffer[(atB - 2) & b.mask] };
        const Double2 y = x0 + f * (0.5 * (x1 - xm1)) + f * f * (xm1 - 2.5 * x0 + 2.0 * x1 - 0.5 * x2)
                          + f * f * f * (0.5 * (x2 - xm1) + 1.5 * (x0 - x1));
        outA = static_cast<float> (y[0]);
        outB = static_cast<float> (y[1]);
    }

    /** Stores x, flushed, and moves the write index on. */
    void push (float x) noexcept
    {
        buffer[write] = core::flushed (x);
        write = (write + 1) & mask;
    }

private:
    std::vector<float> buffer;
    std::uint32_t mask = 0;
    std::uint32_t write = 0;
};
} // namespace vendrel::space::engines
