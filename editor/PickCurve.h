#pragma once

#include "dsp/space/reverb/PickPicture.h"
#include "editor/Inks.h"
#include "editor/graph/PickPath.h"
#include "editor/graph/PickScale.h"

#include <juce_graphics/juce_graphics.h>

namespace reverb::ui
{
/** The decay picture behind the response graph: the reverb tail's envelope for the current settings, on
    a scale that glides between pictures. The editor hands it a picture and the elapsed time on every tick
    once the atlas is ready; the graph lays its shapes under the spectra. Message thread. */
class PickCurve
{
public:
    /** The envelope as shapes to fill: the area under it with a gradient down the rows, and its line's outline. */
    struct Shapes
    {
        juce::Path area, line;
        juce::ColourGradient areaInk;
        juce::Colour lineInk;
    };

    /** Takes a copy of the picture (reusing the storage) and retargets the scale; true when what it paints
        changed. */
    bool setPicture (const vendrel::space::reverb::PickPicture& next);
    /** Moves the scale towards its targets; true when it moved. */
    bool tick (double dt);
    /** The envelope in `box` at `alpha`, into `shapes`; empty shapes until a valid picture arrived. */
    void shape (juce::Rectangle<float> box, float alpha, Shapes& shapes);

    vendrel::space::reverb::PickPicture picture;
    graph::PickScale pickScale;
    graph::PickPath pickPath;
    Inks inks;
};
} // namespace reverb::ui
