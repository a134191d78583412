/*
 * Converts a press, its moves and its release into parameter changes written to the caller's
 * array. press stores the target and the starting values that later moves measure from, so it has
 * to come first; release clears the target and the width anchors. Corner drags read frequency from
 * x and collect vertical travel into slope steps, while the width drag works in dB relative to an
 * anchor. Limits that couple two cut filters use the live values, and those between the de-esser's
 * edges use the drawn ones.
 */
#include "editor/graph/Drag.h"

#include "plugin/params/ParamTables.h"

#include <algorithm>
#include <cmath>

namespace reverb::graph
{
namespace
{
using vendrel::space::reverb::ChainParams;
using vendrel::space::reverb::isOn;

constexpr float kSlopeStepPx = 24.0f; // vertical corner travel that steps the slope
constexpr double kMaxCutHz = 1000.0;
constexpr double kMinLpfHz = 500.0;

double dbToWidth (double db) noexcept
{
    return 100.0 * std::pow (10.0, db / 20.0);
}

float widthToDb (double width) noexcept
{
    // A width of 0 gives minus infinity, which the clamp turns into -54; 50 % gives about -6 dB.
    return static_cast<float> (std::clamp (20.0 * std::log10 (width / 100.0), -54.0, 0.0));
}

int one (Change* out, const char* id, double value) noexcept
{
    out[0] = { id, static_cast<float> (value) };
    return 1;
}

int toggle (Change* out, const char* id, float switchValue) noexcept
{
    return one (out, id, isOn (switchValue) ? 0.0 : 1.0);
}
} // namespace

void Drag::clearWidthDrag() noexcept
{
    started = false;
    anchorY = 0.0f;
    widthLastY = 0.0f;
    anchorWidth = 100.0f;
    anchorDb = 0.0f;
    pxPerDb = 1.0f;
    floorDb = -54.0f;
    fine = false;
}

void Drag::press (const Input& input, Target pressed, Pt p, const ChainParams& live) noexcept
{
    target = pressed;
    slopeAccum = 0.0f;
    lastY = p.y;
    // Must come before the width branch below, which fills in the same fields.
    clearWidthDrag();

    if (target == Target::LowCut)
        pressHz = live.lowcut;
    else if (target == Target::Lpf)
        pressHz = live.lpf;
    else if (target == Target::Width)
    {
        anchorY = widthLastY = p.y;
        anchorWidth = std::clamp (live.width, 0.0f, 100.0f);
        // The lower bound keeps widthDbAt from dividing by zero when the curve area has no height.
        pxPerDb = std::max (0.001f, input.curveH() / 54.0f);
        anchorDb = anchorWidth > 0.0f ? widthToDb (anchorWidth) : -54.0f;
    }
}

// Expects move to have put the frequency in out[0], so a step goes to out[1] and the count
// returned is 2, or 1 without a step. Travel adds up over several moves: 25 px downwards from
// index 0 asks for index 1 and starts again from 0.
int Drag::slopeStep (Pt p, const char* slopeId, float slope, Change* out) noexcept
{
    slopeAccum += p.y - lastY;
    lastY = p.y;
    const int s = vendrel::space::reverb::slopeIndex (slope);
    if (slopeAccum > kSlopeStepPx && s < 2)
    {
        out[1] = { slopeId, static_cast<float> (s + 1) };
        slopeAccum = 0.0f;
        return 2;
    }
    if (slopeAccum < -kSlopeStepPx && s > 0)
    {
        out[1] = { slopeId, static_cast<float> (s - 1) };
        slopeAccum = 0.0f;
        return 2;
    }
    // At either end of the slopes travel would pile up without limit. Held at 30 px, a reversal
    // steps after a little more than 54 px, however far the pointer went.
    slopeAccum = std::clamp (slopeAccum, -kSlopeHoldPx, kSlopeHoldPx);
    return 1;
}

// With a 540 px curve area a dB takes 10 px: 60 px below an anchor at 0 dB reads -6 dB, about 50
// %, and in fine mode -0.6 dB, about 93 %.
double Drag::widthDbAt (float y, bool fineMode) const noexcept
{
    // The line follows the pointer on the 54 dB response scale, ten times slower in fine mode.
    return anchorDb - (y - anchorY) / pxPerDb * (fineMode ? 0.1 : 1.0);
}

int Drag::widthMove (Pt p, bool fineFlag, Change* out) noexcept
{
    // A click without vertical movement must not write the width. Once the drag has started, a
    // return to the anchor does count as a change.
    if (! started && p.y == anchorY)
        return 0;

    if (started && fineFlag != fine)
    {
        // Shift changed mid-drag: re-anchor where the line is now, so it does not jump.
        if (widthLastY != anchorY)
        {
            // Travel up to the last position is valued at the old rate, and only what follows at
            // the new one.
            const double db = widthDbAt (widthLastY, fine);
            const double w = dbToWidth (db);
            if (db < floorDb)
            {
                // The width is 0 but the anchor sits at the bottom of the scale, so an upward move
                // takes effect at once.
                anchorWidth = 0.0f;
                anchorDb = -54.0f;
            }
            else if (w >= 100.0)
            {
                anchorWidth = 100.0f;
                anchorDb = 0.0f;
            }
            else
            {
                anchorWidth = static_cast<float> (w);
                anchorDb = widthToDb (w);
            }
        }
        anchorY = widthLastY;
    }

    started = true;
    fine = fineFlag;
    widthLastY = p.y;

    // The stored width is returned as it is, since the dB scale cannot express 0: an anchor of -54
    // dB would come back as about 0.2 %.
    if (p.y == anchorY)
        return one (out, "width", anchorWidth);
    const double db = widthDbAt (p.y, fineFlag);
    return one (out, "width", db < floorDb ? 0.0 : std::min (100.0, dbToWidth (db)));
}

int Drag::move (const Input& input, Pt p, bool fineFlag, const ChainParams& live, Change* out) noexcept
{
    const double f = input.freqAt (p.x);
    switch (target)
    {
        case Target::LowCut:
        {
            // Never above half the low-pass, unless it already sat higher at press.
            const double cap = isOn (live.lpfon)
                                   ? std::min (kMaxCutHz, std::max (pressHz, static_cast<double> (live.lpf) / 2.0))
                                   : kMaxCutHz;
            // With the low-pass at 1200 Hz, a corner pressed at 100 Hz stops at 600, and one
            // pressed at 800 may stay there but go no higher.
            one (out, "lowcut", std::clamp (f, 20.0, std::max (20.0, cap)));
            return slopeStep (p, "cutslope", live.cutslope, out);
        }
        case Target::Lpf:
        {
            // Never below twice the low cut, unless it already sat lower at press.
            const double floor = isOn (live.cuton)
                                     ? std::max (kMinLpfHz, std::min (pressHz, 2.0 * static_cast<double> (live.lowcut)))
                                     : kMinLpfHz;
            // With the low cut at 400 Hz, a corner pressed at 5000 Hz stops at 800, and one
            // pressed at 600 stops at 600.
            one (out, "lpf", std::clamp (f, std::min (20000.0, floor), 20000.0));
            return slopeStep (p, "lpfslope", live.lpfslope, out);
        }
        case Target::Mono:
            return one (out, "monobass", std::clamp (f, 40.0, 300.0));
        case Target::DeEssLo:
            // The edges keep a ratio of 1.15: a high edge at 4600 Hz holds the low one to 4000.
            // The inner clamp keeps the upper limit from falling below 2000, as std::clamp needs
            // ordered limits.
            return one (out, "deesslo",
                        std::clamp (f, 2000.0, std::clamp (deessHiHz (input.params) / 1.15, 2000.0, 12000.0)));
        case Target::DeEssHi:
            return one (
                out, "deesshi",
                std::clamp (f, std::min (16000.0, std::max (3000.0, 1.15 * deessLoHz (input.params))), 16000.0));
        case Target::DeEssThr:
        {
            // A curve area of no height has no scale to read: above or on its line is 0 dB, below is the floor.
            const float curveH = input.curveH();
            const float depth = p.y - input.top();
            const double ratio = curveH > 0.0f ? depth / curveH : (depth > 0.0f ? 1.0 : 0.0);
            // In a 400 px curve area, 100 px below the top gives a ratio of 0.25 and so -15 dB.
            // This inverts yDet, which places the line.
            return one (out, "deessthr", std::clamp (-60.0 * ratio, -60.0, 0.0));
        }
        case Target::Width:
            return widthMove (p, fineFlag, out);
        default:
            return 0;
    }
}

int Drag::release (const Input& input, Pt p, const ChainParams& live, Change* out) noexcept
{
    int count = 0;
    const Chip slot = chipOf (target);
    if (slot >= 0 && input.inChip (slot, p))
    {
        // Switches flip from the state last drawn, whereas the width chip below goes by the live
        // value.
        const auto& drawn = input.params;
        switch (target)
        {
            case Target::MonoChip:
                count = toggle (out, "monoon", drawn.monoon);
                break;
            case Target::DeEssChip:
                count = toggle (out, "deesson", drawn.deesson);
                break;
            case Target::CutChip:
                count = toggle (out, "cuton", drawn.cuton);
                break;
            case Target::LpfChip:
                count = toggle (out, "lpfon", drawn.lpfon);
                break;
            case Target::WidthChip:
                // A reduced width is remembered before it is opened to 100 %, so the next click
                // brings it back. A width drag that ends below full is remembered too, in the
                // branch after this switch.
                if (live.width < kFullWidth)
                {
                    rememberedWidth = std::clamp (live.width, 0.0f, 100.0f);
                    count = one (out, "width", 100.0);
                }
                else
                    count = one (out, "width", rememberedWidth);
                break;
            default:
                break;
        }
    }
    else if (target == Target::Width && started && live.width < kFullWidth)
        rememberedWidth = std::clamp (live.width, 0.0f, 100.0f);

    target = Target::None;
    clearWidthDrag();
    return count;
}

// Returns before touching out when the target has no case here.
int doubleClick (Target target, Change* out) noexcept
{
    const char* id = nullptr;
    switch (target)
    {
        case Target::LowCut:
            id = "lowcut";
            break;
        case Target::Lpf:
            id = "lpf";
            break;
        case Target::Mono:
            id = "monobass";
            break;
        case Target::Width:
            id = "width";
            break;
        case Target::DeEssLo:
            id = "deesslo";
            break;
        case Target::DeEssHi:
            id = "deesshi";
            break;
        case Target::DeEssThr:
            id = "deessthr";
            break;
        default:
            return 0;
    }
    return one (out, id, params::defaultOf (id));
}
} // namespace reverb::graph
