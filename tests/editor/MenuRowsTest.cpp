/*
 * Checks the pure geometry of a menu row: where its text, slider track and check box go, and how a
 * pointer's x becomes a 0..1 position on the track.
 */
#include "editor/MenuRows.h"

#include <gtest/gtest.h>

namespace reverb::ui
{
namespace
{
struct GeometryCase
{
    const char* name;
    int width, height;
    bool withBox;
    // The hit area is the box grown by 4 pixels on every side: 12, 9, 16, 16 becomes 8, 5, 24, 24.
    // Both stay empty in a row without a box.
    juce::Rectangle<int> text, track, box, boxHit;
};

const GeometryCase kGeometryCases[] = {
    { "menu row with a box",
      330,
      34,
      true,
      { 38, 4, 280, 16 },
      { 38, 23, 280, 4 },
      { 12, 9, 16, 16 },
      { 8, 5, 24, 24 } },
    { "menu row without a box", 300, 34, false, { 12, 4, 276, 16 }, { 12, 23, 276, 4 }, {}, {} },
    { "box wider than the row", 30, 34, true, { 18, 4, 0, 16 }, { 18, 23, 0, 4 }, { 12, 9, 16, 16 }, { 8, 5, 24, 24 } },
    { "row too low for text", 100, 6, false, { 12, 4, 76, 0 }, { 12, 2, 76, 4 }, {}, {} },
};
} // namespace

TEST (MenuRowGeometry, PlacesTextTrackAndBoxForEachRowSize)
{
    for (const auto& c : kGeometryCases)
    {
        SCOPED_TRACE (c.name);
        const auto g = rowGeometry (c.width, c.height, c.withBox);
        EXPECT_EQ (g.text, c.text);
        EXPECT_EQ (g.track, c.track);
        EXPECT_EQ (g.box, c.box);
        EXPECT_EQ (g.boxHit, c.boxHit);
    }
}

TEST (MenuRowGeometry, PointerPositionsClampToTheTrackAndSurviveANarrowOne)
{
    const auto wide = rowGeometry (330, 34, true); // track 38..318
    EXPECT_EQ (wide.positionAt (0.0f), 0.0f);
    EXPECT_EQ (wide.positionAt (400.0f), 1.0f);
    // The track is 280 pixels wide and starts at 38, so (178 - 38) / 280 = 0.5.
    EXPECT_FLOAT_EQ (wide.positionAt (178.0f), 0.5f);

    // A width of 25 less 12 on each side leaves the track from 12 to 13.
    const auto narrow = rowGeometry (25, 34, false); // track one pixel wide: positions step by whole pixels
    EXPECT_FLOAT_EQ (narrow.positionAt (12.5f), 0.5f);
    EXPECT_EQ (narrow.positionAt (20.0f), 1.0f);
}
} // namespace reverb::ui
