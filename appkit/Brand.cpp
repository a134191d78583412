#include "appkit/Brand.h"

#include "appkit/Fonts.h"

#include <cstddef>

namespace vendrel::appkit::brand
{
namespace embedded
{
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
} // namespace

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
