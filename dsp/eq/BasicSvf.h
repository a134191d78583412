#pragma once

#include "dsp/core/Flush.h"
#include "dsp/eq/FilterType.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace vendrel::eq
{
/** Trapezoidal (TPT) state-variable filter for up to 16 channels, after Zavalishin and Simper.

    The two states are integrator outputs, so setParams may re-tune a running filter between samples
    without touching them: no click, no state reset. States are stored as float, every coefficient and
    the step itself run in double. A new filter passes its input through until it is designed.
    Not thread-safe; nothing here allocates. */
template <typename Math>
class BasicSvf
{
public:
    static constexpr int kMaxChannels = 16;

    /** Stores the rate and the channel count (1 to 16) and zeroes every state; keeps the design. */
    void prepare (double newSampleRate, int numChannels) noexcept
    {
        sampleRate = newSampleRate;
        channels = std::clamp (numChannels, 1, kMaxChannels);
        reset();
    }

    /** Zeroes the states of all 16 channels. */
    void reset() noexcept
    {
        std::fill (std::begin (ic1eq), std::end (ic1eq), 0.0f);
        std::fill (std::begin (ic2eq), std::end (ic2eq), 0.0f);
    }

    /** Designs the filter. Frequency is held to [1, 0.49 fs], q to at least 0.001, gain to +-60 dB;
        the gain matters only to Bell and LowShelf, and LowShelf ignores q. States are left alone. */
    void setParams (FilterType type, double frequencyHz, double q, double gainDb) noexcept
    {
        const double a = Math::pow10 (std::clamp (gainDb, -60.0, 60.0) / 40.0);
        const double g = prewarp (frequencyHz);
        const double qSafe = std::max (0.001, q);
        const double k = 1.0 / qSafe;

        switch (type)
        {
            case FilterType::Bell:
            {
                const double kBell = 1.0 / (qSafe * a);
                design (g, kBell, 1.0, kBell * (a * a - 1.0), 0.0);
                break;
            }
            case FilterType::LowShelf:
                design (g / std::sqrt (a), kSqrt2, 1.0, kSqrt2 * (a - 1.0), a * a - 1.0);
                break;
            case FilterType::HighPass:
                design (g, k, 1.0, -k, -1.0);
                break;
            case FilterType::LowPass:
                design (g, k, 0.0, 0.0, 1.0);
                break;
            case FilterType::BandPass:
                design (g, k, 0.0, k, 0.0);
                break;
        }
    }

    /** Sets the integrators from the prewarped gain g = tan (pi f / fs) and the damping k = 1/Q, and the
        output mix of input, band and low outputs. For designs whose k is given directly. */
    void design (double g, double k, double mix0, double mix1, double mix2) noexcept
    {
        a1 = 1.0 / (1.0 + g * (g + k));
        a2 = g * a1;
        a3 = g * a2;
        m0 = mix0;
        m1 = mix1;
        m2 = mix2;
    }

    /** tan (pi f / fs) with f held to [1, 0.49 fs]: the g of a design at frequencyHz. */
    double prewarp (double frequencyHz) const noexcept
    {
        const double f = std::min (0.49 * sampleRate, std::max (1.0, frequencyHz));
        return Math::tan (kPi * f / sampleRate);
    }

    /** One sample of one channel; the channel is not checked (callers keep it below the count). */
    float processSample (int channel, float x) noexcept
    {
        const double v0 = x;
        const double s1 = ic1eq[channel];
        const double s2 = ic2eq[channel];
        const double e = v0 - s2;
        const double band = a1 * s1 + a2 * e;
        const double low = s2 + a2 * s1 + a3 * e;
        ic1eq[channel] = static_cast<float> (2.0 * band - s1);
        ic2eq[channel] = static_cast<float> (2.0 * low - s2);
        return static_cast<float> (m0 * v0 + m1 * band + m2 * low);
    }

    /** For each channel in use: non-finite states become 0, and so does any state below the flush threshold. */
    void flushDenormals() noexcept
    {
        for (int c = 0; c < channels; ++c)
        {
            if (healChannel (c))
                continue;
            ic1eq[c] = core::flushed (ic1eq[c]);
            ic2eq[c] = core::flushed (ic2eq[c]);
        }
    }

    /** For each channel in use: non-finite states become 0; finite values, however small, stay. */
    void healPoison() noexcept
    {
        for (int c = 0; c < channels; ++c)
            healChannel (c);
    }

private:
    static constexpr double kPi = 3.141592653589793;
    static constexpr double kSqrt2 = 1.4142135623730951;

    // Both states go when either is poisoned: a finite partner of a NaN state is meaningless.
    bool healChannel (int c) noexcept
    {
        if (std::isfinite (ic1eq[c]) && std::isfinite (ic2eq[c]))
            return false;
        ic1eq[c] = 0.0f;
        ic2eq[c] = 0.0f;
        return true;
    }

    double sampleRate = 44100.0;
    int channels = 2;
    double a1 = 0.0, a2 = 0.0, a3 = 0.0;
    double m0 = 1.0, m1 = 0.0, m2 = 0.0;
    float ic1eq[kMaxChannels]{};
    float ic2eq[kMaxChannels]{};
};
} // namespace vendrel::eq
