#pragma once

namespace reverb::ui::winsize
{
/** An editor size in unscaled window pixels. */
struct Size
{
    int width = 0;
    int height = 0;

    bool operator== (const Size& other) const noexcept { return width == other.width && height == other.height; }
    bool operator!= (const Size& other) const noexcept { return ! (*this == other); }
};

// Everything is drawn on a canvas 600 design pixels high and scaled to the window's height.
constexpr int kDesignHeight = 600;
constexpr int kMinCanvasWidth = 1280;
constexpr int kMaxCanvasWidth = 1700;
constexpr int kMinHeight = 450;
constexpr int kMaxHeight = 1200;
constexpr int kMarginX = 16; // room left for a window frame when the frame's size is unknown
constexpr int kMarginY = 80;

/** The zoom factors the Options menu offers. */
constexpr double kSteps[] = { 0.75, 1.0, 1.25, 1.5, 2.0 };

/** The narrowest and widest window at a height: the canvas's width range, scaled. */
int minWidth (int height) noexcept;
int maxWidth (int height) noexcept;

/** The height clamped to its range, then the width taken into that height's range. */
Size constrain (Size wanted) noexcept;

/** The wanted size, constrained, and then shrunk with its canvas width kept until it fits the available
    size; never below the lowest height, so on a tiny screen it may still overhang. An available size that
    is not above 0 both ways fits anything. */
Size fit (Size wanted, Size available) noexcept;
} // namespace reverb::ui::winsize
