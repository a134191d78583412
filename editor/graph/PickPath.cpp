#include "editor/graph/PickPath.h"

#include <algorithm>
#include <cmath>

namespace reverb::graph
{
namespace
{
constexpr double kShownDb = 72.0;
constexpr float kSilentDb = -150.0f; // levels under this are drawn as they are, never smoothed
} // namespace

void PickPath::fill (const vendrel::space::reverb::PickPicture& picture, double topDb, double spanSeconds, Box box)
{
    const auto& levels = picture.levels;
    points.clear();
    has = picture.valid && ! levels.empty();
    if (! has)
        return;

    const double fit = std::ceil (spanSeconds / picture.step);
    const size_t n =
        fit < static_cast<double> (levels.size()) ? static_cast<size_t> (std::max (fit, 0.0)) : levels.size();

    // Room permitting, 16 px free left and right, 52 px at the top and 28 px at the bottom.
    const float innerW = std::max (0.0f, box.w - 32.0f);
    const float h0 = std::max (0.0f, box.h - 24.0f);
    const float h1 = h0 - std::min (h0, 16.0f);
    const float left = box.x + 16.0f;
    const float areaY = box.y + 12.0f + std::min (h1, 40.0f);
    const float areaH = h1 - std::min (h1, 40.0f);
    const float bottom = areaY + areaH;
    auto xAt = [&] (size_t i)
    { return static_cast<float> (left + static_cast<double> (i) * picture.step / spanSeconds * innerW); };

    start = { left, bottom };
    for (size_t i = 0; i < n; ++i)
    {
        // Neighbours stay within the levels drawn.
        double level = levels[i];
        if (! (levels[i] < kSilentDb))
            level = (level + levels[i == 0 ? 0 : i - 1] + levels[std::min (i + 1, n - 1)]) / 3.0;
        const double y = areaY + (topDb - std::clamp (level, topDb - kShownDb, topDb)) / kShownDb * areaH;
        points.push_back ({ xAt (i), static_cast<float> (y) });
    }
    end = { xAt (n), bottom };
    areaTop = areaY;
    areaBottom = bottom;
}
} // namespace reverb::graph
