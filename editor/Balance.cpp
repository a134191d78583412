#include "editor/Balance.h"

#include "editor/Views.h"

#include <algorithm>
#include <cmath>

namespace reverb::views
{
namespace
{
constexpr double kSilence = 1.0e-20; // the least power a band reads
constexpr double kSmoothing = 90.0;
constexpr double kFloorRatio = 1.0e-5; // 50 dB under the strongest band

double heard (double power) noexcept
{
    return power > kSilence ? power : kSilence; // NaN too
}
} // namespace

double Balance::bandHz (int band) noexcept
{
    return 20.0 * std::pow (1000.0, band / 60.0);
}

double Balance::smoothed (const double (&values)[kBands], int band) noexcept
{
    return 0.5 * values[band] + 0.25 * values[std::max (band - 1, 0)] + 0.25 * values[std::min (band + 1, kBands - 1)];
}

void Balance::update (const SpectrumPane& wetPane, const SpectrumPane& dryPane, double sampleRate) noexcept
{
    if (! (sampleRate > 0.0))
        return;
    // A pane at rest holds no power in any bin: every band of it is heard as the least power, unread.
    const auto power = [sampleRate] (const SpectrumPane& pane, bool rests, double hz)
    { return rests ? kSilence : heard (pane.readPower (pane.powerPrefix, hz, sampleRate)); };
    const bool wetRests = atRest (wetPane);
    const bool dryRests = atRest (dryPane);
    for (int i = 0; i < kBands; ++i)
    {
        const double hz = bandHz (i);
        if (hz >= sampleRate / 2.0)
        {
            wet[i] = dry[i] = 0.0;
            continue;
        }
        wet[i] += (power (wetPane, wetRests, hz) - wet[i]) / kSmoothing;
        dry[i] += (power (dryPane, dryRests, hz) - dry[i]) / kSmoothing;
    }
}

Balance::Reading Balance::read() const noexcept
{
    const double peak = std::max ({ 0.0, *std::max_element (std::begin (wet), std::end (wet)),
                                    *std::max_element (std::begin (dry), std::end (dry)) });
    if (peak <= 0.0)
        return {};

    Reading reading;
    reading.floor = peak * kFloorRatio;
    double ratios[kBands];
    int count = 0;
    for (int j = 0; j < kBands; ++j)
    {
        const double w = smoothed (wet, j);
        const double d = smoothed (dry, j);
        if (std::max (w, d) >= reading.floor)
            ratios[count++] = 10.0 * std::log10 ((w + 1.0e-30) / (d + 1.0e-30));
    }
    if (count == 0)
        return reading;

    // For an even count this is the upper of the two middle values.
    std::nth_element (ratios, ratios + count / 2, ratios + count);
    reading.medianDb = ratios[count / 2];
    reading.valid = true;
    return reading;
}
} // namespace reverb::views
