/*
 * Turns a column size and two switch flags into rectangles: rows stack from the top, a foot is
 * kept at the bottom, and the bar takes what is left. valueY, valueAt and meterY then read the
 * scale stored in the same object, so drawing and mouse positions agree. A new size or flag needs
 * a fresh call to of.
 */
#include "editor/MixLayout.h"

#include <algorithm>

namespace reverb::ui
{
namespace
{
constexpr float kWetRowPx = 22.0f;
constexpr float kLockRowPx = 24.0f;
constexpr float kCaptionPx = 22.0f;
constexpr float kFootPx = 24.0f;
constexpr float kStripPx = 22.0f;
constexpr float kBarWidthPx = 40.0f;
constexpr float kScaleInsetPx = 6.0f;  // between the well's edge and the value scale
constexpr float kLetterRoomPx = 11.0f; // under the lanes, for "D" and "W"
constexpr float kLaneGapPx = 6.0f;
} // namespace

MixLayout MixLayout::of (float w, float h, bool showWet, bool showLock) noexcept
{
    MixLayout m;
    const float wetRow = showWet ? kWetRowPx : 0.0f;
    const float lockRow = showLock ? kLockRowPx : 0.0f;
    const float head = wetRow + kCaptionPx + lockRow;
    // With both switches and h = 400 the head is 68, so the bar is 400 - 68 - 24 = 308 px high. In
    // a short column the min calls stop it at zero height.
    const float barTop = std::min (h, head);
    const float rest = h - barTop;
    const float barH = rest - std::min (rest, kFootPx);
    const float bw = std::min (kBarWidthPx, w);
    const float barX = (w - bw) / 2.0f;

    m.well = { barX, barTop, bw, barH };
    m.barZone = { barX - 6.0f, barTop, bw + 12.0f, barH };
    m.innerTop = barTop + kScaleInsetPx;
    m.inner = std::max (0.0f, barH - 2.0f * kScaleInsetPx);

    const float laneH = m.inner - std::min (m.inner, kLetterRoomPx);
    // A 40 px bar keeps 8 px at each side; the remaining 24, less the gap, make two lanes of 9.
    const float laneW = std::max (0.0f, (std::max (0.0f, bw - 16.0f) - kLaneGapPx) / 2.0f);
    m.dryLane = { barX + 8.0f, m.innerTop, laneW, laneH };
    m.wetLane = m.dryLane.translated (laneW + kLaneGapPx, 0.0f);

    const float pw = std::min (40.0f, w - 4.0f);
    m.pill = { (w - pw) / 2.0f, (std::min (h, kWetRowPx) - 16.0f) / 2.0f, pw, 16.0f };
    m.pillClick = { m.pill.getX() - 2.0f, m.pill.getY(), pw + 4.0f, 20.0f };

    const float cy = wetRow + std::min (std::max (0.0f, h - wetRow), kLockRowPx) / 2.0f + 1.0f;
    m.padlock = { w / 2.0f - 6.5f, cy - 8.5f, 13.0f, 17.0f };
    m.lockClick = { w / 2.0f - 10.5f, cy - 12.5f, 21.0f, 25.0f };

    m.caption = { 0.0f, wetRow + lockRow, w, 18.0f };
    const float strip = std::min (h, kStripPx);
    m.valueStrip = { 0.0f, h - strip, w, strip };
    m.typeIn = { 6.0f, h - strip + 1.0f, std::max (0.0f, w - 12.0f), std::max (0.0f, strip - 2.0f) };
    return m;
}

float MixLayout::valueY (float mixPercent) const noexcept
{
    return innerTop + inner - mixPercent / 100.0f * inner;
}

float MixLayout::valueAt (float y) const noexcept
{
    // The inverse of valueY; a scale without height gives 0 instead of dividing by zero.
    return inner > 0.0f ? std::clamp ((innerTop + inner - y) / inner * 100.0f, 0.0f, 100.0f) : 0.0f;
}

float MixLayout::meterY (float levelDb) const noexcept
{
    // Levels above 0 dB stay at the top; -30 dB gives k = 0.5, halfway down the lane.
    const float k = levelDb < -60.0f ? 1.0f : -std::min (levelDb, 0.0f) / 60.0f;
    return innerTop + k * dryLane.getHeight();
}
} // namespace reverb::ui
