#include "dsp/space/reverb/PickAtlas.h"

#include "dsp/space/reverb/Contours.h"
#include "dsp/space/reverb/RenderPick.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace vendrel::space::reverb
{
namespace
{
constexpr double kMeasureRate = 48000.0;
constexpr double kWindowSeconds = 0.005;
constexpr std::size_t kFitDelay = 12; // windows after the peak before the straight decay is fitted
constexpr double kOnsetDb = 40.0;     // the onset is the first window within this much of the peak
constexpr double kFitFloorDb = 50.0;  // the fit stops where the band has fallen this far below the peak
constexpr double kTailDb = 66.0;      // an assembled tail runs until its straight decay is this far below the peak

// Least-squares straight decay F ~ slope * i + intercept over the windows that follow the peak, down to
// where the measured band nears its noise floor.
struct DecayFit
{
    std::size_t peak = 0;  // window of the largest level, the first on ties
    std::size_t start = 0; // first window of the fit
    std::size_t end = 0;   // one past its last window
    double slope = 0.0;    // dB per window; 0 when the range holds two windows or fewer
    double intercept = 0.0;
};

DecayFit fitDecay (const std::vector<float>& levels)
{
    DecayFit fit;
    const std::size_t n = levels.size();
    if (n == 0)
        return fit;
    fit.peak = static_cast<std::size_t> (std::max_element (levels.begin(), levels.end()) - levels.begin());
    fit.start = std::min (fit.peak + kFitDelay, n);
    fit.end = n;
    const double floorDb = static_cast<double> (levels[fit.peak]) - kFitFloorDb;
    for (std::size_t i = fit.start; i < n; ++i)
    {
        if (levels[i] <= floorDb)
        {
            fit.end = i;
            break;
        }
    }

    const double count = static_cast<double> (fit.end - fit.start);
    if (fit.end - fit.start <= 2)
        return fit;
    double sumI = 0.0, sumF = 0.0, sumII = 0.0, sumIF = 0.0;
    for (std::size_t i = fit.start; i < fit.end; ++i)
    {
        const double x = static_cast<double> (i);
        const double y = levels[i];
        sumI += x;
        sumF += y;
        sumII += x * x;
        sumIF += x * y;
    }
    fit.slope = (count * sumIF - sumI * sumF) / (count * sumII - sumI * sumI);
    fit.intercept = (sumF - fit.slope * sumI) / count;
    return fit;
}

// The first window before the peak that comes within kOnsetDb of it, or the peak itself.
std::size_t onsetOf (const std::vector<float>& levels, std::size_t peak)
{
    for (std::size_t i = 0; i < peak; ++i)
        if (levels[i] >= static_cast<double> (levels[peak]) - kOnsetDb)
            return i;
    return peak;
}

// Straight decay in dB per window of a tail with this mid-band decay time.
double predictedSlope (double t60)
{
    return -60.0 / std::max (t60, 0.05) * kWindowSeconds;
}

std::vector<float> bandLevelsOf (const ChainParams& record)
{
    PickPicture picture;
    renderPick (record, kMeasureRate, picture, {});
    return picture.bandLevels;
}

// How far the measured slope departs from the predicted one at a decay setting; 1 when nothing fell.
float slopeRatio (ChainParams record, float decay)
{
    record.decay = decay;
    const auto fit = fitDecay (bandLevelsOf (record));
    if (! (fit.slope < 0.0))
        return 1.0f;
    return static_cast<float> (fit.slope / predictedSlope (contours::midT60 (record, kMeasureRate)));
}

PickAtlas::Entry measureEngine (int engine)
{
    ChainParams record;
    record.mode = engine >= 4 ? static_cast<float> (engine - 3) : 0.0f;
    record.variant = static_cast<float> (std::min (engine, 3));
    record.predelay = 0.0f;
    record.mix = 100.0f;
    record.decay = 2.0f;

    const auto levels = bandLevelsOf (record);
    const auto fit = fitDecay (levels);
    const float peakDb = levels.empty() ? 0.0f : levels[fit.peak];
    const auto onset = onsetOf (levels, fit.peak);

    PickAtlas::Entry entry;
    for (std::size_t i = onset; i < fit.start; ++i)
        entry.head.push_back (levels[i] - peakDb);
    for (std::size_t i = fit.start; i < fit.end; ++i)
        entry.residuals.push_back (
            static_cast<float> (levels[i] - (fit.slope * static_cast<double> (i) + fit.intercept)));
    if (entry.residuals.empty())
        entry.residuals.push_back (0.0f);
    entry.endDb = static_cast<float> ((fit.slope * static_cast<double> (fit.start) + fit.intercept) - peakDb);
    entry.onset = static_cast<std::int32_t> (onset);
    entry.ratio1s = slopeRatio (record, 1.0f);
    entry.ratio4s = slopeRatio (record, 4.0f);
    return entry;
}
} // namespace

void PickAtlas::measureAll()
{
    if (ready.load (std::memory_order_acquire))
        return; // read-only from now on: a reader may be assembling
    for (int engine = 0; engine < kEngineCount; ++engine)
        entries[static_cast<std::size_t> (engine)] = measureEngine (engine);
    ready.store (true, std::memory_order_release);
}

PickPicture PickAtlas::assemble (const ChainParams& p, double sampleRate) const
{
    PickPicture out;
    if (! ready.load (std::memory_order_acquire))
        return out;
    if (! (std::isfinite (sampleRate) && sampleRate > 0.0))
        return out; // no rate yet (the host has not prepared): nothing to predict

    const ChainParams s = sanitised (p);
    const int engine = activeEngine (s);
    const double t60 = contours::midT60 (s, sampleRate);
    const Entry& entry = entries[static_cast<std::size_t> (engine)];

    // Between the two measured decays the slope ratio blends on a log-time axis: 0 at 1 s, 1 at 4 s.
    const double decay = std::clamp (static_cast<double> (s.decay), engine < 4 ? 0.6 : 0.25, 10.0);
    const double u = std::clamp (std::log (decay) / std::log (4.0), 0.0, 1.0);
    const double ratio = entry.ratio1s + (static_cast<double> (entry.ratio4s) - entry.ratio1s) * u;
    const double slope = ratio * predictedSlope (t60);

    // The engines hold their pre-delay to 0..100 ms, so the picture does too.
    const double predelayMs = std::clamp (static_cast<double> (s.predelay), 0.0, 100.0);
    const auto start =
        static_cast<std::size_t> (std::max (0L, entry.onset + std::lround (predelayMs * 0.001 / kWindowSeconds)));
    const std::size_t headLength = entry.head.size();
    const auto tail = static_cast<long> (std::ceil ((static_cast<double> (entry.endDb) + kTailDb) / -slope));

    out.levels.assign (start + headLength + static_cast<std::size_t> (std::max (1L, tail + 2)), -200.0f);
    std::copy (entry.head.begin(), entry.head.end(), out.levels.begin() + static_cast<std::ptrdiff_t> (start));
    // The measured deviations from the straight decay repeat along the extended tail.
    const std::size_t residualCount = entry.residuals.size();
    for (long i = 0; i <= tail + 1; ++i)
    {
        const auto straight = static_cast<float> (entry.endDb + static_cast<double> (i + 1) * slope);
        const float residual = residualCount > 0 ? entry.residuals[static_cast<std::size_t> (i) % residualCount] : 0.0f;
        out.levels[start + headLength + static_cast<std::size_t> (i)] = straight + residual;
    }

    out.bandLevels = out.levels;
    out.step = kWindowSeconds;
    out.t60 = t60;
    out.predelay = s.predelay;
    out.mode = pictureMode (s.mode);
    out.valid = true;
    return out;
}
} // namespace vendrel::space::reverb
