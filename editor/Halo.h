#pragma once

#include "dsp/analysis/MultiResSpectrumPaneT.h"

#include <functional>

namespace reverb::views
{
using SpectrumPane = vendrel::analysis::MultiResSpectrumPaneT<14, 4, vendrel::fftpffft::PffftOrderedRealFft>;

/** The y of a level on a spectrum trace, relative to the top of the curve area: the map's top level at
    0, its bottom level (and below) at its height. */
float traceY (const vendrel::analysis::PlotMap& map, float levelDb) noexcept;

/** The side halo around the wet trace, one column per step of the wet pane's column walk: where the wet
    signal's side is as loud as its mid, the halo reaches 14 px each side of the trace, and at most 17.5 px.
    A local value of one paint. */
struct Halo
{
    static constexpr int kMaxColumns = 901;
    static constexpr float kEqualSidePx = 14.0f;
    static constexpr float kMaxRatio = 1.25f;

    /** Fills `halo` from the wet mid and side panes on the map's columns at sampleRate. Each column of the mid
        pane's walk is also handed to `alongside` (x, tilted level, tilted peak, in dB), so that the wet trace is
        drawn from the same walk. */
    static void build (Halo& halo, const SpectrumPane& mid, const SpectrumPane& side,
                       const vendrel::analysis::PlotMap& map, double sampleRate,
                       const std::function<void (float x, float levelDb, float peakDb)>& alongside = {});

    float x[kMaxColumns]{};         // relative to the curve area's left
    float y[kMaxColumns]{};         // of the tilted wet trace, relative to the curve area's top
    float thickness[kMaxColumns]{}; // half-thickness, smoothed over seven columns
    int count = 0;
};
} // namespace reverb::views
