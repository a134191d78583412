/*
 * Computes how wide a halo to draw around a spectrum trace from the ratio of side to mid level.
 * One walk over the mid pane's columns feeds the caller's own drawing and collects raw widths, and
 * a second pass smooths them into the result.
 */
#include "editor/Halo.h"

#include <algorithm>
#include <cmath>

namespace reverb::views
{
namespace
{
constexpr double kTiltDbPerOctave = 4.5; // the traces rise 4.5 dB per octave about 1 kHz
constexpr double kTiltReferenceHz = 1000.0;
constexpr double kSilentMidDb = -110.0; // no halo where the mid is quieter than this
constexpr int kSmoothRadius = 3;

double levelDb (double power) noexcept
{
    // The floor keeps log10 away from zero; 1.0e-20 is itself -200 dB, so the curve has no jump
    // there.
    return power > 1.0e-20 ? 10.0 * std::log10 (power) : -200.0;
}
} // namespace

float traceY (const vendrel::analysis::PlotMap& map, float levelDb) noexcept
{
    const double span = map.topDb - map.bottomDb;
    // With top 0 and bottom -90, a level of -45 lands at half the height. An empty or inverted
    // range puts everything at the bottom.
    const double k = span > 0.0 ? std::clamp ((map.topDb - levelDb) / span, 0.0, 1.0) : 1.0;
    return map.height * static_cast<float> (k);
}

void Halo::build (Halo& halo, const SpectrumPane& mid, const SpectrumPane& side, const vendrel::analysis::PlotMap& map,
                  double sampleRate, const std::function<void (float x, float levelDb, float peakDb)>& alongside)
{
    float raw[kMaxColumns];
    halo.count = 0;
    const double logLowest = std::log10 (map.lowestHz);
    const double logSpan = std::log10 (map.highestHz) - logLowest;
    mid.buildColumns (map, sampleRate, kTiltDbPerOctave, kTiltReferenceHz,
                      [&] (int, float columnX, float tiltedDb, float tiltedPeakDb)
                      {
                          // Called before the capacity check, so the caller still gets the columns
                          // that the halo has no room for.
                          if (alongside)
                              alongside (columnX, tiltedDb, tiltedPeakDb);
                          if (halo.count >= kMaxColumns)
                              return;
                          // Columns are evenly spaced in log frequency. The lower bound of 1
                          // avoids dividing by a zero width.
                          const double t = std::clamp ((double) columnX / std::max ((double) map.width, 1.0), 0.0, 1.0);
                          const double hz = std::pow (10.0, logLowest + logSpan * t);
                          const double midDb = levelDb (mid.readPower (mid.powerPrefix, hz, sampleRate));
                          const double sideDb = levelDb (side.readPower (side.powerPrefix, hz, sampleRate));
                          // The level difference becomes an amplitude ratio, from untilted levels:
                          // a side 6 dB below the mid gives about 0.5, so 7 px.
                          const double ratio =
                              midDb > kSilentMidDb ? std::sqrt (std::pow (10.0, (sideDb - midDb) / 10.0)) : 0.0;
                          raw[halo.count] = kEqualSidePx * (float) std::min ((double) kMaxRatio, ratio);
                          halo.x[halo.count] = columnX;
                          halo.y[halo.count] = traceY (map, tiltedDb);
                          ++halo.count;
                      });

    for (int i = 0; i < halo.count; ++i)
    {
        // The window shrinks at the ends: column 0 averages columns 0 to 3 and divides by 4.
        const int from = std::max (0, i - kSmoothRadius);
        const int to = std::min (halo.count - 1, i + kSmoothRadius);
        float sum = 0.0f;
        for (int j = from; j <= to; ++j)
            sum += raw[j];
        halo.thickness[i] = sum / (float) (to - from + 1);
    }
}
} // namespace reverb::views
