/*
 * Checks the curve drawn from a pick picture: how its vertical scale follows the level, and where
 * its shapes may paint. Synthetic decays go in through setPicture, tick moves the scale on by a
 * time in seconds, and shape turns the current picture into an area and a line with their inks.
 * The drawing test paints these into an image and counts the pixels touched.
 */
#include "editor/PickCurve.h"

#include <gtest/gtest.h>

namespace reverb::ui
{
namespace
{
// A straight 60 dB per second decay from a peak of -20 dB, one level per 5 ms.
vendrel::space::reverb::PickPicture tail (double seconds)
{
    vendrel::space::reverb::PickPicture picture;
    // Each level is 0.3 dB below the last; one second gives 200 of them, from -20 down to -79.7
    // dB.
    for (int i = 0; i * 0.005 < seconds; ++i)
        picture.levels.push_back (-20.0f - 60.0f * (float) i * 0.005f);
    picture.valid = true;
    return picture;
}

juce::Image paintedIn (PickCurve& curve, juce::Rectangle<float> box)
{
    juce::Image image (juce::Image::ARGB, 400, 200, true);
    juce::Graphics g (image);
    PickCurve::Shapes shapes;
    curve.shape (box, 1.0f, shapes);
    g.setGradientFill (shapes.areaInk);
    g.fillPath (shapes.area);
    g.setColour (shapes.lineInk);
    g.fillPath (shapes.line);
    return image;
}

int paintedPixels (const juce::Image& image)
{
    int count = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            count += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return count;
}
} // namespace

TEST (PickCurve, TheFirstPictureSetsTheScaleAndLaterOnesGlide)
{
    PickCurve curve;
    curve.setPicture (tail (1.0));
    EXPECT_DOUBLE_EQ (curve.pickScale.top, -17.0);
    EXPECT_EQ (curve.picture.levels.size(), 200u);

    auto louder = tail (1.0);
    for (auto& level : louder.levels)
        level += 12.0f;
    curve.setPicture (louder);
    // The scale's top is kept 3 dB above the peak: -17 for the first picture's -20, -5 for -8.
    // Only the target jumps; top waits for tick.
    EXPECT_DOUBLE_EQ (curve.pickScale.topTarget, -5.0);
    EXPECT_DOUBLE_EQ (curve.pickScale.top, -17.0);
    curve.tick (0.15); // a whole time constant: all the way
    EXPECT_DOUBLE_EQ (curve.pickScale.top, -5.0);
}

TEST (PickCurve, ShapesOnlyAValidPictureAndInsideItsBox)
{
    PickCurve curve;
    const juce::Rectangle<float> box (50.0f, 20.0f, 300.0f, 160.0f);
    // No picture has been set yet, so the shapes must come back with nothing to paint.
    EXPECT_EQ (paintedPixels (paintedIn (curve, box)), 0);

    auto invalid = tail (1.0);
    invalid.valid = false;
    curve.setPicture (invalid);
    EXPECT_EQ (paintedPixels (paintedIn (curve, box)), 0);

    curve.setPicture (tail (1.0));
    const auto image = paintedIn (curve, box);
    EXPECT_GT (paintedPixels (image), 500);
    // The area keeps 16 px free at the sides and 52 px at the top of the box.
    const auto inner = box.withTrimmedLeft (15.0f).withTrimmedRight (15.0f).withTrimmedTop (51.0f).toNearestInt();
    // The rectangle is a pixel wider than those margins on the left, right and top, x 65 to 335
    // and y from 71, which leaves room for softened edges.
    int outside = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            outside += image.getPixelAt (x, y).getAlpha() > 0 && ! inner.contains (x, y) ? 1 : 0;
    EXPECT_EQ (outside, 0);
}
} // namespace reverb::ui
