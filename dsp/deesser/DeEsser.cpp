/*
 * Turns de-esser settings into one dynamic bell band and lets that band do the detecting and
 * filtering. Settings pass through apply, both from prepare and from setParams, and process then
 * runs the band and reads back the cut for metering.
 */
#include "dsp/deesser/DeEsser.h"

#include <cmath>

namespace vendrel::deesser
{
namespace
{
constexpr int kUpdateInterval = 16; // bell re-designs (a tangent and a power) once per 16 samples
}

bool DeEsser::prepare (double newSampleRate, int /*maxBlockSize*/, int numChannels) noexcept
{
    // Cleared first, so a failed band preparation leaves process refusing to run.
    prepared = false;
    sampleRate = newSampleRate > 0.0 && std::isfinite (newSampleRate) ? newSampleRate : 48000.0;
    if (! band.prepare (sampleRate, numChannels))
        return false;

    maxChannels = numChannels;
    apply (params);
    reset();
    prepared = true;
    return true;
}

void DeEsser::setParams (const DeEsserParams& newParams) noexcept
{
    apply (newParams);
}

void DeEsser::apply (const DeEsserParams& p) noexcept
{
    const DeEsserParams defaults;
    params = p;
    // Checked here because the band would replace a non-finite centre with its own 1000 Hz
    // default, not 7000 Hz.
    if (! std::isfinite (params.frequency))
        params.frequency = defaults.frequency;
    if (! std::isfinite (params.q))
        params.q = defaults.q;

    dynamiceq::DynamicEqBandParams bell;
    bell.type = eq::FilterType::Bell;
    bell.frequency = params.frequency;
    bell.q = params.q;
    // With no static gain the bell is flat until the detector asks for a cut.
    bell.gainDb = 0.0;
    bell.threshold = params.threshold;
    bell.ratio = params.ratio;
    bell.knee = params.knee;
    bell.range = params.range;
    bell.attackMs = params.attackMs;
    bell.releaseMs = params.releaseMs;
    bell.updateInterval = kUpdateInterval;
    band.apply (bell);
}

void DeEsser::reset() noexcept
{
    band.reset();
    gainReductionDb = 0.0f;
}

bool DeEsser::process (float* const* data, int numChannels, int numSamples) noexcept
{
    if (numChannels < 0 || numSamples < 0 || ! prepared || numChannels > maxChannels)
        return false;
    if (numSamples == 0)
        return true;

    const bool done = band.process (data, numChannels, numSamples);
    // Subtracting the static gain leaves only the dynamic part.
    gainReductionDb = static_cast<float> (band.getCurrentGainDb() - band.getParams().gainDb);
    return done;
}
} // namespace vendrel::deesser
