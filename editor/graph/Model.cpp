/*
 * Turns one Input into the positions, labels and on/off states that the response graph draws. fill
 * keeps the Input, lays out the handles, boxes, contours and width line, and stores the filters'
 * level at each curve point in baseDb. It then calls dip, which adds the de-esser's live reduction
 * to those levels and writes the curve and its mark. dip may run again alone for a new reduction,
 * but only after a fill, because it reads the input, deessOn and baseDb that fill left behind.
 */
#include "editor/graph/Model.h"

#include "dsp/space/reverb/Contours.h"
#include "dsp/space/reverb/Curves.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace reverb::graph
{
namespace
{
using vendrel::space::reverb::ChainParams;
using vendrel::space::reverb::isOn;
namespace curves = vendrel::space::reverb::curves;
namespace contours = vendrel::space::reverb::contours;

constexpr int kCurveStepPx = 2;
constexpr int kContourStepPx = 3;

/** The live de-esser dip: the bilinear-warped response of a peaking filter of the reduction's gain at the
    band's geometric centre, exactly that gain at the centre. */
struct Dip
{
    double f0 = 1000.0;
    double a4k2 = 1.0; // A^4 k^2
    double k2 = 1.0;
    double omega0 = 1.0;
    double sampleRate = 48000.0;

    Dip (const Input& input, float gainReductionDb) noexcept
        : f0 (std::sqrt (deessLoHz (input.params) * deessHiHz (input.params))), sampleRate (input.sampleRate)
    {
        // Q is centre over bandwidth: edges at 4000 and 9000 Hz give a centre of 6000 and a Q of
        // 1.2. The clamp also bounds a very narrow or very wide band.
        const double q = std::clamp (f0 / (deessHiHz (input.params) - deessLoHz (input.params)), 0.3, 8.0);
        // The root of the gain, so that A^4 is the full power ratio: -6 dB gives A = 0.708 and A^4
        // = 0.251, which is -6 dB again at the centre.
        const double a = std::pow (10.0, std::clamp (static_cast<double> (gainReductionDb), -60.0, 60.0) / 40.0);
        const double k = 1.0 / (std::max (q, 0.001) * a);
        k2 = k * k;
        a4k2 = a * a * a * a * k2;
        // The centre stays below half the sample rate, where the tangent would run to infinity and
        // then change sign.
        omega0 = std::tan (juce::MathConstants<double>::pi * (f0 < 1.0 ? 1.0 : std::min (f0, 0.49 * sampleRate))
                           / sampleRate);
    }

    double db (double hz) const noexcept
    {
        const double ratio =
            std::tan (juce::MathConstants<double>::pi * std::min (hz, 0.4999 * sampleRate) / sampleRate) / omega0;
        // At the centre t is 1, flat vanishes and the ratio is A^4. Far to either side flat
        // outweighs both other terms and the result nears 0 dB.
        const double t = ratio * ratio;
        const double flat = (1.0 - t) * (1.0 - t);
        return 10.0 * std::log10 ((flat + t * a4k2) / (flat + t * k2));
    }
};

} // namespace

Hand handOf (Target hover, Target pressed) noexcept
{
    // A press counts like a hover, so a drag keeps its effect after the pointer has left the
    // target.
    return { hover == Target::Width || pressed == Target::Width,
             hover == Target::WidthChip || pressed == Target::WidthChip };
}

ui::SideLine::Show widthLineShow (const ChainParams& params, Hand hand) noexcept
{
    // Tested before the chip, so hovering the chip never weakens a line that is already shown to a
    // hint.
    if (params.width < kFullWidth || isOn (params.monoon) || hand.widthLine)
        return ui::SideLine::Shown;
    return hand.widthChip ? ui::SideLine::Hinted : ui::SideLine::Hidden;
}

Model::Model()
{
    // Two points per 2 px and three per 3 px cover graphs up to about 8190 px wide.
    curve.reserve (4098);
    baseDb.reserve (4098);
    side.reserve (4098);
    for (auto& contour : contours)
        contour.reserve (2732);
}

void Model::fill (const Input& in, Hand hand, float gainReductionDb)
{
    // Kept first, since dip reads the parameters and sample rate from this copy.
    input = in;
    const auto& params = input.params;
    const double sr = input.sampleRate;
    const float width = input.width;
    const float top = input.top();
    const float curveH = input.curveH();
    const float plotH = input.plotH();
    const int lastX = static_cast<int> (std::trunc (width));

    plot = input.plot();
    curveArea = input.curveArea();
    for (int c = 0; c < kChipCount; ++c)
        chips[c] = input.chip (c);
    cutOn = isOn (params.cuton);
    lpfOn = isOn (params.lpfon);
    monoOn = isOn (params.monoon);
    deessOn = isOn (params.deesson);
    const bool narrowed = params.width < kFullWidth;
    // The order must match the slots of kChipWidth.
    const bool chipStates[kChipCount] = { cutOn, lpfOn, monoOn, narrowed, deessOn, isOn (params.duckon) };
    std::copy (std::begin (chipStates), std::end (chipStates), chipOn);
    monoX = input.xOf (params.monobass);
    monoBand = { 0.0f, 0.0f, monoX, plotH };
    monoHandle = { monoX, plotH / 2.0f };

    sideShow = widthLineShow (params, hand);
    side.clear();
    // Includes x = 0 and stops at the last even pixel within the width: 5 px gives points at 0, 2
    // and 4.
    for (int i = 0; static_cast<float> (i * kCurveStepPx) <= width; ++i)
    {
        const float x = static_cast<float> (i * kCurveStepPx);
        side.push_back ({ x, input.sideY (x) });
    }
    sideHandle = input.side();

    // Each contour drops below the input curve in proportion to how fast a frequency decays per lap of the
    // loop, so at 1 kHz it lies exactly its depth under the curve.
    const auto loop = contours::loopOf (params, sr);
    const double midT60 = contours::midT60 (params, sr);
    const double reference = contours::passLossDb (loop, 1000.0);
    const double fMax = input.fMax();
    for (int i = 0; i < kContourCount; ++i)
    {
        const double depth = 10.0 * (i + 1);
        auto& contour = contours[i];
        contour.clear();
        for (int x = 0; x <= lastX; x += kContourStepPx)
        {
            const double f = input.freqAt (static_cast<float> (x));
            // A frequency that loses twice as much per pass as 1 kHz lies 20 dB under the curve on
            // the 10 dB contour.
            const double db = curves::inputDb (params, sr, f) - contours::passLossDb (loop, f) * depth / reference;
            contour.push_back ({ static_cast<float> (x), input.yResp (db) });
        }
        // The time to fall by this depth, as a share of the 60 dB decay: a T60 of 3 s labels the
        // contours 0.50, 1.00 and 1.50 s.
        const double seconds = midT60 * depth / 60.0;
        std::snprintf (contourLabels[i].text, sizeof (contourLabels[i].text), "%.*f s", seconds < 10.0 ? 2 : 1,
                       seconds);
        // Half the label's 14 px height is taken off, which centres it on the contour's level at 1
        // kHz. If the axis ends below 1 kHz, the label starts from its right edge.
        contourLabels[i].box = { input.xOf (std::min (fMax, 1000.0)) + 6.0f,
                                 input.yResp (curves::inputDb (params, sr, 1000.0) - depth) - 7.0f, 44.0f, 14.0f };
    }

    engaged = cutOn || lpfOn || deessOn;

    // One level per curve point, at the same step dip uses to turn an index back into x.
    baseDb.clear();
    for (int x = 0; x <= lastX; x += kCurveStepPx)
        baseDb.push_back (curves::inputDb (params, sr, input.freqAt (static_cast<float> (x))));
    dip (gainReductionDb);
    fillTop = top;
    fillBottom = top + curveH * 24.0f / 54.0f; // the fill under the curve fades out by -24 dB

    stripBox = input.strip ? juce::Rectangle<float> (plot.getX(), plot.getY(), plot.getWidth(), 20.0f)
                           : juce::Rectangle<float>();
    deessLoX = input.deessLo().x;
    deessHiX = input.deessHi().x;
    thrY = input.yDet (params.deessthr);
    const float bandW = deessHiX - deessLoX;
    band = { deessLoX, plot.getY(), bandW, plot.getHeight() };
    thrBar = { deessLoX, thrY - 1.0f, bandW, 2.0f };
    thrHandle = input.deessThr();
    for (int i = 0; i < kTickCount; ++i)
    {
        // The curve area spans 60 dB for the detector, so a fifth of it is 12 dB: tick 2 lies 40 %
        // down, at -24.
        tickY[i] = top + curveH * static_cast<float> (i) / 5.0f; // the detector's 0, -12, ... -48 dB
        std::snprintf (tickLabels[i].text, sizeof (tickLabels[i].text), "%d", -12 * i);
        // The first label hangs below its tick, which is at the area's top; the others are centred
        // on theirs.
        tickLabels[i].box = { deessLoX + 5.0f, i == 0 ? tickY[0] : tickY[i] - 6.0f, 28.0f, 12.0f };
    }
    bandCaption = { deessLoX + 4.0f, plot.getY() + plot.getHeight() - 16.0f, bandW - 8.0f, 12.0f };

    cutHandle = input.lowCut();
    lpfHandle = input.lpf();
    grid.fill (input);
}

void Model::dip (float gainReductionDb)
{
    const auto& params = input.params;
    const double sr = input.sampleRate;
    // With the de-esser off or no reduction, the curve is exactly baseDb.
    const bool dips = deessOn && gainReductionDb < 0.0f;
    const Dip shape (input, gainReductionDb);
    // A dip shallower than this moves the curve by well under a pixel: it is left out, so that a moving reduction
    // moves the curve only where the dip shows.
    constexpr double kShallowestDipDb = 0.01;
    auto curveDb = [&] (double f, double base)
    {
        const double d = dips ? shape.db (f) : 0.0;
        return base + (std::abs (d) < kShallowestDipDb ? 0.0 : d);
    };

    curve.clear();
    for (size_t i = 0; i < baseDb.size(); ++i)
    {
        // Must use the step with which fill sampled baseDb, or levels would land at the wrong
        // frequencies.
        const auto x = static_cast<float> (static_cast<int> (i) * kCurveStepPx);
        curve.push_back ({ x, input.yResp (curveDb (input.freqAt (x), baseDb[i])) });
    }

    // The marker waits for a reduction worth showing; the curve already dips for less.
    dipOn = deessOn && gainReductionDb < -0.05f;
    // The centre can fall between curve points, so its level is worked out afresh and sent through
    // curveDb to keep the mark on the curve.
    dipMark = dipOn ? Pt{ input.xOf (shape.f0), input.yResp (curveDb (shape.f0, curves::inputDb (params, sr, shape.f0))) }
                    : Pt{};
}
} // namespace reverb::graph
