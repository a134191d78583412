#include "dsp/space/engines/DelayLine.h"

namespace vendrel::space::engines
{
// Built for AVX2 alone and called only when the processor has it. Every lane does the double arithmetic of a
// single read in the same order (AVX2 brings no fused multiply-add, and contraction is off), so each sample is
// bit for bit what cubic() gives.
__attribute__ ((target ("avx2"))) int DelayLine::cubicEachAvx2 (std::uint32_t start, const double* p, float* out,
                                                                int m) const noexcept
{
    using Double4 = double __attribute__ ((vector_size (32)));
    using Int4 = std::int32_t __attribute__ ((vector_size (16)));

    int i = 0;
    for (; i + 3 < m; i += 4)
    {
        Double4 at;
        std::memcpy (&at, p + i, sizeof (at));
        const Int4 whole = __builtin_convertvector(at, Int4); // truncation, as the single read's cast
        const Double4 f = at - __builtin_convertvector(whole, Double4);
        const auto first = start + static_cast<std::uint32_t> (i);
        const Float4 a = window (first - static_cast<std::uint32_t> (whole[0]));
        const Float4 b = window (first + 1u - static_cast<std::uint32_t> (whole[1]));
        const Float4 c = window (first + 2u - static_cast<std::uint32_t> (whole[2]));
        const Float4 d = window (first + 3u - static_cast<std::uint32_t> (whole[3]));

        // Transposed: one vector per neighbour, one lane per sample.
        const Float4 olderAB = __builtin_shufflevector (a, b, 0, 4, 1, 5);
        const Float4 olderCD = __builtin_shufflevector (c, d, 0, 4, 1, 5);
        const Float4 newerAB = __builtin_shufflevector (a, b, 2, 6, 3, 7);
        const Float4 newerCD = __builtin_shufflevector (c, d, 2, 6, 3, 7);
        const Double4 xm1 = __builtin_convertvector(__builtin_shufflevector (newerAB, newerCD, 2, 3, 6, 7), Double4);
        const Double4 x0 = __builtin_convertvector(__builtin_shufflevector (newerAB, newerCD, 0, 1, 4, 5), Double4);
        const Double4 x1 = __builtin_convertvector(__builtin_shufflevector (olderAB, olderCD, 2, 3, 6, 7), Double4);
        const Double4 x2 = __builtin_convertvector(__builtin_shufflevector (olderAB, olderCD, 0, 1, 4, 5), Double4);
        Double4 y;
        interpolate (f, xm1, x0, x1, x2, y);
        const Float4 rounded = __builtin_convertvector(y, Float4);
        std::memcpy (out + i, &rounded, sizeof (rounded));
    }
    return i;
}
} // namespace vendrel::space::engines
