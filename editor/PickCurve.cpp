/*
 * Keeps a picture and its vertical scale, and turns them into two fillable shapes. setPicture and
 * tick move the scale and report whether anything visible changed; shape then builds from the
 * state they left.
 */
#include "editor/PickCurve.h"

namespace reverb::ui
{
bool PickCurve::setPicture (const vendrel::space::reverb::PickPicture& next)
{
    // Taken before see, which may move the scale; the return value compares against them.
    const double top = pickScale.top;
    const double span = pickScale.span;
    // Handed its own picture, it finds nothing changed; the copy leaves it as it is.
    const bool changed = next.valid != picture.valid || next.step != picture.step || next.levels != picture.levels;
    picture = next;
    pickScale.see (picture);
    return changed || pickScale.top != top || pickScale.span != span;
}

bool PickCurve::tick (double dt)
{
    const double top = pickScale.top;
    const double span = pickScale.span;
    pickScale.tick (dt);
    return pickScale.top != top || pickScale.span != span;
}

void PickCurve::shape (juce::Rectangle<float> box, float alpha, Shapes& shapes)
{
    // Cleared first, so a picture without a curve leaves empty shapes, not the previous ones.
    shapes.area.clear();
    shapes.line.clear();
    pickPath.fill (picture, pickScale.top, pickScale.span, { box.getX(), box.getY(), box.getWidth(), box.getHeight() });
    if (! pickPath.has)
        return;

    juce::Path line;
    auto& area = shapes.area;
    area.startNewSubPath (pickPath.start.x, pickPath.start.y);
    // The area also runs through start and end and closes; the line has just the points, so the
    // area's closing edges get no stroke.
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
    juce::PathStrokeType (1.2f).createStrokedPath (shapes.line, line);

    // Both x are 0, so the fade is vertical.
    shapes.areaInk = juce::ColourGradient (inks.primary.withAlpha (0.05f * alpha), 0.0f, pickPath.areaTop,
                                           inks.primary.withAlpha (0.0f), 0.0f, pickPath.areaBottom, false);
    shapes.lineInk = inks.secondary.withAlpha (0.45f * alpha);
}
} // namespace reverb::ui
