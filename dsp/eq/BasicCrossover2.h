#pragma once

#include "dsp/eq/BasicSvf.h"

namespace vendrel::eq
{
/** Fourth-order (24 dB per octave) Linkwitz-Riley two-way split: two Butterworth SVF sections per band.
    The two outputs add up to an all-pass. Not thread-safe; nothing here allocates. */
template <typename Math>
class BasicCrossover2
{
public:
    /** Prepares all four sections for the rate and channel count (1 to 16); keeps the design. */
    void prepare (double sampleRate, int channels) noexcept
    {
        for (auto* s : { &low1, &low2, &high1, &high2 })
            s->prepare (sampleRate, channels);
    }

    /** Designs the split at hz, held to [1, 0.49 fs] by each section. */
    void setFrequency (float hz) noexcept
    {
        frequency = hz;
        for (auto* s : { &low1, &low2 })
            s->design (s->prewarp (hz), kButterworthK, 0.0, 0.0, 1.0);
        for (auto* s : { &high1, &high2 })
            s->design (s->prewarp (hz), kButterworthK, 1.0, -kButterworthK, -1.0);
    }

    /** Splits one sample of one channel into its low and high bands. */
    void processSample (int channel, float x, float& low, float& high) noexcept
    {
        low = low2.processSample (channel, low1.processSample (channel, x));
        high = high2.processSample (channel, high1.processSample (channel, x));
    }

    /** Clears non-finite and tiny states; the owner calls it at its own cadence. */
    void flushDenormals() noexcept
    {
        for (auto* s : { &low1, &low2, &high1, &high2 })
            s->flushDenormals();
    }

    /** Clears non-finite states only. */
    void healPoison() noexcept
    {
        for (auto* s : { &low1, &low2, &high1, &high2 })
            s->healPoison();
    }

    /** Hz of the last design (1000 until the first). */
    float getFrequency() const noexcept { return frequency; }

private:
    static constexpr double kButterworthK = 1.0 / 0.7071067811865476; // 1/Q of a Butterworth section

    float frequency = 1000.0f;
    BasicSvf<Math> low1, low2, high1, high2;
};
} // namespace vendrel::eq
