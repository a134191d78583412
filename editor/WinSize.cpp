/*
 * Holds a window's height within fixed limits and its width within the canvas range scaled to that
 * height. The height is settled first, because both width limits are computed from it. fit starts
 * from the constrained size and trades height for width until the result fits or the lowest height
 * is reached.
 */
#include "editor/WinSize.h"

#include <algorithm>
#include <cmath>

namespace reverb::ui::winsize
{
namespace
{
int widthIn (int width, int height) noexcept
{
    const int lowest = minWidth (height);
    return width < lowest ? lowest : std::min (width, maxWidth (height));
}

// The window width that shows a canvas `canvasWidth` design pixels wide at `height`.
int widthFor (int height, double canvasWidth) noexcept
{
    return static_cast<int> (std::lround (height * canvasWidth / kDesignHeight));
}
} // namespace

int minWidth (int height) noexcept
{
    // Rounded up here and down in maxWidth, so a whole-pixel width stays inside the scaled range:
    // height 451 gives 963 to 1277.
    return static_cast<int> (std::ceil (static_cast<double> (kMinCanvasWidth) * height / kDesignHeight));
}

int maxWidth (int height) noexcept
{
    return static_cast<int> (static_cast<double> (kMaxCanvasWidth) * height / kDesignHeight);
}

Size constrain (Size wanted) noexcept
{
    const int height = std::clamp (wanted.height, kMinHeight, kMaxHeight);
    return { widthIn (wanted.width, height), height };
}

Size fit (Size wanted, Size available) noexcept
{
    const auto whole = constrain (wanted);
    if (available.width <= 0 || available.height <= 0)
        return whole;
    if (whole.width <= available.width && whole.height <= available.height)
        return whole;

    // Shrink with the canvas width the wanted size shows.
    const double canvas = static_cast<double> (whole.width) * kDesignHeight / whole.height;
    int height = std::min (whole.height, available.height);
    const int width = std::min (widthFor (height, canvas), available.width);
    // If even the narrowest canvas overhangs at this height, the available width sets the height:
    // 1000 px gives 1000 * 600 / 1280, or 468.
    if (widthIn (width, std::max (height, kMinHeight)) > available.width)
        height =
            static_cast<int> (std::floor (static_cast<double> (available.width) * kDesignHeight / kMinCanvasWidth));

    Size result{ 0, std::min (std::max (height, kMinHeight), kMaxHeight) };
    result.width =
        widthIn (std::min (widthFor (std::max (height, kMinHeight), canvas), available.width), result.height);
    // Rounding can still leave the width too large, so the height gives way a pixel at a time.
    while (result.width > available.width && result.height > kMinHeight)
    {
        const int lower = result.height - 1;
        result.height = std::min (lower, kMaxHeight);
        result.width = widthIn (std::min (widthFor (lower, canvas), available.width), result.height);
    }
    return result;
}
} // namespace reverb::ui::winsize
