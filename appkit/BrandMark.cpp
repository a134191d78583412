/*
 * Lays out and paints the logo, two lines of text and an emblem as one clickable component. The
 * constructor measures both texts once at a reference size, and layout() turns those measurements
 * into positions for a given height. paint() and preferredContentWidth() both go through layout(),
 * so the width asked for matches what is drawn at the same height. The public colours and mode are
 * read when needed, and changing them does not repaint by itself, whereas setPitch() and hovering
 * do.
 */
#include "appkit/BrandMark.h"

#include "appkit/Brand.h"
#include "appkit/Opener.h"

#include <algorithm>
#include <cmath>

namespace vendrel::appkit::chrome
{
namespace
{
constexpr float kReference = 100.0f; // font size the inks are measured at
constexpr float kGap = 0.3f;         // between the lines, per pixel of maker size
constexpr float kHuge = 1e30f;
constexpr float kLeastPitch = 0.9f;
constexpr float kDefaultLeft = 47.0f;
constexpr float kTop = 5.0f;
constexpr int kVerticalRoom = 11; // 5 px above, 5 below and the underline
constexpr float kFullGap = 18.0f;
constexpr float kCompactGap = 10.0f;

// The baseline lies at y = 0 and y grows downwards, so ink from -70 to 20 gives 70 above and 20
// below. Text that ends above the baseline counts as 0 below.
InkMetrics metricsOf (const juce::Rectangle<float>& ink)
{
    return { ink.getWidth(), -ink.getY(), std::max (0.0f, ink.getBottom()) };
}
} // namespace

BrandMark::BrandMark (const ProductCard& card, Emblem emblem)
    : openPage ([] (const juce::URL& url) { openLink (url); }), makerText (typographic (card.maker)),
      productText (typographic (card.product)), pageUrl (textOf (card.page)), productEmblem (std::move (emblem))
{
    setMouseCursor (juce::MouseCursor::PointingHandCursor);

    const auto font = wordmark (kReference);
    makerMetrics = metricsOf (inkOf (font, makerText));
    productMetrics = metricsOf (inkOf (font, productText));
    // Fixed tall and deep letters are measured instead of the card's text, so these ratios do not
    // depend on the names. The last character is a curly apostrophe, which needs the explicit
    // UTF-8 wrapper.
    capRatio = -inkOf (font, juce::CharPointer_UTF8 ("Hbdfhklt\xe2\x80\x99")).getY() / kReference;
    descRatio = inkOf (font, "gjpqy").getBottom() / kReference;
}

BrandMark::~BrandMark() = default;

void BrandMark::setPitch (float newPitch)
{
    // Written as a negated range check so that NaN, which fails both comparisons, is rejected too.
    if (! (newPitch >= kLeastPitch && newPitch < kHuge) || newPitch == pitch)
        return;
    pitch = newPitch;
    repaint();
}

juce::Font BrandMark::wordmark (float height)
{
    return brand::wordmarkFont (height);
}

juce::Rectangle<float> BrandMark::inkOf (const juce::Font& font, const juce::String& text)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (font, text, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    // These are the bounds of the drawn outlines, not the advance widths, so side bearings are
    // excluded.
    return outline.getBounds();
}

std::optional<BrandMark::Layout> BrandMark::layout (int height) const
{
    const float left = contentLeft();
    if (! (capRatio > 0.0f && descRatio >= 0.0f && pitch >= kLeastPitch && pitch < kHuge))
        return std::nullopt;

    // The two lines' height per pixel of maker size with the product line at its largest.
    const float e = capRatio + kGap + (capRatio + descRatio) * pitch;
    if (! (e < kHuge))
        return std::nullopt;

    // Heights under 11 would go negative, so they count as no room.
    const float avail = static_cast<float> (std::max (height - kVerticalRoom, 0));
    // 1 / e is the maker size per pixel of available height. With a cap ratio of 0.7, a descent
    // ratio of 0.2 and a pitch of 1.6, e is 2.44, so a height of 72 leaves 61 px and a maker size
    // of 25.
    const auto lines =
        lockup ({ avail, 1.0f / e, kReference, makerMetrics, productMetrics, capRatio, descRatio, kGap, pitch });
    if (! lines)
        return std::nullopt;

    Layout l;
    l.logo = { left, kTop, avail, avail };
    if (mode == 0)
    {
        // With left 47 and avail 61 the text starts at 126; if the wider line is 200, the emblem
        // starts at 344. Compact mode uses the logo's square for both, and paint() then skips the
        // emblem.
        l.textX = left + avail + kFullGap;
        l.emblem = { l.textX + std::max (lines->makerWidth, lines->productWidth) + kFullGap, kTop, avail, avail };
    }
    else
    {
        l.textX = left + avail + kCompactGap;
        l.emblem = { left, kTop, avail, avail };
    }
    l.textY = kTop;
    l.lines = *lines;
    return l;
}

float BrandMark::contentLeft() const
{
    return inBlister ? leftInset : kDefaultLeft;
}

// Leaves out contentLeft(), so a caller must add it. At avail 61 and a widest line of 200, full
// mode gives 360 and compact 273, both including 2 px of slack. Without a layout the squares and
// gaps still count.
int BrandMark::preferredContentWidth (int height) const
{
    const auto l = layout (height);
    const float text = l ? std::max (l->lines.makerWidth, l->lines.productWidth) + 2.0f : 0.0f;
    const float avail = static_cast<float> (std::max (height - kVerticalRoom, 0));
    const float width = mode == 0 ? 2.0f * (avail + kFullGap) + text : avail + kCompactGap + text;
    return static_cast<int> (std::ceil (width));
}

void BrandMark::drawLine (juce::Graphics& g, const juce::String& text, float size, float x, float baseline,
                          juce::Colour colour)
{
    juce::GlyphArrangement glyphs;
    glyphs.addLineOfText (wordmark (size), text, 0.0f, 0.0f);
    juce::Path outline;
    glyphs.createPath (outline);
    g.setColour (colour);
    // Subtracting the outline's own left edge cancels the first glyph's side bearing: ink starting
    // at 3 and meant for 126 is moved by 123.
    glyphs.draw (g, juce::AffineTransform::translation (x - outline.getBounds().getX(), baseline));
}

void BrandMark::mouseEnter (const juce::MouseEvent&)
{
    if (! hovered)
    {
        hovered = true;
        repaint();
    }
}

void BrandMark::mouseExit (const juce::MouseEvent&)
{
    if (hovered)
    {
        hovered = false;
        repaint();
    }
}

void BrandMark::mouseUp (const juce::MouseEvent& e)
{
    // JUCE sends the release to the component that was pressed, even when the pointer has left it,
    // so letting go outside cancels the click.
    if (getLocalBounds().contains (e.getPosition()) && openPage)
        openPage (juce::URL (pageUrl));
}

void BrandMark::paint (juce::Graphics& g)
{
    const auto l = layout (getHeight());
    if (! l)
        return;

    // A logo that failed to parse is skipped while the text and emblem are still drawn.
    if (const auto* logo = brand::pellowayMarkIn (logoInk))
        logo->drawWithin (g, l->logo, juce::RectanglePlacement::centred, 1.0f);
    if (mode == 0 && productEmblem)
        productEmblem (g, l->emblem, hovered);

    // An explicit hover colour wins over the brightened ink. White cannot get brighter, so the
    // default inks show no change unless one is set.
    const auto makerColour = hovered ? makerHover.value_or (makerInk.brighter (0.3f)) : makerInk;
    const auto productColour = hovered ? productHover.value_or (productInk.brighter (0.3f)) : productInk;
    drawLine (g, makerText, l->lines.makerSize, l->textX, l->textY + l->lines.makerBaseline, makerColour);
    drawLine (g, productText, l->lines.productSize, l->textX, l->textY + l->lines.productBaseline, productColour);
}
} // namespace vendrel::appkit::chrome
