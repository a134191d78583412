#pragma once

#include "plugin/Telemetry.h"

namespace reverb::views
{
/** The mix column's meter ballistics: bars that drop slowly, peaks for the clip marks and held maxima.
    Levels in dB, floored at -60; plain value, message thread. */
struct Meters
{
    static constexpr float kFloorDb = -60.0f;
    static constexpr float kRmsFallDbPerSecond = 20.0f;
    static constexpr float kPeakFallDbPerSecond = 12.0f;
    static constexpr float kLineFallDbPerSecond = 20.0f;
    static constexpr float kLineHoldSeconds = 1.5f;

    /** Folds one meter frame in, dt seconds after the previous one. */
    void fold (const TelemetryFrame& frame, double dt) noexcept;

    /** Whether two states draw the same: bars, lines and clip marks (a line's hold shows nowhere). */
    bool drawsAs (const Meters& other) const noexcept;

    static constexpr float kClipDb = -0.1f; // a peak above this lights the clip mark

    float dryRms = kFloorDb;
    float wetRms = kFloorDb;
    float dryPeak = kFloorDb;
    float wetPeak = kFloorDb;
    float dryLine = kFloorDb;
    float wetLine = kFloorDb;
    float dryLineHold = 0.0f; // seconds before the line starts to fall
    float wetLineHold = 0.0f;
};
} // namespace reverb::views
