/*
 * Supplies the brand's artwork, fonts and donation link. The logo, its tinted copies and the
 * typefaces are built on first use and held in function statics, so callers get pointers they must
 * not delete, and a failed parse or load is not tried again. The two emblems are drawn from vector
 * shapes on a shared 40-unit grid, which lets one set of coordinates serve any size. The font
 * functions hand their cached typeface to makeFont together with the height.
 */
#include "appkit/Brand.h"

#include "appkit/Fonts.h"

#include <cstddef>
#include <cstring>
#include <map>
#include <memory>

namespace vendrel::appkit::brand
{
namespace embedded
{
// The arrays are declared without a bound, so sizeof cannot be used on them here and the sizes
// come as separate symbols.
extern const unsigned char science_gothic[];
extern const std::size_t science_gothicSize;
extern const unsigned char michroma[];
extern const std::size_t michromaSize;
} // namespace embedded

namespace
{
juce::Typeface::Ptr loadTypeface (const unsigned char* data, std::size_t size)
{
    juce::Typeface::Ptr typeface = juce::Typeface::createSystemTypefaceFor (data, size);
    // JUCE 7 hands back a typeface even for bytes FreeType rejects; such a one has no family name.
    return typeface != nullptr && typeface->getName().isNotEmpty() ? typeface : nullptr;
}

// The maker's logo: a P on a rounded square. Its designed greys are what tinting replaces.
constexpr const char* kLogoSvg =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 850 865" width="850" height="865">
<style>.w{fill:#fff}.g{fill:#999}.d{fill:#444}</style>
<path class="d" d="M120 0H730A120 120 0 0 1 850 120V745A120 120 0 0 1 730 865H120A120 120 0 0 1 0 745V120A120 120 0 0 1 120 0Z"/>
<path class="w" d="M230 170H470C590 170 660 250 660 380C660 510 590 590 470 590H370V700H230Z"/>
<path d="M370 290H460C510 290 530 330 530 380C530 430 510 470 460 470H370Z"/>
<path class="g" d="M230 600H370V700H230Z"/>
</svg>)svg";

// Keep the factor within 0 to 1: a product above 255 would wrap in the cast to 8 bits. A channel
// of 200 at 0.45 becomes 90.
juce::Colour scaled (juce::Colour ink, float factor)
{
    return juce::Colour::fromRGBA ((juce::uint8) juce::roundToInt (ink.getRed() * factor),
                                   (juce::uint8) juce::roundToInt (ink.getGreen() * factor),
                                   (juce::uint8) juce::roundToInt (ink.getBlue() * factor), ink.getAlpha());
}

// A point of the 40-unit design grid of the emblems, drawn size pixels across around a centre.
struct Grid
{
    float centreX, centreY, scale;

    // Grid point (20, 20) falls on the centre. At size 80 the scale is 2, so (16, 6) lands 8 px
    // left of the centre and 28 px above it.
    juce::Point<float> at (float x, float y) const
    {
        return { centreX + (x - 20.0f) * scale, centreY + (y - 20.0f) * scale };
    }
    // The diameter is in grid units, so 40 spans the whole emblem.
    juce::Rectangle<float> circle (float diameter) const
    {
        return juce::Rectangle<float> (diameter * scale, diameter * scale).withCentre ({ centreX, centreY });
    }
};
} // namespace

const juce::Drawable* pellowayMark()
{
    static const std::unique_ptr<juce::Drawable> logo =
        juce::Drawable::createFromImageData (kLogoSvg, std::strlen (kLogoSvg));
    return logo.get();
}

const juce::Drawable* pellowayMarkIn (juce::Colour ink)
{
    // Opaque white matches the artwork as designed, so the shared original is returned without a
    // copy. A translucent white still goes through the tinting below.
    if (ink == juce::Colours::white)
        return pellowayMark();

    static std::map<juce::uint32, std::unique_ptr<juce::Drawable>> tinted;
    // The key includes alpha, so inks that differ just in opacity get separate copies. Looking up
    // a new ink inserts a null entry, which stays null when the logo did not parse.
    auto& entry = tinted[ink.getARGB()];
    if (entry == nullptr && pellowayMark() != nullptr)
    {
        entry = pellowayMark()->createCopy();
        // These three colours must equal the fills in the logo's style rule, because replaceColour
        // looks for an exact match. The path without a class takes SVG's default black and is not
        // one of the colours replaced.
        entry->replaceColour (juce::Colour (0xffffffff), ink);
        entry->replaceColour (juce::Colour (0xff999999), scaled (ink, 0.8f));
        entry->replaceColour (juce::Colour (0xff444444), scaled (ink, 0.45f));
    }
    return entry.get();
}

// Paints from back to front: dark disc, outer ring, inner ring, chevrons, centre dot. Hovering
// changes the outer ring alone.
void drawVessor (juce::Graphics& g, float centreX, float centreY, float size, bool hovered)
{
    const Grid grid{ centreX, centreY, size / 40.0f };
    const float s = grid.scale;

    g.setColour (juce::Colour (0xff0b0b11));
    g.fillEllipse (grid.circle (40.0f));
    g.setColour (hovered ? violet.brighter (0.2f) : violet);
    // The stroke is centred on the circle, so a diameter of 37 with a width of 2 reaches 39 and
    // leaves a thin dark rim of the 40-unit disc.
    g.drawEllipse (grid.circle (37.0f), 2.0f * s);
    g.setColour (lilac);
    g.drawEllipse (grid.circle (24.0f), 1.6f * s);

    // A row holds three grid points, the middle one being the tip, which points towards the
    // centre. The rows are top, bottom, left and right.
    const float chevrons[4][6] = {
        { 16, 6, 20, 10, 24, 6 }, { 16, 34, 20, 30, 24, 34 }, { 6, 16, 10, 20, 6, 24 }, { 34, 16, 30, 20, 34, 24 }
    };
    const juce::PathStrokeType stroke (2.0f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded);
    for (const auto& c : chevrons)
    {
        juce::Path chevron;
        chevron.startNewSubPath (grid.at (c[0], c[1]));
        chevron.lineTo (grid.at (c[2], c[3]));
        chevron.lineTo (grid.at (c[4], c[5]));
        g.strokePath (chevron, stroke);
    }

    g.setColour (orange);
    g.fillEllipse (grid.circle (7.0f));
}

void drawPaw (juce::Graphics& g, float centreX, float centreY, float size, juce::Colour colour)
{
    struct Pad
    {
        float width, height, x, y, angle;
    };
    // x and y are a pad's centre on the grid and the angle is in radians. The four small pads form
    // two pairs mirrored about x = 20, such as 9 and 31 with opposite angles.
    constexpr Pad pads[] = { { 19.0f, 14.0f, 20.0f, 26.0f, 0.0f },
                             { 6.6f, 9.4f, 9.0f, 15.0f, -0.55f },
                             { 6.6f, 9.4f, 31.0f, 15.0f, 0.55f },
                             { 6.6f, 9.4f, 15.6f, 9.6f, -0.18f },
                             { 6.6f, 9.4f, 24.4f, 9.6f, 0.18f } };
    const Grid grid{ centreX, centreY, size / 40.0f };

    g.setColour (colour);
    for (const auto& pad : pads)
    {
        juce::Path ellipse;
        // Built around the origin so that the rotation turns the pad about its own middle; moving
        // it into place has to come last.
        ellipse.addEllipse (-pad.width / 2, -pad.height / 2, pad.width, pad.height);
        const auto centre = grid.at (pad.x, pad.y);
        g.fillPath (ellipse,
                    juce::AffineTransform::rotation (pad.angle).scaled (grid.scale).translated (centre.x, centre.y));
    }
}

juce::URL brimjarLink (const juce::String& name, const juce::String& link, const juce::String& format)
{
    const auto kept = name.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789-");
    juce::String slug;
    // Drops leading hyphens and collapses runs. Spaces were already removed rather than turned
    // into hyphens, so "--A -- B-" is filtered to "--a--b-" and ends as "a-b" after the trim
    // below.
    for (const auto c : kept)
        if (c != '-' || (slug.isNotEmpty() && ! slug.endsWithChar ('-')))
            slug += juce::String::charToString (c);
    if (slug.endsWithChar ('-'))
        slug = slug.dropLastCharacters (1);

    auto url = juce::URL (link);
    // A name with no usable characters leaves the parameter out instead of sending it empty.
    if (slug.isNotEmpty())
        url = url.withParameter ("from", slug);
    url = url.withParameter ("platform", "linux");
    // Unlike the slug, this keeps no hyphens.
    const auto kind = format.toLowerCase().retainCharacters ("abcdefghijklmnopqrstuvwxyz0123456789");
    if (kind.isNotEmpty())
        url = url.withParameter ("format", kind);
    return url;
}

juce::Typeface::Ptr textTypeface()
{
    static const juce::Typeface::Ptr typeface = loadTypeface (embedded::science_gothic, embedded::science_gothicSize);
    return typeface;
}

juce::Typeface::Ptr wordmarkTypeface()
{
    static const juce::Typeface::Ptr typeface = loadTypeface (embedded::michroma, embedded::michromaSize);
    return typeface;
}

juce::Font textFont (float height)
{
    return makeFont ({ textTypeface(), height });
}

juce::Font wordmarkFont (float height)
{
    return makeFont ({ wordmarkTypeface(), height, true });
}
} // namespace vendrel::appkit::brand
