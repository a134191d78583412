/*
 * Turns raw telemetry levels into the values the meters show. fold floors each input, lets bars
 * and peaks rise at once and fall at a fixed rate, and then drives the held lines from the bars it
 * has just updated, so that order matters. drawsAs compares two states so that a caller can skip
 * painting.
 */
#include "editor/Meters.h"

#include <algorithm>

namespace reverb::views
{
namespace
{
// Rises at once; falls at most fallPerSecond, never below the input.
float follow (float shown, float input, float fall) noexcept
{
    return input >= shown ? input : std::max (input, shown - fall);
}

// A level at or above the line lifts it and restarts the 1.5 s hold; below it the hold runs down
// first, and only the step after it is used up starts the fall, which stops at the current level.
void holdLine (float& line, float& hold, float rms, float dt) noexcept
{
    if (rms >= line)
    {
        line = rms;
        hold = Meters::kLineHoldSeconds;
    }
    else if (hold > 0.0f)
        hold -= dt;
    else
        line = std::max (rms, line - Meters::kLineFallDbPerSecond * dt);
}
} // namespace

void Meters::fold (const TelemetryFrame& frame, double dt) noexcept
{
    // A negative time step counts as zero, so a bar can never rise through its own fall.
    const auto seconds = static_cast<float> (std::max (0.0, dt));
    const auto floored = [] (float db) { return std::max (kFloorDb, db); };

    // From -20 dB with an input of -50 and a step of 0.1 s, the bar falls 20 * 0.1 = 2 dB to -22.
    dryRms = follow (dryRms, floored (frame.rmsDry), kRmsFallDbPerSecond * seconds);
    wetRms = follow (wetRms, floored (frame.rmsWet), kRmsFallDbPerSecond * seconds);
    dryPeak = follow (dryPeak, floored (frame.peakDry), kPeakFallDbPerSecond * seconds);
    wetPeak = follow (wetPeak, floored (frame.peakWet), kPeakFallDbPerSecond * seconds);
    holdLine (dryLine, dryLineHold, dryRms, seconds);
    holdLine (wetLine, wetLineHold, wetRms, seconds);
}
bool Meters::drawsAs (const Meters& other) const noexcept
{
    // Peaks count only by the side of kClipDb they are on, since their exact level is not drawn; a
    // falling peak alone then causes no repaint until it crosses.
    return dryRms == other.dryRms && wetRms == other.wetRms && dryLine == other.dryLine && wetLine == other.wetLine
           && (dryPeak > kClipDb) == (other.dryPeak > kClipDb) && (wetPeak > kClipDb) == (other.wetPeak > kClipDb);
}
} // namespace reverb::views
