#pragma once

#include "editor/Views.h"
#include "tests/support/Noise.h"

#include <memory>

namespace testing_support
{
/** Feeds a spectrum pane one full block of seeded noise, scaled and passed through a one-pole low-pass of
    coefficient smooth (0: white), as the editor's tick feeds it from a tap. Header-only. */
inline void feedNoise (reverb::views::SpectrumPane& pane, float gain, float smooth, std::uint32_t seed)
{
    using Tap = reverb::views::Taps::Tap;
    auto tap = std::make_unique<Tap>();
    Noise noise;
    noise.state = seed;
    float state = 0.0f;
    for (auto& sample : tap->snapshot)
    {
        state += (1.0f - smooth) * (noise.next() - state);
        sample = gain * state;
    }
    tap->size = Tap::kCapacity;
    tap->order = 14;
    tap->newSamples = Tap::kCapacity;
    tap->ready = true;
    reverb::views::tick (*tap, pane);
}
} // namespace testing_support
