#pragma once

#include <cstdint>

namespace reverb::bypass
{
/** The crossfade between the processed and the dry signal when bypass changes: a smoothstep over
    length samples. Position 0 is fully processed, length fully dry. Audio thread. */
struct Fade
{
    /** Moves one position per sample toward the bypass state and mixes the outputs toward dry by it;
        without channels only the position moves. */
    void apply (float* const* out, const float* const* dry, int channels, int numSamples, bool bypassed) noexcept;

    std::int32_t length = 960; // 20 ms at 48 kHz until prepared
    std::int32_t position = 0;
};
} // namespace reverb::bypass
