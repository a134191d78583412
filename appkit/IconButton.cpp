/*
 * Draws a button's icon from scratch on every paint. iconOf() builds the paths for the current
 * kind on a 24 by 24 square, and paintButton() draws any backing, fits the paths into the bounds,
 * then strokes one and fills the other in a single colour. The kind, colours and frame flag are
 * plain fields read while painting, so changing one shows only at the next repaint.
 */
#include "appkit/IconButton.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace vendrel::appkit
{
namespace
{
constexpr float kDesign = 24.0f;
constexpr float kCorner = 4.0f;
// In component pixels, not design units: the paths are scaled before they are stroked.
constexpr float kStrokePx = 2.0f;
const juce::Colour kHoverFill{ 0x1effffff };
const juce::Colour kIdleFill{ 0x14ffffff };

// Adds one separate line to the path, so repeated calls build up an icon. The list must hold at
// least one point, since the first is read unconditionally.
void polyline (juce::Path& p, std::initializer_list<juce::Point<float>> points, bool closed = false)
{
    auto it = points.begin();
    p.startNewSubPath (*it);
    for (++it; it != points.end(); ++it)
        p.lineTo (*it);
    if (closed)
        p.closeSubPath();
}

void tray (juce::Path& p)
{
    polyline (p, { { 5, 14 }, { 5, 21 }, { 19, 21 }, { 19, 14 } });
}

void floppyBody (juce::Path& p)
{
    polyline (p, { { 4, 4 }, { 15, 4 }, { 20, 9 }, { 20, 20 }, { 4, 20 } }, true);
    // The shutter is left open at the top, because both ends lie on the body's top edge at y = 4.
    polyline (p, { { 8, 4 }, { 8, 8.5f }, { 14, 8.5f }, { 14, 4 } });
}

/** The stroked lines of a kind, and for the arcs and the gear its filled part, in design units. */
struct Icon
{
    juce::Path stroked;
    juce::Path filled;
};

Icon iconOf (IconButton::Kind kind)
{
    Icon icon;
    auto& s = icon.stroked;
    switch (kind)
    {
        case IconButton::trayUp:
            tray (s);
            polyline (s, { { 12, 16 }, { 12, 4 } });
            polyline (s, { { 8, 8 }, { 12, 4 }, { 16, 8 } });
            break;
        case IconButton::arcLeft:
        case IconButton::arcRight:
            // JUCE measures arc angles clockwise from twelve o'clock, so this runs from 60 to 345
            // degrees and leaves a 75 degree gap. The triangle is the arrowhead on the 345 degree
            // end, pointing clockwise. Both arc kinds get the same shape here; paintButton()
            // mirrors it for arcLeft.
            s.addCentredArc (12, 12, 6.6f, 6.6f, 0.0f, juce::MathConstants<float>::pi / 3.0f, 6.0213857f, true);
            icon.filled.addTriangle (13.479348f, 4.770787f, 8.615543f, 9.801035f, 6.752044f, 2.84637f);
            break;
        case IconButton::gear:
        {
            auto& f = icon.filled;
            // Even-odd filling makes the ellipse, which lies inside the outline, a hole instead of
            // more filled area.
            f.setUsingNonZeroWinding (false);
            for (int i = 0; i < 16; ++i)
            {
                // Sixteen corners, 22.5 degrees apart, alternate between the two radii and give
                // eight teeth: corner 0 is at (22.5, 12), corner 1 at about (19.4, 15.1).
                const float angle = static_cast<float> (i) * juce::MathConstants<float>::pi / 8.0f;
                const float radius = i % 2 == 0 ? 10.5f : 8.0f;
                const juce::Point<float> p (12.0f + radius * std::cos (angle), 12.0f + radius * std::sin (angle));
                if (i == 0)
                    f.startNewSubPath (p);
                else
                    f.lineTo (p);
            }
            f.closeSubPath();
            f.addEllipse (8.3f, 8.3f, 7.4f, 7.4f);
            break;
        }
        case IconButton::trash:
            polyline (s, { { 4, 7 }, { 20, 7 } });
            polyline (s, { { 9.5f, 7 }, { 9.5f, 4.5f }, { 14.5f, 4.5f }, { 14.5f, 7 } });
            polyline (s, { { 6.5f, 7 }, { 7.6f, 21 }, { 16.4f, 21 }, { 17.5f, 7 } });
            for (const float x : { 10.0f, 12.0f, 14.0f })
                polyline (s, { { x, 10 }, { x, 18 } });
            break;
        case IconButton::floppy:
            floppyBody (s);
            polyline (s, { { 7, 20 }, { 7, 13 }, { 17, 13 }, { 17, 20 } });
            break;
        case IconButton::floppyPlus:
            floppyBody (s);
            polyline (s, { { 12, 12.5f }, { 12, 18.5f } });
            polyline (s, { { 9, 15.5f }, { 15, 15.5f } });
            break;
        case IconButton::cornersOut:
            polyline (s, { { 4, 8.5f }, { 4, 4 }, { 8.5f, 4 } });
            polyline (s, { { 4, 15.5f }, { 4, 20 }, { 8.5f, 20 } });
            polyline (s, { { 20, 8.5f }, { 20, 4 }, { 15.5f, 4 } });
            polyline (s, { { 20, 15.5f }, { 20, 20 }, { 15.5f, 20 } });
            break;
        case IconButton::cornersIn:
            polyline (s, { { 8.5f, 4 }, { 8.5f, 8.5f }, { 4, 8.5f } });
            polyline (s, { { 8.5f, 20 }, { 8.5f, 15.5f }, { 4, 15.5f } });
            polyline (s, { { 15.5f, 4 }, { 15.5f, 8.5f }, { 20, 8.5f } });
            polyline (s, { { 15.5f, 20 }, { 15.5f, 15.5f }, { 20, 15.5f } });
            break;
        case IconButton::trayDown:
        // A value outside the enum also gets the tray with the downward arrow, so the icon is
        // never empty.
        default:
            tray (s);
            polyline (s, { { 12, 4 }, { 12, 16 } });
            polyline (s, { { 8, 12 }, { 12, 16 }, { 16, 12 } });
            break;
    }
    return icon;
}
} // namespace

IconButton::IconButton (Kind iconKind) : juce::Button ("icon"), kind (iconKind)
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
}

IconButton::~IconButton() = default;

void IconButton::paintButton (juce::Graphics& g, bool hovered, bool pressed)
{
    const auto b = getLocalBounds().toFloat();
    const auto hoverFill = hovered ? kHoverFill : kIdleFill;

    if (framed)
    {
        // The half pixel inset puts the one pixel outline on whole pixels: at width 40 the plate
        // runs from 0.5 to 39.5 and its left edge covers 0 to 1. The size is held at zero or more
        // for tiny bounds.
        const juce::Rectangle<float> plateArea (b.getX() + 0.5f, b.getY() + 0.5f, std::max (0.0f, b.getWidth() - 1.0f),
                                                std::max (0.0f, b.getHeight() - 1.0f));
        g.setColour (plate);
        g.fillRoundedRectangle (plateArea, kCorner);
        if (hovered || pressed)
        {
            // The fill is translucent, so it has to follow the plate it tints.
            g.setColour (hoverFill);
            g.fillRoundedRectangle (plateArea, kCorner);
        }
        // This replaces the ink's own alpha, whereas the icon's colour below scales it.
        g.setColour (ink.withAlpha (isEnabled() ? 0.85f : 0.4f));
        g.drawRoundedRectangle (plateArea, kCorner, 1.0f);
    }
    else if (hovered || pressed)
    {
        g.setColour (hoverFill);
        g.fillRoundedRectangle ({ b.getX() + 1.0f, b.getY() + 1.0f, std::max (0.0f, b.getWidth() - 2.0f),
                                  std::max (0.0f, b.getHeight() - 2.0f) },
                                kCorner);
    }

    // At 40 x 40 the margin is 8 without a frame, leaving 24 pixels, and 11.2 with one, leaving
    // 17.6.
    const float m = std::min (b.getWidth(), b.getHeight()) * (framed ? 0.28f : 0.2f);
    const juce::Rectangle<float> area (b.getX() + m, b.getY() + m, std::max (0.0f, b.getWidth() - 2 * m),
                                       std::max (0.0f, b.getHeight() - 2 * m));
    auto transform = juce::RectanglePlacement (juce::RectanglePlacement::centred)
                         .getTransformToFit ({ 0, 0, kDesign, kDesign }, area);
    // Maps x to 24 - x, so the arrow tip moves from about 13.5 to 10.5. The flip works in design
    // units and must therefore come before the fit.
    if (kind == arcLeft)
        transform = juce::AffineTransform::scale (-1.0f, 1.0f).translated (kDesign, 0.0f).followedBy (transform);

    auto icon = iconOf (kind);
    icon.stroked.applyTransform (transform);
    icon.filled.applyTransform (transform);

    // Disabled wins over hovered.
    g.setColour (ink.withMultipliedAlpha (! isEnabled() ? 0.35f : hovered ? 1.0f : 0.82f));
    g.strokePath (icon.stroked,
                  juce::PathStrokeType (kStrokePx, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
    g.fillPath (icon.filled);
}
} // namespace vendrel::appkit
