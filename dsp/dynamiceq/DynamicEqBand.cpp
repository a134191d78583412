/*
 * Runs a level-dependent equaliser sample by sample. For each sample the loudest band-passed
 * channel goes to sharedStep, which updates the power envelope, looks up the wanted gain change,
 * smooths it and from time to time redesigns the filter; all channels then pass through that
 * filter. Control state is shared by the channels, while the filters keep state per channel. Call
 * prepare before process, which refuses to run otherwise.
 */
#include "dsp/dynamiceq/DynamicEqBand.h"

#include <algorithm>
#include <cmath>

namespace vendrel::dynamiceq
{
namespace
{
constexpr double kDetectorMs = 2.0;          // power envelope: fast enough to catch an 's', slow enough to average it
constexpr float kDetectorLimit = 1.0e6f;     // keeps one wild sample from ringing the detector for seconds
constexpr float kSilenceAmplitude = 1.0e-9f; // -180 dB: the level floor of silence
constexpr float kEnvelopeFloor = 1.0e-30f;   // power, so the square of the state flush threshold
// A coefficient of exactly 1 would freeze a follower, because its state would never move towards
// the input.
constexpr float kLargestBelowOne = 0.99999994f;

double orDefault (double value, double fallback) noexcept
{
    return std::isfinite (value) ? value : fallback;
}
} // namespace

float Follower::coefficient (double ms, double rate) noexcept
{
    const double seconds = ms * 0.001;
    if (! (std::isfinite (seconds) && seconds > 0.0 && std::isfinite (rate) && rate > 0.0))
        return 0.0f;
    // For 2 ms at 48000 Hz the time spans 96 samples, so the coefficient is exp (-1/96), about
    // 0.9896.
    const auto c = static_cast<float> (std::exp (-1.0 / (seconds * rate)));
    if (c < 1.0e-15f)
        return 0.0f;
    return std::min (c, kLargestBelowOne);
}

void Follower::setTimes (double newAttackMs, double newReleaseMs) noexcept
{
    attackMs = newAttackMs;
    releaseMs = newReleaseMs;
    attackCoef = coefficient (attackMs, sampleRate);
    releaseCoef = coefficient (releaseMs, sampleRate);
}

bool DynamicEqBand::prepare (double newSampleRate, int numChannels) noexcept
{
    prepared = false;
    if (numChannels < 1 || numChannels > Svf::kMaxChannels)
        return false;

    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    channels = numChannels;
    detector.prepare (sampleRate, channels);
    filter.prepare (sampleRate, channels);
    // Both followers need the new rate before apply, since setTimes computes their coefficients
    // from it.
    envelope.sampleRate = sampleRate;
    gainSmoother.sampleRate = sampleRate;
    apply (params);
    reset();
    prepared = true;
    return true;
}

void DynamicEqBand::apply (const DynamicEqBandParams& p) noexcept
{
    params = p;
    params.frequency = orDefault (p.frequency, 1000.0);
    params.q = orDefault (p.q, 2.0);
    params.gainDb = orDefault (p.gainDb, 0.0);
    params.threshold = orDefault (p.threshold, 0.0);
    // A ratio of 1 makes the computer's slope 1 - 1/ratio zero, so an unusable ratio gives no
    // dynamic change.
    params.ratio = std::isfinite (p.ratio) && p.ratio > 1.0 ? p.ratio : 1.0;
    params.knee = std::isfinite (p.knee) && p.knee >= 0.0 ? p.knee : 0.0;
    params.range = std::isfinite (p.range) ? std::clamp (p.range, 0.0, 400.0) : 0.0;
    params.updateInterval = std::max (1, p.updateInterval);

    // The detector shares the filter's centre and Q, so the band reacts to the region it
    // equalises.
    detector.setParams (eq::FilterType::BandPass, params.frequency, params.q, 0.0);
    envelope.setTimes (kDetectorMs, kDetectorMs);
    computer = { params.threshold, params.ratio, params.knee, params.range };
    gainSmoother.setTimes (params.attackMs, params.releaseMs);
    updateInterval = params.updateInterval;
    // Still uses the gain of the last control step; a new static gain enters when the next update
    // cycle starts.
    designFilter();
}

void DynamicEqBand::reset() noexcept
{
    detector.reset();
    filter.reset();
    envelope.state = 0.0f;
    gainSmoother.state = 0.0f;
    updateCounter = 0;
    // Set before the redesign, which reads it; otherwise the filter would keep the old dynamic
    // gain.
    currentGainDb = params.gainDb;
    designFilter();
    levelDb = -180.0f;
}

bool DynamicEqBand::process (float* const* data, int numChannels, int numSamples) noexcept
{
    if (numChannels < 0 || numSamples < 0 || ! prepared || numChannels > channels)
        return false;
    if (numSamples == 0)
        return true;

    for (int i = 0; i < numSamples; ++i)
    {
        float loudest = 0.0f;
        for (int c = 0; c < numChannels; ++c)
        {
            const float x = data[c][i];
            // Only the detector gets the cleaned sample; a non-finite one counts as silence there,
            // while the filter below takes the input as it is.
            const float clean = std::isfinite (x) ? std::clamp (x, -kDetectorLimit, kDetectorLimit) : 0.0f;
            loudest = std::max (loudest, std::abs (detector.processSample (c, clean)));
        }
        // Runs before the filter loop, so a redesign already applies to the sample that triggered
        // it.
        sharedStep (loudest);
        for (int c = 0; c < numChannels; ++c)
            data[c][i] = filter.processSample (c, data[c][i]);
    }

    // Cleanup happens once per call, after the loop, to keep it out of the per-sample path.
    if (! std::isfinite (envelope.state) || envelope.state < kEnvelopeFloor)
        envelope.state = 0.0f;
    if (! std::isfinite (gainSmoother.state))
        gainSmoother.state = 0.0f;
    gainSmoother.state = core::flushed (gainSmoother.state);
    detector.flushDenormals();
    filter.flushDenormals();
    return true;
}

void DynamicEqBand::sharedStep (float detectorSample) noexcept
{
    const float power = detectorSample * detectorSample;
    const float ce = power > envelope.state ? envelope.attackCoef : envelope.releaseCoef;
    envelope.state = power + (envelope.state - power) * ce;

    // The envelope holds power, so the root comes first; the floor keeps log10 away from zero and
    // yields -180 dB in silence.
    levelDb = static_cast<float> (20.0 * std::log10 (std::max (std::sqrt (envelope.state), kSilenceAmplitude)));

    // With threshold -24, ratio 2, knee 6 and range 12, a level of -14 dB overshoots by 10 and
    // gives a target of -5 dB.
    const auto target = static_cast<float> (computer.deltaDb (levelDb));
    const float g = gainSmoother.state;
    // Compares magnitudes because cuts are negative: going from -2 to -6 dB uses the attack time,
    // going back uses the release time.
    const float cg = std::abs (target) > std::abs (g) ? gainSmoother.attackCoef : gainSmoother.releaseCoef;
    gainSmoother.state = target + (g - target) * cg;

    // The smoother runs on every sample, but the costly redesign waits for the cycle start; the
    // counter is 0 after a reset, so the first step designs at once.
    if (updateCounter == 0)
    {
        currentGainDb = static_cast<double> (gainSmoother.state) + params.gainDb;
        designFilter();
    }
    // >= rather than ==: a shorter interval applied mid-cycle must still wrap.
    if (++updateCounter >= updateInterval)
        updateCounter = 0;
}

// Replaces coefficients only and leaves the filter's integrator states alone, which lets
// sharedStep call it in the middle of a block.
void DynamicEqBand::designFilter() noexcept
{
    filter.setParams (params.type, params.frequency, params.q, currentGainDb);
}
} // namespace vendrel::dynamiceq
