#pragma once

#include <cstdint>

namespace testing_support
{
/** Deterministic white noise in [-0.5, 0.5) from xorshift32 (13, 17, 5): the same input on every run. */
struct Noise
{
    float next() noexcept
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float> (state) / 4294967296.0f - 0.5f;
    }

    std::uint32_t state = 0x9e3779b9u;
};
} // namespace testing_support
