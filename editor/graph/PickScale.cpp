#include "editor/graph/PickScale.h"

#include <algorithm>
#include <cmath>

namespace reverb::graph
{
namespace
{
constexpr double kTailDb = 66.0;       // the tail counts until it falls this far under the peak
constexpr double kHeadroomDb = 3.0;    // over the peak at the top
constexpr double kTopFallDb = 9.0;     // a lower peak moves the top only past this
constexpr double kSpanLonger = 1.04;   // a span moves only when more than 4 % longer
constexpr double kSpanShorter = 0.8;   // or more than 20 % shorter
constexpr double kGlideSeconds = 0.15; // time constant of the glide
} // namespace

void PickScale::setMinSpan (double seconds) noexcept
{
    minSpan = std::clamp (seconds, kShortestMinSpan, kLongestMinSpan);
    spanTarget = std::max (spanTarget, minSpan);
}

void PickScale::see (const vendrel::space::reverb::PickPicture& picture) noexcept
{
    const auto& levels = picture.levels;
    if (! picture.valid || levels.empty())
        return;

    double peak = -200.0;
    size_t peakAt = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] > peak)
        {
            peak = levels[i];
            peakAt = i;
        }

    size_t length = peakAt + 1;
    for (size_t i = peakAt; i < levels.size(); ++i)
        if (levels[i] > peak - kTailDb)
            length = i + 1;

    const double proposedSpan = std::max (static_cast<double> (length) * picture.step, minSpan);
    const double proposedTop = peak + kHeadroomDb;

    if (fresh)
    {
        top = topTarget = proposedTop;
        span = spanTarget = proposedSpan;
        fresh = false;
        return;
    }
    // Hysteresis, so that a picture wobbling from tick to tick does not make the scale breathe.
    if (proposedTop > topTarget || proposedTop < topTarget - kTopFallDb)
        topTarget = proposedTop;
    if (proposedSpan > kSpanLonger * spanTarget || proposedSpan < kSpanShorter * spanTarget)
        spanTarget = proposedSpan;
}

void PickScale::tick (double seconds) noexcept
{
    const double k = std::min (1.0, seconds / kGlideSeconds);
    top += (topTarget - top) * k;
    if (std::abs (top - topTarget) < 0.05)
        top = topTarget;
    span *= std::pow (spanTarget / span, k);
    if (std::abs (span / spanTarget - 1.0) < 0.002)
        span = spanTarget;
}
} // namespace reverb::graph
