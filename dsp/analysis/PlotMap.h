#pragma once

namespace vendrel::analysis
{
/** Plot geometry handed to the spectrum painters. The column walk reads the width and the
    frequency range; the heights and levels serve whoever turns levels into pixels. */
struct PlotMap
{
    float width = 0.0f;         // px
    float height = 0.0f;        // px
    float curveHeight = 0.0f;   // px
    double lowestHz = 20.0;     // left edge of the logarithmic frequency axis
    double highestHz = 20000.0; // right edge
    double levelDb = 0.0;       // the painter's own level value
    double topDb = 0.0;         // level at the top of the plot
    double bottomDb = 0.0;      // level at the bottom
};
} // namespace vendrel::analysis
