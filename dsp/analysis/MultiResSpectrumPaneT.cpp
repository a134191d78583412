/*
 * Power flows one way here, from samples through spectra to running sums. setTiers, which the
 * constructor runs first, gives each tier its own stretch of the shared arrays. transformTier and
 * starve then change a tier's power and held peaks, and both finish by rebuilding its running
 * sums. Reads touch only those sums: readPower picks a tier, takes the band as the difference of
 * two sums, and mixes in the next larger tier just above a seam.
 */
#include "dsp/analysis/MultiResSpectrumPaneT.h"

namespace vendrel::analysis
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kDbToPowerExp = 0.23025850929940458; // ln(10)/10: 10^(dB/10) = exp(dB * this)
constexpr float kNoPeakDb = -200.0f;
constexpr float kPowerFloor = 1.0e-30f; // smaller powers are flushed so decays end at exact zero
constexpr int kStarveHold = 16;         // updates without samples before the power starts to decay

// Nyquist itself is readable; the finiteness tests keep NaN and infinity out of the later index
// arithmetic.
bool isReadable (double hz, double sampleRate) noexcept
{
    return std::isfinite (hz) && hz > 0.0 && std::isfinite (sampleRate) && sampleRate > 0.0 && hz <= sampleRate * 0.5;
}
} // namespace

template <int MaxOrder, int MaxTiers, typename Fft>
MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::MultiResSpectrumPaneT()
{
    const int orders[] = { 14, 12, 10 };
    setTiers (orders, 3);
}

template <int MaxOrder, int MaxTiers, typename Fft>
int MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::setTiers (const int* orders, int count)
{
    // Flags indexed by order merge duplicates, and walking them downward gives largest-first tiers
    // without sorting.
    bool requested[kMaxOrder + 1]{};
    if (orders == nullptr || count <= 0)
        requested[kMaxOrder] = true;
    else
        for (int i = 0; i < count; ++i)
            requested[std::clamp (orders[i], kMinOrder, kMaxOrder)] = true;

    tierCount = 0;
    starveCount = 0;
    // Orders 14, 12 and 10 have 8193, 2049 and 513 bins, so binOffset runs 0, 8193, 10242. Because
    // the orders are distinct powers of two, their sizes add up to less than 2 * kCapacity, which
    // is why the shared arrays hold any selection.
    int binOffset = 0;
    int windowOffset = 0;
    int prefixOffset = 0;

    for (int order = kMaxOrder; order >= kMinOrder && tierCount < MaxTiers; --order)
    {
        if (! requested[order])
            continue;

        Tier& tier = tiers[tierCount];
        tier.order = order;
        tier.size = 1 << order;
        tier.bins = tier.size / 2 + 1;
        tier.binOffset = binOffset;
        tier.windowOffset = windowOffset;
        tier.prefixOffset = prefixOffset;
        tier.primed = false;

        ffts[tierCount].prepare (tier.size);

        // Symmetric Hann; the scale uses the stored float values, the ones the frames are multiplied by.
        float* window = windows + tier.windowOffset;
        double sumOfSquares = 0.0;
        for (int i = 0; i < tier.size; ++i)
        {
            window[i] = static_cast<float> (0.5 - 0.5 * std::cos (2.0 * kPi * i / (tier.size - 1)));
            sumOfSquares += static_cast<double> (window[i]) * window[i];
        }
        // By Parseval, the bins of a windowed sine of amplitude 1 sum to about N·Σw²/2 over the
        // whole circle, and half of that lies in the bins kept here; the factor 4 brings it to 1.
        tier.scale = 4.0 / (tier.size * sumOfSquares);

        std::fill (power + tier.binOffset, power + tier.binOffset + tier.bins, 0.0f);
        std::fill (peakDb + tier.binOffset, peakDb + tier.binOffset + tier.bins, kNoPeakDb);
        rebuildPrefixes (tier);

        binOffset += tier.bins;
        windowOffset += tier.size;
        // One more than the bins, for the leading zero of the running sums.
        prefixOffset += tier.bins + 1;
        ++tierCount;
    }
    return tierCount;
}

template <int MaxOrder, int MaxTiers, typename Fft>
void MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::transformTier (int t, int end, int frames, bool fresh) noexcept
{
    if (t < 0 || t >= tierCount)
        return;

    const Tier& tier = tiers[t];
    const int n = tier.size;
    const int hop = n / 2;
    const int bins = tier.bins;
    if (end < n || end > kCapacity || frames < 1)
        return;
    // Keeps the oldest frame inside history: with end = 16384 and n = 4096 the hop is 2048, so at
    // most 7 frames fit and the seventh starts at sample 0.
    frames = std::min (frames, (end - n) / hop + 1);

    std::fill (accumulator, accumulator + bins, 0.0);
    const float* window = windows + tier.windowOffset;

    for (int j = 0; j < frames; ++j)
    {
        const float* source = history + end - j * hop - n;
        // A single NaN or infinity would otherwise spread through the transform to the whole
        // spectrum.
        for (int i = 0; i < n; ++i)
            frame[i] = std::isfinite (source[i]) ? source[i] * window[i] : 0.0f;

        ffts[t].forward (frame, spectrum);

        // The transform packs two purely real bins first, DC in element 0 and Nyquist in element
        // 1; the rest are real and imaginary pairs.
        accumulator[0] += static_cast<double> (spectrum[0]) * spectrum[0];
        accumulator[bins - 1] += static_cast<double> (spectrum[1]) * spectrum[1];
        for (int k = 1; k < bins - 1; ++k)
        {
            const double re = spectrum[2 * k];
            const double im = spectrum[2 * k + 1];
            accumulator[k] += re * re + im * im;
        }
    }

    for (int k = 0; k < bins; ++k)
    {
        // A NaN from an overflowing transform counts as no power.
        const double average = accumulator[k] * tier.scale / frames;
        // The cap matters for smoothing: once a bin were infinite, the next update would compute
        // infinity minus infinity.
        const float p = static_cast<float> (average > 0.0 ? std::min (average, 1.0e12) : 0.0);

        float& bin = power[tier.binOffset + k];
        // With a weight of 0.25, a bin at 0 fed a steady power of 1 goes to 0.25, then 0.4375.
        bin = fresh ? p : bin + (p - bin) * smoothing;
        if (std::abs (bin) < kPowerFloor)
            bin = 0.0f;

        // Peaks follow the smoothed level, not the single update's power.
        const float level = bin > 1.0e-20f ? 10.0f * std::log10 (bin) : kNoPeakDb;
        float& peak = peakDb[tier.binOffset + k];
        peak = fresh ? level : std::max (level, peak - peakFallDb);
    }

    rebuildPrefixes (tier);
}

template <int MaxOrder, int MaxTiers, typename Fft>
void MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::starve() noexcept
{
    if (starveCount < kStarveHold)
        ++starveCount;
    // Counting comes before this test, so the sixteenth call in a row already halves.
    // transformTier leaves the count alone; its owner clears it.
    const bool decays = starveCount >= kStarveHold;

    for (int t = 0; t < tierCount; ++t)
    {
        const Tier& tier = tiers[t];
        for (int k = tier.binOffset; k < tier.binOffset + tier.bins; ++k)
        {
            if (decays)
            {
                power[k] *= 0.5f;
                if (std::abs (power[k]) < kPowerFloor)
                    power[k] = 0.0f;
            }
            peakDb[k] = std::max (peakDb[k] - peakFallDb, kNoPeakDb);
        }
        rebuildPrefixes (tier);
    }
}

// Entry k holds the sum of the first k bins, so bins 1, 2, 3 give 0, 1, 3, 6 and any range costs
// one subtraction. Must run after each change to power or peakDb, or reads return the old
// spectrum.
template <int MaxOrder, int MaxTiers, typename Fft>
void MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::rebuildPrefixes (const Tier& tier) noexcept
{
    double* powerSums = powerPrefix + tier.prefixOffset;
    double* peakSums = peakPrefix + tier.prefixOffset;
    const float* bins = power + tier.binOffset;
    const float* peaks = peakDb + tier.binOffset;

    double powerSum = 0.0;
    double peakSum = 0.0;
    powerSums[0] = 0.0;
    peakSums[0] = 0.0;
    for (int k = 0; k < tier.bins; ++k)
    {
        powerSum += std::max (bins[k], 0.0f);
        // Decibels cannot be added, so peaks go back to power first; a bin without a peak adds
        // nothing.
        if (peaks[k] > kNoPeakDb)
            peakSum += std::exp (peaks[k] * kDbToPowerExp);
        powerSums[k + 1] = powerSum;
        peakSums[k + 1] = peakSum;
    }
}

template <int MaxOrder, int MaxTiers, typename Fft>
double MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::bandRatio() const noexcept
{
    // The floor keeps the ratio above 1, since seamHz divides by m - 1/m.
    return std::exp2 (std::max (bandOctaves, 1.0e-4) * 0.5); // a band around hz spans hz/m .. hz·m
}

template <int MaxOrder, int MaxTiers, typename Fft>
double MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::seamHz (int t, double sampleRate) const noexcept
{
    if (t <= 0 || t >= tierCount || ! (sampleRate > 0.0))
        return 0.0;
    const double m = bandRatio();
    const double binHz = sampleRate / tiers[t].size;
    // A band is hz * (m - 1/m) wide; this solves for the hz where that equals minBins bins. At 48
    // kHz with the default settings, size 4096 gives about 811 Hz and size 1024 about 3246 Hz.
    return std::max (minBins, 0.001) * binHz / (m - 1.0 / m);
}

template <int MaxOrder, int MaxTiers, typename Fft>
double MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::blendWidthOctaves (int t, double sampleRate) const noexcept
{
    if (! (sampleRate > 0.0) || t <= 0 || t + 1 >= tierCount)
        return blendOctaves;
    // Limiting the fade to the distance between seams ends it before the next tier takes over.
    return std::min (std::log2 (seamHz (t + 1, sampleRate) / seamHz (t, sampleRate)), blendOctaves);
}

template <int MaxOrder, int MaxTiers, typename Fft>
int MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::tierAt (double hz, double sampleRate) const noexcept
{
    if (! (sampleRate > 0.0))
        return 0;

    // The largest primed tier serves everything below the next primed seam, even where it is
    // coarser than an unprimed one.
    int first = 0;
    while (first < tierCount && ! tiers[first].primed)
        ++first;

    if (first < tierCount)
    {
        // Smaller primed tiers take over from their seams upward.
        int candidate = first;
        for (int t = first + 1; t < tierCount; ++t)
        {
            if (! tiers[t].primed)
                continue;
            // Seams rise as tiers shrink, so the first one above hz ends the search; the negated
            // test also stops on NaN.
            if (! (hz >= seamHz (t, sampleRate)))
                break;
            candidate = t;
        }
        return candidate;
    }

    // With nothing primed, the seams alone decide, so callers still get an index.
    int below = 0;
    while (below + 1 < tierCount && seamHz (below + 1, sampleRate) <= hz)
        ++below;
    return below;
}

template <int MaxOrder, int MaxTiers, typename Fft>
double MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::bandPower (const Tier& tier, const double* prefix, double hz,
                                                                  double sampleRate) const noexcept
{
    if (! isReadable (hz, sampleRate) || tier.bins <= 0)
        return 0.0;

    // Bin k covers [k, k + 1) on this scale, its centre frequency at k + 0.5.
    const double m = bandRatio();
    const double binHz = sampleRate / tier.size;
    const double last = tier.bins - 0.5;
    // Example at 48 kHz, size 1024: 4687.5 Hz is bin 100, and the default band runs from 99.07 to
    // 101.95, taking 0.93 of bin 99, all of bin 100 and 0.95 of bin 101.
    const double lo = std::clamp (hz / m / binHz + 0.5, 0.5, last);
    const double hi = std::clamp (hz * m / binHz + 0.5, 0.5, last);
    const double width = hi - lo;
    if (! (width > 0.0))
        return 0.0;

    const double* sums = prefix + tier.prefixOffset;
    // Interpolating between sums treats a bin's power as spread evenly across it.
    const auto cumulative = [&] (double x)
    {
        const int i = static_cast<int> (std::floor (x));
        if (i >= tier.bins)
            return sums[tier.bins];
        return sums[i] + (sums[i + 1] - sums[i]) * (x - i);
    };

    double sum = cumulative (hi) - cumulative (lo);
    // At 50 Hz and size 16384 the band covers only 0.49 of bin 17; dividing by that width restores
    // the bin's full power, where the bare sum would shrink with the band.
    if (width < 1.0)
    {
        // Narrower than a bin: the density of the bin it lies in; the end bins are half bins.
        sum /= width;
        const auto nearest = static_cast<long> (std::floor (hz / binHz + 0.5));
        if (nearest == 0 || nearest == tier.bins - 1)
            sum *= 0.5;
    }
    return std::max (sum, 0.0);
}

template <int MaxOrder, int MaxTiers, typename Fft>
double MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::readPower (const double* prefix, double hz,
                                                                  double sampleRate) const noexcept
{
    if (! isReadable (hz, sampleRate) || tierCount <= 0)
        return 0.0;

    const int t = tierAt (hz, sampleRate);
    const double p = bandPower (tiers[t], prefix, hz, sampleRate);

    if (t > 0 && blendOctaves > 0.0 && tiers[t - 1].primed)
    {
        const double width = blendWidthOctaves (t, sampleRate);
        if (width > 0.0)
        {
            // x runs from 0 at the seam to 1 where the fade ends. At 900 Hz, above a seam at 811
            // Hz with a third of an octave of fade, x is about 0.45, so the larger tier still
            // supplies 55 %.
            const double x = std::log2 (hz / seamHz (t, sampleRate)) / width;
            if (x < 1.0)
                return bandPower (tiers[t - 1], prefix, hz, sampleRate) * (1.0 - x) + p * x;
        }
    }
    return p;
}

// Pairs with the extern template in the header; other template arguments need an instantiation of
// their own here, because these member bodies are visible only in this source.
template class MultiResSpectrumPaneT<14, 4, fftpffft::PffftOrderedRealFft>;
} // namespace vendrel::analysis
