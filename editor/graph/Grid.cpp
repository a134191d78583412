/*
 * Lays out the frequency lines, level lines and label boxes for the graph's present size, using
 * the coordinate mapping of Input. The width of a decade in pixels decides how many inner lines
 * are drawn and labelled. Each fill starts the line list again from zero, and entries past count
 * are stale.
 */
#include "editor/graph/Grid.h"

#include <cmath>
#include <cstdio>

namespace reverb::graph
{
namespace
{
constexpr double kLabelGapPx = 50.0; // sub-decade labels need this much room from their neighbours
constexpr double kAllLinesPx = 62.0; // a decade this wide draws all eight inner lines

/** How many sub-decade lines carry labels: 0 none, 1 the 3s, 2 the 2s and 5s, 3 the 2s, 3s, 5s and 7s. */
int labelDensity (double pxPerDecade) noexcept
{
    // The factors are the tightest ratios between labelled neighbours: 7 to 5 for the fullest set,
    // then 2 and 3. At 200 px per decade 1.4 gives only 29 px, but 2 gives 60, so the 2s and 5s
    // are labelled.
    if (std::log10 (1.4) * pxPerDecade >= kLabelGapPx)
        return 3;
    if (std::log10 (2.0) * pxPerDecade >= kLabelGapPx)
        return 2;
    if (std::log10 (3.0) * pxPerDecade >= kLabelGapPx)
        return 1;
    return 0;
}

bool labelledAt (int multiple, int density) noexcept
{
    switch (density)
    {
        case 1:
            return multiple == 3;
        case 2:
            return multiple == 2 || multiple == 5;
        case 3:
            return multiple == 2 || multiple == 3 || multiple == 5 || multiple == 7;
        default:
            return false;
    }
}
} // namespace

void Grid::fill (const Input& input) noexcept
{
    count = 0;
    lineTop = 0.0f;
    lineBottom = input.plotH();

    const double fMax = input.fMax();
    const double decades = std::log10 (fMax / 20.0);
    const double pxPerDecade = decades > 0.0 ? input.width / decades : 0.0;
    const int density = labelDensity (pxPerDecade);

    auto add = [&] (double hz, int multiple, bool drawn, bool labelled)
    {
        // Also keeps count within the fixed array.
        if (hz < 20.0 || hz > fMax || count >= kMaxLines)
            return;
        Line& line = lines[count++];
        // Clears the text and label box left by an earlier fill, as an unlabelled line sets
        // neither.
        line = Line{};
        line.hz = hz;
        line.multiple = multiple;
        line.x = static_cast<int> (input.xOf (hz));
        line.drawn = drawn;
        line.decade = multiple == 1;
        line.labelled = labelled;
        if (labelled)
        {
            if (hz >= 1000.0)
                std::snprintf (line.text, sizeof (line.text), "%gk", hz / 1000.0);
            else
                std::snprintf (line.text, sizeof (line.text), "%ld", std::lround (hz));
            // Labels sit in the band under the plot.
            line.labelBox = { static_cast<float> (line.x + 2), std::trunc (input.plotH() + 3.0f), 34.0f, 12.0f };
        }
    };

    // Starts at 10 although the axis starts at 20: add rejects 10 itself, but its multiples supply
    // the lines from 20 to 90.
    if (fMax > 20.0)
        for (double decade = 10.0; decade <= fMax; decade *= 10.0)
        {
            add (decade, 1, true, true);
            for (int i = 2; i <= 9; ++i)
                add (i * decade, i, pxPerDecade >= kAllLinesPx || i == 2 || i == 5, labelledAt (i, density));
        }

    for (int i = 0; i < kLevelCount; ++i)
    {
        Level& level = levels[i];
        level.dB = -12.0 * i;
        level.y = input.yResp (level.dB);
        std::snprintf (level.text, sizeof (level.text), "%d dB", -12 * i);
        // The box ends 4 px from the right edge and 1 px above its line.
        level.labelBox = { input.width - 46.0f, level.y - 14.0f, 42.0f, 13.0f };
    }

    zeroBand = { 0.0f, input.top() - 2.5f, input.width, 5.0f };
}
} // namespace reverb::graph
