#pragma once

#include <cmath>
#include <cstdint>

namespace vendrel::space::engines
{
/** Click-free selector among filter slopes: all outputs run every sample, and a change of slot crossfades
    over about 3 ms before settling on exactly the new output. */
struct SlopeSwitch
{
    /** Slope in dB per octave of slots 0 to 3 (slot 0: no filtering, where the owner has such an output). */
    static constexpr std::int32_t kSlope[4] = { 0, 6, 12, 24 };

    float gains[4]{};
    float coefficient = 0.0f; // per-sample crossfade step
    std::int32_t target = 0;
    std::uint8_t settled = 1;

    /** Sets the 3 ms crossfade for the rate. */
    void prepare (double sampleRate) noexcept
    {
        coefficient = static_cast<float> (1.0 - std::exp (-1.0 / (0.003 * sampleRate)));
    }

    /** Full gain on slot, at once. */
    void settle (std::int32_t slot) noexcept
    {
        target = slot;
        for (std::int32_t s = 0; s < 4; ++s)
            gains[s] = s == slot ? 1.0f : 0.0f;
        settled = 1;
    }

    /** Starts a crossfade toward slot from wherever the gains are. */
    void moveTo (std::int32_t slot) noexcept
    {
        target = slot;
        settled = 0;
    }

    /** One output sample; outputFor (slopeDb) returns the owner's output for a slope. */
    template <typename Accessor>
    float out (Accessor&& outputFor) noexcept
    {
        if (settled != 0)
            return outputFor (kSlope[target]);

        float sum = 0.0f;
        bool arrived = true;
        for (std::int32_t s = 0; s < 4; ++s)
        {
            const float goal = s == target ? 1.0f : 0.0f;
            gains[s] += (goal - gains[s]) * coefficient;
            if (gains[s] != 0.0f)
                sum += gains[s] * outputFor (kSlope[s]);
            arrived = arrived && std::abs (gains[s] - goal) <= 1.0e-4f;
        }
        if (arrived)
            settle (target);
        return sum;
    }
};
} // namespace vendrel::space::engines
