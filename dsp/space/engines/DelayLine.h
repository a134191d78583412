#pragma once

#include "dsp/core/Flush.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vendrel::space::engines
{
/** Float delay line of power-of-two length: every access is a masked index, never a modulo or a branch.
    The write index wraps with the mask, so it never overflows however long the engine runs.
    allocate() is the only call that allocates. */
class DelayLine
{
public:
    /** Sizes the line to the smallest power of two holding minimumLength samples, and at least the four a cubic
        read spans, zeroed. */
    void allocate (int minimumLength)
    {
        // The guard repeats the first kGuard samples, so the line must be longer than the guard.
        std::uint32_t length = kGuard + 1;
        while (length < static_cast<std::uint32_t> (minimumLength))
            length <<= 1;
        buffer.assign (length + kGuard, 0.0f);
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
    int capacity() const noexcept { return static_cast<int> (mask + 1); }

    /** The sample d samples back, read before this sample's write. */
    float before (int d) const noexcept { return buffer[(write - static_cast<std::uint32_t> (d)) & mask]; }

    /** The sample d samples back, read after this sample's write. */
    float after (int d) const noexcept { return before (d + 1); }

    /** Four-point Catmull-Rom read at the fractional delay p (as before(): p is a delay before the write). */
    float cubic (double p) const noexcept { return cubicAt (write, p); }

    /** Two cubic reads, a at pa and b at pb, each bit for bit what cubic() returns: the same double arithmetic
        runs lane by lane on a pair, which halves its cost where reads come in pairs (left and right). */
    static void cubicPair (const DelayLine& a, double pa, const DelayLine& b, double pb, float& outA,
                           float& outB) noexcept
    {
        const auto ia = static_cast<std::int32_t> (pa);
        const auto ib = static_cast<std::int32_t> (pb);
        const Double2 y = catmullRom (Double2{ pa - ia, pb - ib }, a.window (a.write - static_cast<std::uint32_t> (ia)),
                                      b.window (b.write - static_cast<std::uint32_t> (ib)));
        outA = static_cast<float> (y[0]);
        outB = static_cast<float> (y[1]);
    }

    /** The index the next write goes to. A block's reads can be made once all its samples are written,
        relative to this index as it was before the block's first write. */
    std::uint32_t writeIndex() const noexcept { return write; }

    /** out[i] = what after (d) returned right after the write of sample i of a block that started at the
        write index start. The line must hold d + m + 1 samples, so no later write of the block has reached
        what sample i read. */
    void afterEach (std::uint32_t start, int d, float* out, int m) const noexcept
    {
        // The samples are consecutive in the buffer up to its end, then go on from its start.
        const std::uint32_t first = (start - static_cast<std::uint32_t> (d)) & mask;
        const auto head = static_cast<int> (std::min<std::uint32_t> (static_cast<std::uint32_t> (m), mask + 1 - first));
        std::copy (buffer.data() + first, buffer.data() + first + head, out);
        std::copy (buffer.data(), buffer.data() + (m - head), out + head);
    }

    /** out[i] = what cubic (p[i]) returned when the write index was start + i, bit for bit; two samples share
        each double operation. The same length condition as afterEach, for the deepest p. */
    void cubicEach (std::uint32_t start, const double* p, float* out, int m) const noexcept
    {
        int i = kHasAvx2 ? cubicEachAvx2 (start, p, out, m) : 0;
        for (; i + 1 < m; i += 2)
        {
            // The fraction comes from the position itself; only the integer index moves with the sample.
            const auto ia = static_cast<std::int32_t> (p[i]);
            const auto ib = static_cast<std::int32_t> (p[i + 1]);
            const std::uint32_t at = start + static_cast<std::uint32_t> (i);
            const Double2 y =
                catmullRom (Double2{ p[i] - ia, p[i + 1] - ib }, window (at - static_cast<std::uint32_t> (ia)),
                            window (at + 1u - static_cast<std::uint32_t> (ib)));
            out[i] = static_cast<float> (y[0]);
            out[i + 1] = static_cast<float> (y[1]);
        }
        if (i < m)
            out[i] = cubicAt (start + static_cast<std::uint32_t> (i), p[i]);
    }

    /** Stores x, flushed, and moves the write index on. */
    void push (float x) noexcept
    {
        const float stored = core::flushed (x);
        buffer[write] = stored;
        if (write < kGuard)
            buffer[write + mask + 1] = stored;
        write = (write + 1) & mask;
    }

private:
    // Whether the processor runs AVX2; the four-lane reads are chosen at run time, the build stays plain x86-64.
    static inline const bool kHasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports ("avx2") != 0);

    // cubicEach four samples at a time with AVX2, up to the last whole four; returns how many it made.
    int cubicEachAvx2 (std::uint32_t start, const double* p, float* out, int m) const noexcept;

    using Double2 = double __attribute__ ((vector_size (16))); // two lanes, each with plain double arithmetic
    using Float4 = float __attribute__ ((vector_size (16)));
    using Float2 = float __attribute__ ((vector_size (8)));

    // The first samples repeated past the end, so the four samples around any index are one unaligned load.
    static constexpr std::uint32_t kGuard = 3;

    // The four samples a cubic read at index at needs, oldest first: at - 2, at - 1, at, at + 1.
    Float4 window (std::uint32_t at) const noexcept
    {
        Float4 w;
        std::memcpy (&w, buffer.data() + ((at - 2) & mask), sizeof (w));
        return w;
    }

    // Catmull-Rom for two reads at once from their windows, each lane the arithmetic of a single read.
    static Double2 catmullRom (Double2 f, Float4 a, Float4 b) noexcept
    {
        const Float4 older = __builtin_shufflevector (a, b, 0, 4, 1, 5); // x2 of a and b, then x1
        const Float4 newer = __builtin_shufflevector (a, b, 2, 6, 3, 7); // x0, then x-1
        Double2 y;
        interpolate (f, __builtin_convertvector(__builtin_shufflevector (newer, newer, 2, 3), Double2),
                     __builtin_convertvector(__builtin_shufflevector (newer, newer, 0, 1), Double2),
                     __builtin_convertvector(__builtin_shufflevector (older, older, 2, 3), Double2),
                     __builtin_convertvector(__builtin_shufflevector (older, older, 0, 1), Double2), y);
        return y;
    }

    // Catmull-Rom through four samples at the fraction f, in the one evaluation order every read shares. Taken
    // and given by reference, so that AVX code can inline it for four-lane vectors without passing any by value.
    template <typename T>
    __attribute__ ((always_inline)) static void interpolate (const T& f, const T& xm1, const T& x0, const T& x1,
                                                             const T& x2, T& y) noexcept
    {
        y = x0 + f * (0.5 * (x1 - xm1)) + f * f * (xm1 - 2.5 * x0 + 2.0 * x1 - 0.5 * x2)
            + f * f * f * (0.5 * (x2 - xm1) + 1.5 * (x0 - x1));
    }

    float cubicAt (std::uint32_t writeAt, double p) const noexcept
    {
        const auto i = static_cast<std::int32_t> (p);
        const std::uint32_t at = writeAt - static_cast<std::uint32_t> (i);
        double y;
        interpolate<double> (p - i, buffer[(at + 1) & mask], buffer[at & mask], buffer[(at - 1) & mask],
                             buffer[(at - 2) & mask], y);
        return static_cast<float> (y);
    }

    std::vector<float> buffer;
    std::uint32_t mask = 0;
    std::uint32_t write = 0;
};
} // namespace vendrel::space::engines
