#pragma once

#include <optional>

// The typographic fitting of the brand mark's two lines, as arithmetic on inks measured once.
namespace vendrel::appkit::chrome
{
/** The ink of a line of text at the reference size: its width, how far it rises above the baseline and how
    far it falls below it (never negative). */
struct InkMetrics
{
    float width = 0.0f;
    float ascent = 0.0f;
    float descent = 0.0f;
};

/** What the two lines are fitted into, and the measurements they are fitted from. */
struct LockupRequest
{
    float height = 0.0f;      // height available for the two lines
    float scale = 0.0f;       // maker font size per pixel of height
    float reference = 100.0f; // font size the inks were measured at
    InkMetrics maker;
    InkMetrics product;
    float capRatio = 0.0f;  // ascent per pixel of font size
    float descRatio = 0.0f; // descent per pixel of font size
    float gap = 0.3f;       // between the lines, per pixel of maker size
    float pitch = 1.6f;     // largest product-to-maker size ratio
};

/** The two lines' sizes, widths and baselines (from the top of the text area). `clamp` tells how the width
    ratio was bounded: 0 unchanged, 1 raised to 0.9, 2 lowered to the pitch. */
struct Lockup
{
    float makerSize = 0.0f;
    float productSize = 0.0f;
    float ratio = 0.0f;
    float applied = 0.0f;
    int clamp = 0;
    float makerWidth = 0.0f;
    float productWidth = 0.0f;
    float makerBaseline = 0.0f;
    float productBaseline = 0.0f;
};

/** Sizes the maker line from the height and the font's design metrics, scales the product line to the maker
    line's width within [0.9, pitch] times its size, and centres the pair by its ink. Nothing when a measurement
    is degenerate or the lines cannot fit. */
std::optional<Lockup> lockup (const LockupRequest& request);
} // namespace vendrel::appkit::chrome
