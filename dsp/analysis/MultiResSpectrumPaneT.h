#pragma once

#include "dsp/analysis/PlotMap.h"
#include "dsp/fftpffft/PffftOrderedRealFft.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace vendrel::analysis
{
/** Power spectrum of one signal at up to MaxTiers FFT sizes (its tiers, largest first), each smoothed
    and peak-held, read as the power in a narrow band around a frequency from the tier that resolves
    it best, blended across the seam between neighbouring tiers.

    Feeding is the owner's job: copy 2^order samples (newest last) to the start of history; when the
    order is the first tier's, set newSamples to the count of them that are new, clear starveCount,
    and for every tier no larger than the block call transformTier and then set that tier's primed
    flag. Without new samples, call starve.

    One thread only (the editor's). Construction and setTiers allocate; nothing else does. */
template <int MaxOrder, int MaxTiers, typename Fft>
class MultiResSpectrumPaneT
{
public:
    static_assert (MaxOrder >= 8 && MaxOrder <= 24, "history and window sizes must fit an int");
    static_assert (MaxTiers >= 1);

    static constexpr std::int32_t kMinOrder = 8;
    static constexpr std::int32_t kMaxOrder = MaxOrder;
    static constexpr int kCapacity = 1 << MaxOrder; // samples in history

    struct Tier
    {
        std::int32_t order = 0;
        std::int32_t size = 0;         // N = 2^order
        std::int32_t bins = 0;         // N/2 + 1
        std::int32_t binOffset = 0;    // into power and peakDb
        std::int32_t windowOffset = 0; // into windows
        std::int32_t prefixOffset = 0; // into powerPrefix and peakPrefix
        double scale = 0.0;            // 4/(N·Σw²): a full-scale sine sums to a power of 1
        bool primed = false;           // transformed since the last setTiers
    };

    /** Tiers of order 14, 12 and 10 (clamped to what MaxOrder allows). Allocates. */
    MultiResSpectrumPaneT();

    /** Rebuilds the tiers from the requested orders (clamped to kMinOrder..kMaxOrder, duplicates
        merged, largest first, at most MaxTiers); none requested means kMaxOrder alone. Clears every
        spectrum. Returns tierCount. Allocates. */
    int setTiers (const int* orders, int count);

    /** Averages the power of the newest frames of one tier, the last ending at history[end - 1],
        hop N/2, and folds it into the tier's smoothed power and peaks; fresh replaces instead of
        smoothing. Arguments that name no tier or reach outside history change nothing. */
    void transformTier (int tier, int end, int frames, bool fresh) noexcept;

    /** One update without new samples: peaks fall; after 16 consecutive calls the power halves per call. */
    void starve() noexcept;

    /** Power in the band around hz from prefix (powerPrefix or peakPrefix); 0 outside (0, sampleRate/2]. */
    double readPower (const double* prefix, double hz, double sampleRate) const noexcept;

    /** Index of the tier that serves hz. */
    int tierAt (double hz, double sampleRate) const noexcept;

    /** Power in the band around hz on one tier, from prefix. */
    double bandPower (const Tier& tier, const double* prefix, double hz, double sampleRate) const noexcept;

    /** Octaves above the seam of tier over which it fades in from the tier before it. */
    double blendWidthOctaves (int tier, double sampleRate) const noexcept;

    /** Lowest frequency at which a band spans minBins bins of tier; 0 for tier 0 or no such tier. */
    double seamHz (int tier, double sampleRate) const noexcept;

    /** Calls sink (int column, float x, float levelDb, float peakDb) for the plot's columns 0 to n
        inclusive, n = the plot width clamped to 256..900, levels tilted by tiltDbPerOctave
        through referenceHz; -200 dB stands for no power. */
    template <typename Sink>
    void buildColumns (const PlotMap& map, double sampleRate, double tiltDbPerOctave, double referenceHz,
                       Sink&& sink) const;

    float peakFallDb = 0.8f;         // per update
    float smoothing = 0.25f;         // weight of a new power value
    double bandOctaves = 1.0 / 24.0; // width of a read band
    double blendOctaves = 1.0 / 3.0; // widest fade between two tiers
    double minBins = 2.0;            // bins a band must span at a tier's seam
    std::int32_t newSamples = 0;     // written by the feeder
    Tier tiers[MaxTiers]{};
    std::int32_t tierCount = 0;
    Fft ffts[MaxTiers];
    float history[kCapacity]{};                     // the fed block, oldest first
    float frame[kCapacity]{};                       // scratch: windowed frame
    float spectrum[kCapacity]{};                    // scratch: transform output
    double accumulator[kCapacity / 2 + 1]{};        // scratch: power per bin summed over frames
    float windows[2 * kCapacity]{};                 // every tier's window, back to back
    float power[kCapacity + MaxTiers]{};            // smoothed power per bin, every tier back to back
    float peakDb[kCapacity + MaxTiers]{};           // held peak per bin, -200 meaning none
    double powerPrefix[kCapacity + 2 * MaxTiers]{}; // per tier: 0, then running sums of power
    double peakPrefix[kCapacity + 2 * MaxTiers]{};  // per tier: 0, then running sums of held peak powers
    std::int32_t starveCount = 0;                   // consecutive starve calls, up to 16

private:
    void rebuildPrefixes (const Tier& tier) noexcept;
    double bandRatio() const noexcept;
};

template <int MaxOrder, int MaxTiers, typename Fft>
template <typename Sink>
void MultiResSpectrumPaneT<MaxOrder, MaxTiers, Fft>::buildColumns (const PlotMap& map, double sampleRate,
                                                                   double tiltDbPerOctave, double referenceHz,
                                                                   Sink&& sink) const
{
    const int columns = std::isnan (map.width) ? 256 : static_cast<int> (std::clamp (map.width, 256.0f, 900.0f));
    const double logLowest = std::log10 (map.lowestHz);
    const double logSpan = std::log10 (map.highestHz) - logLowest;
    const bool tilted = sampleRate > 0.0 && std::isfinite (tiltDbPerOctave) && referenceHz > 0.0;

    const auto levelDb = [] (double p) { return p > 1.0e-20 ? static_cast<float> (10.0 * std::log10 (p)) : -200.0f; };

    for (int i = 0; i <= columns; ++i)
    {
        const float x = static_cast<float> (i) / static_cast<float> (columns) * map.width;
        const double t =
            std::clamp (static_cast<double> (x) / std::max (static_cast<double> (map.width), 1.0), 0.0, 1.0);
        const double hz = std::pow (10.0, logLowest + logSpan * t);
        const double gain =
            tilted && hz > 0.0 ? std::pow (10.0, std::log2 (hz / referenceHz) * tiltDbPerOctave / 10.0) : 1.0;
        sink (i, x, levelDb (readPower (powerPrefix, hz, sampleRate) * gain),
              levelDb (readPower (peakPrefix, hz, sampleRate) * gain));
    }
}

extern template class MultiResSpectrumPaneT<14, 4, fftpffft::PffftOrderedRealFft>;
} // namespace vendrel::analysis
