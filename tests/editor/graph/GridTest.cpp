/*
 * Fills a frequency and level grid from a graph size and sample rate, then checks the lines,
 * captions and boxes it produced. The label test goes through gridOf, which fills a fresh Grid and
 * condenses its lines into a Drawn record, while the other tests read the Grid directly. Lines are
 * valid only below the count that fill leaves behind, so loops and last-line lookups depend on it.
 */
#include "editor/graph/Grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace reverb::graph
{
namespace
{
struct Drawn
{
    std::vector<std::string> labels;
    int lines = 0;
    int drawn = 0;
    // Multiples within their decade (2 for 20, 200 or 2k) of lines that were laid out but not
    // drawn.
    std::vector<int> undrawnMultiples;
};

Drawn gridOf (float width, double sampleRate)
{
    Input input;
    input.width = width;
    input.height = 300.0f;
    input.sampleRate = sampleRate;
    Grid grid;
    grid.fill (input);

    Drawn d;
    d.lines = grid.count;
    for (int i = 0; i < grid.count; ++i)
    {
        const auto& line = grid.lines[i];
        if (line.labelled)
            d.labels.emplace_back (line.text);
        if (line.drawn)
            ++d.drawn;
        else
            d.undrawnMultiples.push_back (line.multiple);
        EXPECT_EQ (line.decade, line.multiple == 1);
        // Line positions are whole pixels, with the fraction cut off rather than rounded.
        EXPECT_EQ (line.x, static_cast<int> (input.xOf (line.hz)));
    }
    return d;
}

using Labels = std::vector<std::string>;
} // namespace

TEST (GraphGrid, LabelDensityFollowsTheRoomPerDecade)
{
    const auto wide = gridOf (600.0f, 48000.0); // 200 px per decade
    // 20 to 90 Hz gives 8 lines, 100 to 900 gives 9, 1k to 9k gives 9, and 10k and 20k make 28.
    EXPECT_EQ (wide.lines, 28);
    EXPECT_EQ (wide.drawn, 28);
    EXPECT_EQ (wide.labels, (Labels{ "20", "50", "100", "200", "500", "1k", "2k", "5k", "10k", "20k" }));

    const auto middle = gridOf (400.0f, 48000.0); // about 133 px per decade
    EXPECT_EQ (middle.drawn, middle.lines);
    EXPECT_EQ (middle.labels, (Labels{ "30", "100", "300", "1k", "3k", "10k" }));

    const auto narrow = gridOf (150.0f, 48000.0); // 50 px per decade
    EXPECT_EQ (narrow.labels, (Labels{ "100", "1k", "10k" }));
    for (const int multiple : narrow.undrawnMultiples)
        EXPECT_TRUE (multiple != 1 && multiple != 2 && multiple != 5) << multiple;
    EXPECT_EQ (narrow.drawn, 10); // 20, 50; 100, 200, 500; 1k, 2k, 5k; 10k, 20k
}

TEST (GraphGrid, StopsAtHalfTheSampleRate)
{
    Input input;
    input.width = 800.0f;
    input.height = 300.0f;
    input.sampleRate = 32000.0;
    Grid grid;
    grid.fill (input);
    ASSERT_GT (grid.count, 0);
    // Half of 32 kHz is 16 kHz, so the next multiple, 20 kHz, no longer fits.
    EXPECT_EQ (grid.lines[grid.count - 1].hz, 10000.0);
    EXPECT_EQ (grid.lineBottom, 282.0f);
}

TEST (GraphGrid, LevelLinesAndLabelsFollowTheCurveArea)
{
    Input input;
    input.width = 1000.0f;
    input.height = 400.0f; // curve area 62..382 with the strip
    Grid grid;
    grid.fill (input);
    const char* const texts[] = { "0 dB", "-12 dB", "-24 dB", "-36 dB", "-48 dB" };
    for (int i = 0; i < Grid::kLevelCount; ++i)
    {
        SCOPED_TRACE (i);
        EXPECT_EQ (grid.levels[i].dB, -12.0 * i);
        // Each step is 12 of the 54 dB in the area, or 2/9 of its height: -12 dB lies at 62 + 71.1
        // = 133.1.
        EXPECT_NEAR (grid.levels[i].y, 62.0f + 320.0f * 2.0f * static_cast<float> (i) / 9.0f, 1.0e-3f);
        EXPECT_STREQ (grid.levels[i].text, texts[i]);
        EXPECT_EQ (grid.levels[i].labelBox, juce::Rectangle<float> (954.0f, grid.levels[i].y - 14.0f, 42.0f, 13.0f));
    }
    EXPECT_EQ (grid.zeroBand, juce::Rectangle<float> (0.0f, 59.5f, 1000.0f, 5.0f));
    EXPECT_EQ (grid.lines[0].labelBox, juce::Rectangle<float> (2.0f, 385.0f, 34.0f, 12.0f));
}
} // namespace reverb::graph
