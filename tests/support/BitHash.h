#pragma once

#include <cstdint>
#include <cstring>
#include <vector>

namespace testing_support
{
constexpr std::uint64_t kBitHashStart = 0xcbf29ce484222325u; // FNV-1a offset basis

/** FNV-1a (64 bit) over the bit patterns of the samples, continuing from h: a pinned render changes its hash
    when any sample changes in any bit, a sign of zero or a NaN payload included. */
inline std::uint64_t bitHash (const std::vector<float>& samples, std::uint64_t h = kBitHashStart) noexcept
{
    for (float x : samples)
    {
        std::uint32_t bits;
        std::memcpy (&bits, &x, sizeof (bits));
        for (int b = 0; b < 4; ++b)
        {
            h ^= (bits >> (8 * b)) & 0xffu;
            h *= 0x100000001b3u;
        }
    }
    return h;
}
} // namespace testing_support
