/*
 * Drives the three spectrum taps in step, handing them one clamped order and one interval worked
 * out from the sample rate.
 */
#include "plugin/Taps.h"

#include <algorithm>
#include <cmath>

namespace reverb::views
{
Taps::Taps() : input (std::make_unique<Tap>()), wetMid (std::make_unique<Tap>()), wetSide (std::make_unique<Tap>()) {}

void Taps::publishIfDue (int order, double sampleRate) noexcept
{
    const double perFrame = sampleRate / 30.0; // about thirty snapshots a second
    // At 48000 Hz this gives 1600 samples; a zero or NaN rate fails the comparison and gives 1.
    const auto interval = perFrame >= 1.5 ? static_cast<std::uint64_t> (std::llround (perFrame)) : std::uint64_t{ 1 };
    const int o = std::clamp (order, 10, 14);
    for (Tap* tap : { input.get(), wetMid.get(), wetSide.get() })
        tap->publishIfDue (o, interval);
}

void Taps::clear() noexcept
{
    for (Tap* tap : { input.get(), wetMid.get(), wetSide.get() })
        tap->clear();
}
} // namespace reverb::views
