/*
 * Folds the readout of each chain call into running totals and turns them into a frame in dB once
 * the last one was taken. Publishing empties the totals, so a slow consumer gets a frame covering
 * more blocks.
 */
#include "plugin/Telemetry.h"

#include <algorithm>
#include <cmath>

namespace reverb
{
namespace
{
float decibels (double level)
{
    // The floor keeps the logarithm finite and makes silence read 20 * log10 (1e-6) = -120 dB.
    return static_cast<float> (20.0 * std::log10 (std::max (1.0e-6, level)));
}
} // namespace

void Telemetry::Totals::clear() noexcept
{
    peakDry = peakWet = energyDry = energyWet = count = 0.0;
    duckGr = 0.0f;
    duckKey = -120.0f;
    deessGr = 0.0f;
    deessLevel = -120.0f;
}

void Telemetry::Totals::merge (const vendrel::space::reverb::Readout& readout, int numSamples) noexcept
{
    peakDry = std::max (peakDry, readout.peakDry);
    peakWet = std::max (peakWet, readout.peakWet);
    energyDry += readout.energyDry;
    energyWet += readout.energyWet;
    count += 2.0 * numSamples; // the energies cover both channels
    duckGr = std::min (duckGr, readout.duckGr);
    duckKey = std::max (duckKey, readout.duckKey);
    deessGr = std::min (deessGr, readout.deessGr);
    deessLevel = std::max (deessLevel, readout.deessLevel);
    engine = readout.engine;
}

void Telemetry::meter (const vendrel::space::reverb::Readout& readout, int numSamples) noexcept
{
    // Cleared before merging, so the call that takes the request already counts towards the new
    // totals.
    if (resetRequest.exchange (false, std::memory_order_acquire))
        totals.clear();
    totals.merge (readout, numSamples);
}

void Telemetry::publishIfTaken() noexcept
{
    if (fresh.load (std::memory_order_acquire))
        return; // the consumer has not taken the last frame: keep accumulating

    frame.peakDry = decibels (totals.peakDry);
    frame.peakWet = decibels (totals.peakWet);
    // An energy of 256 over a count of 1024 has a mean of 0.25: an RMS of 0.5, about -6 dB.
    frame.rmsDry = totals.count > 0.0 ? decibels (std::sqrt (totals.energyDry / totals.count)) : -120.0f;
    frame.rmsWet = totals.count > 0.0 ? decibels (std::sqrt (totals.energyWet / totals.count)) : -120.0f;
    frame.duckGr = totals.duckGr;
    frame.duckKey = totals.duckKey;
    frame.deessGr = totals.deessGr;
    frame.deessLevel = totals.deessLevel;
    frame.engine = totals.engine;
    frame.seq = ++sequence;
    totals.clear();
    // Set last: the release makes the finished frame visible to a consumer that loads fresh with
    // acquire.
    fresh.store (true, std::memory_order_release);
}
} // namespace reverb
