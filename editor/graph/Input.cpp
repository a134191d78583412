/*
 * Maps between pixels and the graph's units, places the handles and chips, and finds which of them
 * lies under a point. Frequency runs logarithmically across the width from 20 Hz to fMax, and
 * levels run down from top over curveH. Handle positions are computed from params on each call, so
 * hit testing follows whatever values the Input holds. hitTest tries the targets in a fixed order,
 * and that order settles overlaps.
 */
#include "editor/graph/Input.h"

#include "dsp/space/reverb/Curves.h"

#include <algorithm>
#include <cmath>

namespace reverb::graph
{
namespace
{
using vendrel::space::reverb::isOn;

constexpr float kLabelBandPx = 18.0f; // frequency labels under the plot
constexpr float kChipHeight = 22.0f;
constexpr float kChipGap = 8.0f;
constexpr float kChipLeft = 10.0f;
constexpr float kHitPx = 6.0f;          // half-width of a line's grab zone
constexpr float kCornerReachPx = 14.0f; // a corner catches every point this close
constexpr float kColumnScore = 8.0f;    // and every point in its column, scored as this close
constexpr double kLowestHz = 20.0;
constexpr double kResponseFloorDb = -54.0;

float distance (Pt a, Pt b) noexcept
{
    return std::hypot (a.x - b.x, a.y - b.y);
}

// A point 3 px beside a corner and 30 px above it scores 8, not 30: it beats another corner 10 px
// away but loses to one 5 px away.
float cornerScore (Pt p, Pt corner) noexcept
{
    return std::min (distance (p, corner), std::abs (p.x - corner.x) < kHitPx ? kColumnScore : 1.0e9f);
}
} // namespace

// The numbers are positions in the row from left to right, as chip adds up widths in this order.
// Test for -1 before passing the result to chip or inChip.
Chip chipOf (Target target) noexcept
{
    switch (target)
    {
        case Target::CutChip:
            return 0;
        case Target::LpfChip:
            return 1;
        case Target::MonoChip:
            return 2;
        case Target::WidthChip:
            return 3;
        case Target::DeEssChip:
            return 4;
        case Target::DuckChip:
            return 5;
        default:
            return -1;
    }
}

float Input::plotH() const noexcept
{
    // A height smaller than the label band gives 0 instead of a negative plot.
    return height - std::min (height, kLabelBandPx);
}

float Input::top() const noexcept
{
    return std::min (plotH(), strip ? 62.0f : 38.0f);
}

float Input::curveH() const noexcept
{
    return std::max (0.0f, plotH() - top());
}

double Input::fMax() const noexcept
{
    // At a sample rate of 32000 the axis ends at 16000 Hz; from 40000 upwards it ends at 20000.
    return std::min (sampleRate / 2.0, 20000.0);
}

float Input::chipTop() const noexcept
{
    return strip ? 34.0f : 10.0f;
}

// Frequencies outside the axis land on its edges. With a width of 900 and fMax at 20000, 200 Hz is
// one decade of three, so x is 300.
float Input::xOf (double hz) const noexcept
{
    if (hz < kLowestHz)
        return 0.0f;
    const double low = std::log10 (kLowestHz);
    return static_cast<float> (static_cast<double> (width) * (std::log10 (std::min (hz, fMax())) - low)
                               / (std::log10 (fMax()) - low));
}

// The inverse of xOf within the axis. A pointer dragged outside the graph reads as the nearest
// edge, and the minimum divisor of 1 covers a width of 0.
double Input::freqAt (float x) const noexcept
{
    const double t = std::clamp (static_cast<double> (x) / std::max (static_cast<double> (width), 1.0), 0.0, 1.0);
    const double low = std::log10 (kLowestHz);
    return std::pow (10.0, low + t * (std::log10 (fMax()) - low));
}

// Levels above 0 dB stay on the top line, and -27 dB falls half way down. The scale runs on past
// the bottom from -54 to -60, where it meets the parked position without a jump.
float Input::yResp (double db) const noexcept
{
    // Everything under -60 dB parks one ninth of the curve height below the -54 dB bottom.
    const double k = db < -60.0 ? 60.0 / 54.0 : -std::min (db, 0.0) / 54.0;
    return static_cast<float> (top() + k * curveH());
}

// The detector scale spans 60 dB in the same area where the response spans 54, so one level has a
// different height on each: -15 dB is a quarter of the way down here.
float Input::yDet (double db) const noexcept
{
    const double k = db < -60.0 ? 1.0 : -std::min (db, 0.0) / 60.0;
    return static_cast<float> (top() + k * curveH());
}

juce::Rectangle<float> Input::plot() const noexcept
{
    return { 0.0f, 0.0f, width, plotH() };
}

juce::Rectangle<float> Input::curveArea() const noexcept
{
    return { 0.0f, top(), width, curveH() };
}

juce::Rectangle<float> Input::chip (Chip c) const noexcept
{
    jassert (c >= 0 && c < kChipCount);
    float x = kChipLeft;
    for (int i = 0; i < c; ++i)
        x += kChipWidth[i] + kChipGap;
    return { x, chipTop(), kChipWidth[c], kChipHeight };
}

bool Input::inChip (Chip c, Pt p) const noexcept
{
    const auto r = chip (c);
    return r.getX() <= p.x && p.x < r.getRight() && r.getY() <= p.y && p.y < r.getBottom();
}

vendrel::analysis::PlotMap Input::map() const noexcept
{
    // The spectra span the curve area from -6 dB at its top to -102 dB at its bottom.
    return { width, curveH(), curveH(), kLowestHz, fMax(), 12.0, -6.0, -102.0 };
}

Pt Input::lowCut() const noexcept
{
    // The level is taken from the input curve at the corner's own frequency, which keeps the
    // handle on the drawn response.
    const double f = params.lowcut;
    return { xOf (f), yResp (vendrel::space::reverb::curves::inputDb (params, sampleRate, f)) };
}

Pt Input::lpf() const noexcept
{
    // With the filter off its stored frequency is ignored and the handle goes to 20000 Hz.
    const double f = isOn (params.lpfon) ? std::min (static_cast<double> (params.lpf), 19999.0) : 20000.0;
    return { xOf (f), yResp (vendrel::space::reverb::curves::inputDb (params, sampleRate, f)) };
}

Pt Input::mono() const noexcept
{
    return { xOf (params.monobass), plotH() / 2.0f };
}

float Input::sideStartX() const noexcept
{
    return isOn (params.monoon) ? xOf (params.monobass) : 0.0f;
}

float Input::sideY (float x) const noexcept
{
    const double db = vendrel::space::reverb::curves::sideLineDb (params, sampleRate, freqAt (x));
    // The floor of -54 dB keeps yResp from its parked position, and the last pixel row is left
    // free below the line.
    return std::min (yResp (std::max (db, kResponseFloorDb)), plotH() - 1.0f);
}

Pt Input::side() const noexcept
{
    // The handle sits halfway between the crossover (or the left edge) and the right edge.
    const float x = (width + sideStartX()) / 2.0f;
    return { x, std::min (sideY (x), plotH() - 6.0f) };
}

double deessLoHz (const vendrel::space::reverb::ChainParams& params) noexcept
{
    return params.deesslo < 1000.0f ? 1000.0 : std::min (static_cast<double> (params.deesslo), 16000.0);
}

double deessHiHz (const vendrel::space::reverb::ChainParams& params) noexcept
{
    // The high edge is pushed up, never the low one down: 6000 and 6500 Hz give 6900. The lower
    // limit of 1150 is 1.15 times the smallest low edge.
    return std::clamp (std::max (1.15 * deessLoHz (params), static_cast<double> (params.deesshi)), 1150.0, 20000.0);
}

Pt Input::deessLo() const noexcept
{
    return { xOf (deessLoHz (params)), yDet (params.deessthr) };
}

Pt Input::deessHi() const noexcept
{
    return { xOf (deessHiHz (params)), yDet (params.deessthr) };
}

Pt Input::deessThr() const noexcept
{
    // The geometric mean is the middle on a logarithmic axis: edges at 4000 and 9000 Hz put the
    // handle at 6000.
    return { xOf (std::sqrt (deessLoHz (params) * deessHiHz (params))), yDet (params.deessthr) };
}

Target hitTest (const Input& input, Pt p, ui::SideLine::Show show) noexcept
{
    const auto& params = input.params;

    // Chips come first, so a line passing behind one cannot take its click. A point in the row but
    // between chips falls through to the tests below.
    if (input.chipTop() <= p.y && p.y < input.chipTop() + kChipHeight)
    {
        // The ducker's slot has a rectangle but no chip on screen.
        for (const auto target :
             { Target::CutChip, Target::LpfChip, Target::MonoChip, Target::DeEssChip, Target::WidthChip })
            if (input.inChip (chipOf (target), p))
                return target;
    }

    if (isOn (params.monoon) && std::abs (p.x - input.xOf (params.monobass)) < kHitPx)
        return Target::Mono;

    if (isOn (params.deesson))
    {
        const float loX = input.deessLo().x;
        const float hiX = input.deessHi().x;
        // The threshold line gives up 6 px inside each edge, leaving those points to the edge
        // handles tested next.
        if (std::abs (p.y - input.yDet (params.deessthr)) < kHitPx && loX + kHitPx < p.x && p.x < hiX - kHitPx)
            return Target::DeEssThr;
        if (std::abs (p.x - loX) < kHitPx)
            return Target::DeEssLo;
        if (std::abs (p.x - hiX) < kHitPx)
            return Target::DeEssHi;
    }

    // A tie between the two corners goes to the low cut.
    Target corner = Target::None;
    float best = kCornerReachPx;
    if (isOn (params.cuton))
    {
        const float score = cornerScore (p, input.lowCut());
        if (score < best)
        {
            corner = Target::LowCut;
            best = score;
        }
    }
    // best now holds the low cut's score if that corner was in reach, so the low-pass has to be
    // strictly closer to replace it.
    if (isOn (params.lpfon) && cornerScore (p, input.lpf()) < best)
        corner = Target::Lpf;
    if (corner != Target::None)
        return corner;

    // The width line crosses much of the plot, so it is tried last and yields to the handles
    // above.
    if (show != ui::SideLine::Hidden && input.sideStartX() < p.x && p.x <= input.width
        && std::abs (p.y - input.sideY (p.x)) < kHitPx)
        return Target::Width;

    return Target::None;
}
} // namespace reverb::graph
