/*
 * Checks the mix column and its icons without a window: by geometry, by rendered pixels and by
 * what gets repainted. The icon tests render drawables into an image and read the alpha at chosen
 * points. The repaint tests drive a column through refresh, which takes an optional telemetry
 * frame and the seconds passed, while a probe collects the areas marked for repainting. Each
 * column gets its size and a first refresh before the probe is attached, so that setting it up is
 * not counted.
 */
#include "editor/MixColumn.h"

#include "plugin/ReverbProcessor.h"
#include "tests/support/RepaintProbe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

namespace reverb::ui
{
namespace
{
// The alpha of the drawable's pixel at (x, y), drawn at eight times its size.
int alphaAt (const juce::Drawable& icon, float x, float y)
{
    // The 160 pixels hold 20 units at eight times the size, so the point (2, 10) is read at pixel
    // (16, 80). The image starts out transparent: alpha 0 means that nothing was drawn there.
    juce::Image image (juce::Image::ARGB, 160, 160, true);
    juce::Graphics g (image);
    icon.draw (g, 1.0f, juce::AffineTransform::scale (8.0f));
    return image.getPixelAt (juce::roundToInt (x * 8.0f), juce::roundToInt (y * 8.0f)).getAlpha();
}
} // namespace

// The expected numbers are shares of the 12 x 16 box: the body starts at 0.48 of the height, 7.68,
// and the shackle spans 0.2 to 0.8 of the width, 2.4 to 9.6. The open shackle's top lies at 0.9,
// half the stroke of 1.8, so the line stays inside the box.
TEST (MixColumn, ThePadlocksShackleClosesIntoItsBodyOrStandsOpen)
{
    const juce::Rectangle<float> r (0.0f, 0.0f, 12.0f, 16.0f);
    const auto closed = padlockIn (r, true);
    const auto open = padlockIn (r, false);
    EXPECT_FLOAT_EQ (closed.stroke, 1.8f);
    EXPECT_EQ (closed.body.getBounds(), juce::Rectangle<float> (0.0f, 7.68f, 12.0f, 8.32f));

    const auto c = closed.shackle.getBounds();
    EXPECT_NEAR (c.getX(), 2.4f, 1e-4f);
    EXPECT_NEAR (c.getRight(), 9.6f, 1e-4f);
    EXPECT_NEAR (c.getY(), 0.9f + 1.92f, 0.01f); // dropped by 12 % of the height when closed; the arc is a curve's
    EXPECT_NEAR (c.getBottom(), 7.68f, 1e-4f);
    EXPECT_NEAR (open.shackle.getBounds().getY(), 0.9f, 0.01f);
    // At 4 wide, the 0.15 of the width that gives 1.8 above would give only 0.6; the stroke is
    // held at 1.2 instead.
    EXPECT_EQ (padlockIn ({ 0.0f, 0.0f, 4.0f, 6.0f }, true).stroke, 1.2f);
}

TEST (MixColumn, MenuIconsCutTheirMarksOut)
{
    const auto ticked = lockMenuIcon (true, juce::Colours::white);
    const auto plain = lockMenuIcon (false, juce::Colours::white);
    // Ticked: the body is solid except along the check mark; plain: only its outline.
    EXPECT_EQ (alphaAt (*ticked, 2.0f, 10.0f), 255);
    // A point on the check mark, about (5.16, 13.84): the mark is a hole in the body, not a second
    // colour.
    EXPECT_EQ (alphaAt (*ticked, 0.43f * 12.0f, 7.68f + 0.74f * 8.32f), 0);
    EXPECT_EQ (alphaAt (*plain, 2.0f, 10.0f), 0);
    EXPECT_EQ (alphaAt (*plain, 0.2f, 12.0f), 255);

    const auto on = wetOnlyMenuIcon (true, juce::Colours::white);
    const auto off = wetOnlyMenuIcon (false, juce::Colours::white);
    EXPECT_EQ (alphaAt (*on, 12.0f, 8.0f), 0); // the knob, cut out at the right
    EXPECT_EQ (alphaAt (*on, 4.0f, 8.0f), 255);
    EXPECT_EQ (alphaAt (*off, 4.0f, 8.0f), 255); // the knob, filled at the left
    EXPECT_EQ (alphaAt (*off, 12.0f, 8.0f), 0);
}

TEST (MixColumn, RepaintsForAFrameThatMovesTheMetersOrAChangedValueOnly)
{
    const auto processor = std::make_unique<ReverbProcessor>();
    MixColumn column (params::Handle (processor->parameters.getParameter ("mix"), {}), params::Handle());
    column.setSize (52, 520);
    column.refresh (nullptr, 0.1);
    testing_support::RepaintProbe probe (column);

    const auto repaints = [&] (const TelemetryFrame* frame)
    {
        probe.clear();
        column.refresh (frame, 0.1);
        return probe.count() > 0;
    };
    EXPECT_FALSE (repaints (nullptr));
    const TelemetryFrame silence; // every level far below the meters' floor: nothing they show moves
    EXPECT_FALSE (repaints (&silence));
    TelemetryFrame loud;
    loud.rmsWet = -12.0f;
    EXPECT_TRUE (repaints (&loud));
    EXPECT_TRUE (repaints (&silence)); // the bar falls, the line holds

    auto* mix = processor->parameters.getParameter ("mix");
    mix->setValueNotifyingHost (mix->convertTo0to1 (45.0f));
    // The probe is cleared after the parameter was set and no frame comes in, so this repaint is
    // refresh noticing the new value by itself.
    EXPECT_TRUE (repaints (nullptr));
    EXPECT_EQ (column.shownMix, 45.0f);
}

// Compares a snapshot before and after each step: a pixel that differs must lie in the area marked
// for repainting, or the screen would keep a stale one there. The steps build on one another,
// since the meters carry their bars, lines and holds along.
TEST (MixColumn, AMeterStepRepaintsOnlyRowsOfTheLanesYetEveryPixelItChanged)
{
    struct Step
    {
        const char* name;
        float rmsDry, rmsWet, peakWet;
        double dt;
        bool tick; // a step as small as a tick's while music plays: it repaints a small part of the lanes
    };
    const Step steps[] = {
        { "both rise from the floor, the wet lane clips", -20.0f, -12.0f, -0.05f, 0.1, false },
        { "the wet bar rises, the dry one falls", -40.0f, -6.0f, -3.0f, 0.1, true },
        { "silence: the bars fall, the lines hold", -100.0f, -100.0f, -100.0f, 0.1, true },
        { "the lines fall after their hold, the clip mark goes", -100.0f, -100.0f, -100.0f, 2.0, false },
        { "the lines fall past the scale's floor", -100.0f, -100.0f, -100.0f, 5.0, false },
    };
    const auto processor = std::make_unique<ReverbProcessor>();
    for (const float scale : { 1.0f, 1.5f, 2.0f })
    {
        MixColumn column (params::Handle (processor->parameters.getParameter ("mix"), {}), params::Handle());
        column.setSize (52, 520);
        // Both switches offered, both off. The lock's pair comes first here, while MixLayout::of
        // below takes wet before lock.
        column.setSwitches (true, false, true, false);
        column.refresh (nullptr, 0.1);
        testing_support::RepaintProbe probe (column);
        const auto lanes = MixLayout::of (52.0f, 520.0f, true, true);
        const auto whole = lanes.dryLane.getUnion (lanes.wetLane).getSmallestIntegerContainer();

        auto shown = column.createComponentSnapshot (column.getLocalBounds(), true, scale);
        for (const auto& step : steps)
        {
            SCOPED_TRACE (juce::String (step.name) + " at " + juce::String (scale));
            TelemetryFrame frame;
            frame.rmsDry = frame.peakDry = step.rmsDry;
            frame.rmsWet = step.rmsWet;
            frame.peakWet = step.peakWet;
            probe.clear();
            column.refresh (&frame, step.dt);
            const auto now = column.createComponentSnapshot (column.getLocalBounds(), true, scale);

            int changed = 0, unrepainted = 0;
            for (int y = 0; y < now.getHeight(); ++y)
                for (int x = 0; x < now.getWidth(); ++x)
                    if (now.getPixelAt (x, y) != shown.getPixelAt (x, y))
                    {
                        ++changed;
                        // The snapshot is in device pixels and the probe's area in the column's
                        // own units: at a scale of 1.5, pixel 100 belongs to unit 66.
                        if (! probe.area().containsPoint ({ (int) ((float) x / scale), (int) ((float) y / scale) }))
                            ++unrepainted;
                    }
            // Without a changed pixel the next check would pass having compared nothing.
            EXPECT_GT (changed, 0);
            EXPECT_EQ (unrepainted, 0);
            std::int64_t repainted = 0;
            for (const auto& r : probe.area())
                repainted += (std::int64_t) r.getWidth() * r.getHeight();
            if (step.tick)
            {
                // The lanes and the gap between them cover 24 x 405 = 9720 units, so a small step
                // has to stay under 1458.
                EXPECT_LT ((double) repainted, 0.15 * whole.getWidth() * whole.getHeight());
            }
            shown = now;
        }
    }
}
} // namespace reverb::ui
