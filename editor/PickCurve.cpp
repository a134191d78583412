#include "editor/PickCurve.h"

namespace reverb::ui
{
void PickCurve::setPicture (const vendrel::space::reverb::PickPicture& next)
{
    picture = next;
    pickScale.see (picture);
}

void PickCurve::tick (double dt)
{
    pickScale.tick (dt);
}

void PickCurve::paint (juce::Graphics& g, juce::Rectangle<float> box, float alpha)
{
    pickPath.fill (picture, pickScale.top, pickScale.span, { box.getX(), box.getY(), box.getWidth(), box.getHeight() });
    if (! pickPath.has)
        return;

    juce::Path line;
    juce::Path area;
    area.startNewSubPath (pickPath.start.x, pickPath.start.y);
    for (size_t i = 0; i < pickPath.points.size(); ++i)
    {
        const auto p = pickPath.points[i];
        area.lineTo (p.x, p.y);
        if (i == 0)
            line.startNewSubPath (p.x, p.y);
        else
            line.lineTo (p.x, p.y);
    }
    area.lineTo (pickPath.end.x, pickPath.end.y);
    area.closeSubPath();

    g.setGradientFill (juce::ColourGradient (inks.primary.withAlpha (0.05f * alpha), 0.0f, pickPath.areaTop,
                                             inks.primary.withAlpha (0.0f), 0.0f, pickPath.areaBottom, false));
    g.fillPath (area);
    g.setColour (inks.secondary.withAlpha (0.45f * alpha));
    g.strokePath (line, juce::PathStrokeType (1.2f));
}
} // namespace reverb::ui
