#pragma once

#include "dsp/analysis/PlotMap.h"
#include "dsp/space/reverb/ChainParams.h"
#include "editor/SideLine.h"

#include <juce_graphics/juce_graphics.h>

namespace reverb::graph
{
/** A point in graph pixels, origin top left, y down. */
struct Pt
{
    float x = 0.0f;
    float y = 0.0f;
};

/** A chip slot of the row along the graph's top, 0..5. */
using Chip = int;

constexpr float kFullWidth = 99.95f; // %: a width at or above this counts as full, narrower lights WIDTH

constexpr int kChipCount = 6;
constexpr float kChipWidth[kChipCount] = { 64.0f, 64.0f, 112.0f, 84.0f, 92.0f, 80.0f }; // px, in slot order

/** What lies under a point; the numbers are shared with the drag rules and the view. */
enum class Target : int
{
    None,
    LowCut,
    Lpf,
    Mono,
    Width,
    DeEssLo,
    DeEssHi,
    DeEssThr,
    MonoChip,
    DeEssChip,
    CutChip,
    LpfChip,
    DuckChip, // has a slot but is never hit
    WidthChip
};

/** The chip slot of a chip target, or -1 for any other target. */
Chip chipOf (Target target) noexcept;

/** Everything the response graph places, derived from its size and the parameters it draws. A plain value;
    every member recomputes from the fields, so it is cheap to build per event. Message thread, no allocation. */
struct Input
{
    float width = 0.0f;  // px
    float height = 0.0f; // px
    bool strip = true;   // the balance strip pushes the chip row and the curves 24 px down
    double sampleRate = 48000.0;
    vendrel::space::reverb::ChainParams params;

    float plotH() const noexcept;   // the plot's height; the 18 px under it carry the frequency labels
    float top() const noexcept;     // top of the curve area
    float curveH() const noexcept;  // height of the curve area
    double fMax() const noexcept;   // right edge of the frequency axis, Hz
    float chipTop() const noexcept; // top of the chip row
    float xOf (double hz) const noexcept;
    double freqAt (float x) const noexcept;
    float yResp (double db) const noexcept; // 0 dB at the curve area's top, -54 dB at its bottom
    float yDet (double db) const noexcept;  // 0 dB at the curve area's top, -60 dB at its bottom

    juce::Rectangle<float> plot() const noexcept;
    juce::Rectangle<float> curveArea() const noexcept;
    juce::Rectangle<float> chip (Chip c) const noexcept;
    bool inChip (Chip c, Pt p) const noexcept; // right and bottom edges excluded
    vendrel::analysis::PlotMap map() const noexcept;

    Pt lowCut() const noexcept;
    Pt lpf() const noexcept;
    Pt mono() const noexcept;
    Pt side() const noexcept;
    Pt deessLo() const noexcept;
    Pt deessHi() const noexcept;
    Pt deessThr() const noexcept;

    float sideStartX() const noexcept;    // where the width line starts: the crossover with bass mono on, else 0
    float sideY (float x) const noexcept; // the width line's drawn y at x
};

/** The de-ess band's edges in Hz as the de-esser holds them. */
double deessLoHz (const vendrel::space::reverb::ChainParams& params) noexcept;
double deessHiHz (const vendrel::space::reverb::ChainParams& params) noexcept;

/** The target under p; a Hidden width line is never hit. */
Target hitTest (const Input& input, Pt p, ui::SideLine::Show show) noexcept;
} // namespace reverb::graph
