#pragma once

#include "dsp/space/reverb/PickPicture.h"
#include "editor/graph/Input.h"

#include <vector>

namespace reverb::graph
{
/** A rectangle in graph pixels. */
struct Box
{
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
};

/** The decay picture as a polyline over a filled area inside a box: level against time, lightly smoothed.
    Message thread; the points' storage is kept from one fill to the next. */
struct PickPath
{
    bool has = false; // a picture is drawn
    std::vector<Pt> points;
    Pt start; // bottom left, where the area begins
    Pt end;   // under the last level, where the area closes
    float areaTop = 0.0f;
    float areaBottom = 0.0f;

    /** Rebuilds from a picture with topDb at the area's top, 72 dB shown, spanSeconds across its width. */
    void fill (const vendrel::space::reverb::PickPicture& picture, double topDb, double spanSeconds, Box box);
};
} // namespace reverb::graph
