/*
 * Feeds pointer positions to the graph's drag logic and checks the parameter changes it returns,
 * with no view or window. Gesture plays the part of the view: it hands in the current settings and
 * writes each returned change back before the next call, so limits and slope steps work on
 * up-to-date values. Most tests take one kind of handle or chip through a table of cases. The last
 * two use random points and check general rules: values stay finite and in range, and a click in
 * place changes nothing but chips.
 */
#include "editor/graph/Drag.h"

#include "plugin/Params.h"
#include "tests/support/StubProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

namespace reverb::graph
{
namespace
{
using vendrel::space::reverb::ChainParams;

constexpr float kRight = 5000.0f; // far past the right edge of a 1000 px graph
constexpr float kLeft = -5000.0f;

/** A 1000 x 400 graph without the strip: curve area 38..382, 344 px for 54 dB. */
Input graphOf (const ChainParams& params)
{
    Input input;
    input.width = 1000.0f;
    input.height = 400.0f;
    input.strip = false;
    input.params = params;
    return input;
}

/** Writes changes into a settings record the way the view writes them into the parameters. */
void applyTo (ChainParams& params, const Change* changes, int count)
{
    for (int i = 0; i < count; ++i)
    {
        // The id leads to a pointer to member in kFields, through which the value is written into
        // the record.
        const int field = params::fieldIndexOf (changes[i].id);
        // A failed ASSERT leaves only this function, not the calling test, but it keeps a negative
        // index from being used.
        ASSERT_GE (field, 0) << changes[i].id;
        params.*params::kFields[field].member = changes[i].value;
    }
}

/** One press, a move to each point in turn (each applied before the next) and the value of the last change. */
struct Gesture
{
    // Serves both as the drawn settings and as the live ones, so in these tests the two agree at
    // each call.
    ChainParams live;
    Drag drag;
    // Two slots, because dragging a filter corner can change its frequency and its slope in one
    // move. Only the first count entries belong to the last call.
    Change out[2]{};
    int count = 0;

    void press (Target target, Pt p) { drag.press (graphOf (live), target, p, live); }

    int move (Pt p, bool fine = false)
    {
        count = drag.move (graphOf (live), p, fine, live, out);
        applyTo (live, out, count);
        return count;
    }

    int release (Pt p)
    {
        count = drag.release (graphOf (live), p, live, out);
        applyTo (live, out, count);
        return count;
    }
};

float pxPerDb()
{
    // About 6.37 px per dB, so 6 dB are some 38 px.
    return 344.0f / 54.0f;
}
} // namespace

TEST (GraphDrag, LowCutStaysBelowHalfTheLowPass)
{
    struct Case
    {
        const char* name;
        float lowcut, lpf, lpfon, towardsX, expected;
    };
    // The limit is half the low-pass but at most 1000: 1200 Hz gives 600, 4000 Hz would give 2000
    // and is held at 1000. With the low-pass off only the 1000 remains. A value already above the
    // limit at the press stays where it is when pushed further, and does not jump back to 600, but
    // it can still be dragged down.
    const Case cases[] = {
        { "low-pass at 1200 Hz", 150.0f, 1200.0f, 1.0f, kRight, 600.0f },
        { "low-pass at 4000 Hz", 150.0f, 4000.0f, 1.0f, kRight, 1000.0f },
        { "already above half at press", 800.0f, 1200.0f, 1.0f, kRight, 800.0f },
        { "already above half, dragged left", 800.0f, 1200.0f, 1.0f, kLeft, 20.0f },
        { "low-pass off", 150.0f, 600.0f, 0.0f, kRight, 1000.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Gesture g;
        g.live.lowcut = c.lowcut;
        g.live.lpf = c.lpf;
        g.live.lpfon = c.lpfon;
        g.press (Target::LowCut, { 300.0f, 200.0f });
        ASSERT_EQ (g.move ({ c.towardsX, 200.0f }), 1);
        EXPECT_STREQ (g.out[0].id, "lowcut");
        EXPECT_NEAR (g.out[0].value, c.expected, 1.0e-3f);
    }
}

TEST (GraphDrag, LowPassStaysAboveTwiceTheLowCut)
{
    struct Case
    {
        const char* name;
        float lowcut, cuton, lpf, expected;
    };
    // The mirror image: 400 Hz doubled gives a floor of 800, and with the low cut off the floor is
    // 500. A start at 650, already below 800, is left there and not pushed up.
    const Case cases[] = {
        { "low cut on at 400 Hz", 400.0f, 1.0f, 8000.0f, 800.0f },
        { "low cut off", 400.0f, 0.0f, 8000.0f, 500.0f },
        { "already below twice at press", 400.0f, 1.0f, 650.0f, 650.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Gesture g;
        g.live.lowcut = c.lowcut;
        g.live.cuton = c.cuton;
        g.live.lpfon = 1.0f;
        g.live.lpf = c.lpf;
        g.press (Target::Lpf, { 700.0f, 200.0f });
        ASSERT_EQ (g.move ({ kLeft, 200.0f }), 1);
        EXPECT_STREQ (g.out[0].id, "lpf");
        EXPECT_NEAR (g.out[0].value, c.expected, 1.0e-3f);
    }
}

TEST (GraphDrag, VerticalCornerMotionStepsTheSlope)
{
    Gesture g;
    g.live.cutslope = 0.0f;
    g.press (Target::LowCut, { 300.0f, 100.0f });
    // 25 px down make one step. The frequency comes first in the list, and the slope follows only
    // on a move that steps it, so the move to 35 px returns one change and the one to 50 px two
    // again.
    ASSERT_EQ (g.move ({ 300.0f, 125.0f }), 2);
    EXPECT_STREQ (g.out[0].id, "lowcut");
    EXPECT_STREQ (g.out[1].id, "cutslope");
    EXPECT_EQ (g.out[1].value, 1.0f);
    EXPECT_EQ (g.move ({ 300.0f, 135.0f }), 1);
    ASSERT_EQ (g.move ({ 300.0f, 150.0f }), 2);
    EXPECT_EQ (g.out[1].value, 2.0f);
    EXPECT_EQ (g.live.cutslope, 2.0f);
}

TEST (GraphDrag, SlopeAtItsEndStopSaturatesSoReversingCostsLittle)
{
    Gesture g;
    g.live.lpfon = 1.0f;
    g.live.lpfslope = 2.0f;
    g.press (Target::Lpf, { 700.0f, 100.0f });
    EXPECT_EQ (g.move ({ 700.0f, 200.0f }), 1); // 100 px down, held at 30

    float y = 200.0f;
    int risen = 0;
    // Climbs one pixel at a time until a move also returns a slope change. The bound on risen ends
    // the loop if that never happens.
    while (g.move ({ 700.0f, y - 1.0f }) == 1 && risen < 100)
    {
        y -= 1.0f;
        ++risen;
    }
    // The move that steps is not counted in risen, hence the + 1. The 54 px are the 30 held below
    // plus 24 upwards; if the full 100 px had been kept, the way back would be far longer.
    EXPECT_EQ (risen + 1, 55); // more than 54 px above the lowest point
    EXPECT_STREQ (g.out[1].id, "lpfslope");
    EXPECT_EQ (g.out[1].value, 1.0f);
}

TEST (GraphDrag, WidthFollowsThePointerInDecibels)
{
    struct Case
    {
        const char* name;
        bool fine;
        float expected;
    };
    // From 100 %, 6 dB down is 10^(-6/20) = 50.12 %. Fine motion counts a tenth of the way, 0.6
    // dB, which gives 93.33 %.
    const Case cases[] = { { "coarse", false, 50.12f }, { "fine", true, 93.33f } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Gesture g;
        g.press (Target::Width, { 600.0f, 100.0f });
        ASSERT_EQ (g.move ({ 600.0f, 100.0f + 6.0f * pxPerDb() }, c.fine), 1);
        EXPECT_STREQ (g.out[0].id, "width");
        EXPECT_NEAR (g.out[0].value, c.expected, 0.01f);
    }

    Gesture floor;
    floor.press (Target::Width, { 600.0f, 100.0f });
    EXPECT_EQ (floor.move ({ 600.0f, 100.0f }), 0); // no vertical motion yet
    // 55 dB is past the 54 dB the graph spans, so the width becomes exactly 0 and not the 0.18 %
    // the formula would give.
    floor.move ({ 600.0f, 100.0f + 55.0f * pxPerDb() });
    EXPECT_EQ (floor.out[0].value, 0.0f);
    floor.move ({ 600.0f, 0.0f });
    EXPECT_EQ (floor.out[0].value, 100.0f);
}

TEST (GraphDrag, ShiftMidDragDoesNotMoveTheLine)
{
    Gesture g;
    g.press (Target::Width, { 600.0f, 100.0f });
    g.move ({ 600.0f, 100.0f + 6.0f * pxPerDb() });
    const float before = g.out[0].value;

    // The pointer stays put and only the fine flag changes. The drag has to go on from the value
    // reached, or the line would jump to 0.6 dB below the start.
    g.move ({ 600.0f, 100.0f + 6.0f * pxPerDb() }, true);
    EXPECT_NEAR (g.out[0].value, before, 1.0e-3f);
    g.move ({ 600.0f, 100.0f + 16.0f * pxPerDb() }, true); // ten times slower: 1 dB more
    // 6 dB coarse plus a tenth of 10 dB makes 7 dB, about 44.7 %.
    EXPECT_NEAR (g.out[0].value, 100.0f * std::pow (10.0f, -7.0f / 20.0f), 0.01f);
    const float fineValue = g.out[0].value;
    // Going back to coarse must not jump either: counted from the press, this point would be 16 dB
    // down, about 15.8 %.
    g.move ({ 600.0f, 100.0f + 16.0f * pxPerDb() }, false);
    EXPECT_NEAR (g.out[0].value, fineValue, 1.0e-3f);
}

TEST (GraphDrag, WidthChipTogglesWithTheRememberedWidth)
{
    const Pt chip{ 300.0f, 20.0f };
    Gesture g;
    g.press (Target::WidthChip, chip);
    ASSERT_EQ (g.release (chip), 1);
    // At full width the chip goes to the remembered width, which is 60 until a narrower one has
    // been used.
    EXPECT_EQ (g.out[0].value, 60.0f);

    // Stands for a width set elsewhere. The chip first opens it to 100 and keeps the 35 for the
    // next click.
    g.live.width = 35.0f;
    g.press (Target::WidthChip, chip);
    ASSERT_EQ (g.release (chip), 1);
    EXPECT_EQ (g.out[0].value, 100.0f);
    g.press (Target::WidthChip, chip);
    g.release (chip);
    EXPECT_EQ (g.out[0].value, 35.0f);
}

TEST (GraphDrag, WidthDragEndingNarrowIsRemembered)
{
    Gesture g;
    g.press (Target::Width, { 600.0f, 100.0f });
    // Upwards from 100 % there is nowhere to go, so the drag ends at full width and the remembered
    // 60 is kept.
    g.move ({ 600.0f, 90.0f });
    EXPECT_EQ (g.release ({ 600.0f, 90.0f }), 0);
    EXPECT_EQ (g.drag.rememberedWidth, 60.0f); // ended at 100 %

    g.press (Target::Width, { 600.0f, 100.0f });
    // The distance for 40 %: -20 * log10(0.4) is about 7.96 dB.
    g.move ({ 600.0f, 100.0f - 20.0f * std::log10 (0.4f) * pxPerDb() });
    EXPECT_NEAR (g.live.width, 40.0f, 1.0e-3f);
    // Released far above the last move, yet 40 is remembered: the release point does not count as
    // another move.
    g.release ({ 600.0f, 0.0f });
    EXPECT_NEAR (g.drag.rememberedWidth, 40.0f, 1.0e-3f);
    // The release clears the state, so the same Drag can take the next press.
    EXPECT_EQ (g.drag.target, Target::None);
    EXPECT_FALSE (g.drag.started);
}

TEST (GraphDrag, ChipsToggleOnlyWhenReleasedOnThemselves)
{
    struct Case
    {
        Target target;
        Pt on;
        const char* id;
    };
    const Case cases[] = {
        { Target::CutChip, { 20.0f, 20.0f }, "cuton" },
        { Target::LpfChip, { 100.0f, 20.0f }, "lpfon" },
        { Target::MonoChip, { 200.0f, 20.0f }, "monoon" },
        { Target::DeEssChip, { 400.0f, 20.0f }, "deesson" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        Gesture g;
        g.press (c.target, c.on);
        // Leaving the chip before the release cancels the click, as with an ordinary button.
        EXPECT_EQ (g.move ({ c.on.x, c.on.y + 50.0f }), 0);
        EXPECT_EQ (g.release ({ c.on.x, c.on.y + 50.0f }), 0);

        // Two clicks cover both directions, whichever state the chip starts in.
        for (int click = 0; click < 2; ++click)
        {
            // Read before the click, since release() writes the new value into live.
            const float wasOn = g.live.*params::kFields[params::fieldIndexOf (c.id)].member;
            g.press (c.target, c.on);
            ASSERT_EQ (g.release (c.on), 1);
            EXPECT_STREQ (g.out[0].id, c.id);
            EXPECT_EQ (g.out[0].value, wasOn >= 0.5f ? 0.0f : 1.0f);
        }
    }
}

TEST (GraphDrag, DeEssEdgesKeepTheBandOpen)
{
    struct Case
    {
        const char* name;
        Target target;
        float lo, hi, towardsX, expected;
    };
    // The edges keep a ratio of at least 1.15: 9000 / 1.15 = 7826.087 and 5000 * 1.15 = 5750. The
    // upper edge also has a floor of its own: over a lower edge of 1500 the ratio would allow
    // 1725, but it stops at 3000.
    const Case cases[] = {
        { "lower edge up", Target::DeEssLo, 5000.0f, 9000.0f, kRight, 7826.087f },
        { "lower edge down", Target::DeEssLo, 5000.0f, 9000.0f, kLeft, 2000.0f },
        { "upper edge down", Target::DeEssHi, 5000.0f, 9000.0f, kLeft, 5750.0f },
        { "upper edge up", Target::DeEssHi, 5000.0f, 9000.0f, kRight, 16000.0f },
        { "upper edge over a low band", Target::DeEssHi, 1500.0f, 9000.0f, kLeft, 3000.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Gesture g;
        g.live.deesson = 1.0f;
        g.live.deesslo = c.lo;
        g.live.deesshi = c.hi;
        g.press (c.target, { 800.0f, 200.0f });
        ASSERT_EQ (g.move ({ c.towardsX, 200.0f }), 1);
        EXPECT_NEAR (g.out[0].value, c.expected, 0.01f);
    }
}

TEST (GraphDrag, ThresholdReadsTheDetectorScale)
{
    // The curve area from 38 to 382 maps to 0 to -60 dB: at 210, (210 - 38) / 344 * 60 = 30 dB
    // down. Points beyond it are held at the ends. The value follows the pointer's position, not
    // its distance from the press at 200.
    const std::pair<float, float> cases[] = {
        { 0.0f, 0.0f }, { 38.0f, 0.0f }, { 210.0f, -30.0f }, { 382.0f, -60.0f }, { 399.0f, -60.0f }
    };
    for (const auto& [y, expected] : cases)
    {
        SCOPED_TRACE (y);
        Gesture g;
        g.press (Target::DeEssThr, { 800.0f, 200.0f });
        ASSERT_EQ (g.move ({ 800.0f, y }), 1);
        EXPECT_STREQ (g.out[0].id, "deessthr");
        EXPECT_NEAR (g.out[0].value, expected, 1.0e-4f);
    }
}

TEST (GraphDrag, DoubleClickRestoresHandleDefaultsOnly)
{
    struct Case
    {
        Target target;
        const char* id;
        float value;
    };
    const Case cases[] = {
        { Target::LowCut, "lowcut", 150.0f },     { Target::Lpf, "lpf", 8000.0f },
        { Target::Mono, "monobass", 120.0f },     { Target::Width, "width", 100.0f },
        { Target::DeEssLo, "deesslo", 5000.0f },  { Target::DeEssHi, "deesshi", 9000.0f },
        { Target::DeEssThr, "deessthr", -45.0f },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        Change out[2]{};
        // Needs no press and no settings: the target alone decides the parameter and its default.
        ASSERT_EQ (doubleClick (c.target, out), 1);
        EXPECT_STREQ (out[0].id, c.id);
        EXPECT_EQ (out[0].value, c.value);
    }
    // Chips have no default to go back to here, so nothing is returned for them.
    for (const auto t : { Target::None, Target::MonoChip, Target::WidthChip, Target::CutChip, Target::DuckChip })
    {
        Change out[2]{};
        EXPECT_EQ (doubleClick (t, out), 0);
    }
}

TEST (GraphDrag, RandomPathsWriteOnlyFiniteValuesInRange)
{
    testing_support::StubProcessor processor;
    // Built only for the ranges, so the values are measured against the limits the parameter
    // layout declares.
    juce::AudioProcessorValueTreeState state (processor, nullptr, "state", params::layout());
    auto range = [&] (const char* id) { return state.getParameter (id)->getNormalisableRange(); };
    // The parameters a drag may write; a change with another id fails the check.
    const char* const kIds[] = { "lowcut",  "cutslope", "lpf",   "lpfslope", "monobass", "width",  "deesslo",
                                 "deesshi", "deessthr", "cuton", "lpfon",    "monoon",   "deesson" };

    // The seed is fixed and the round is traced, so a failing round can be run again.
    std::mt19937 rng (1610);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    auto spread = [&] (float lo, float hi) { return lo + (hi - lo) * unit (rng); };
    auto inRange = [&] (const char* id) { return range (id).convertFrom0to1 (unit (rng)); };

    for (int round = 0; round < 400; ++round)
    {
        SCOPED_TRACE (round);
        // The drawn settings may be anything finite; the live ones come from the parameters.
        Input input;
        input.width = spread (0.0f, 2500.0f);
        input.height = spread (0.0f, 900.0f);
        input.strip = unit (rng) < 0.5f;
        input.sampleRate = spread (8000.0f, 192000.0f);
        for (const auto& field : params::kFields)
            input.params.*field.member = spread (-100.0f, 30000.0f);
        // Set after the loop to override its wide spread: these two stay near their real ranges
        // but still go past both ends.
        input.params.deessthr = spread (-100.0f, 20.0f);
        input.params.width = spread (-50.0f, 150.0f);

        ChainParams live = input.params;
        for (const char* id : { "lowcut", "lpf", "cutslope", "lpfslope", "width", "cuton", "lpfon" })
            live.*params::kFields[params::fieldIndexOf (id)].member = inRange (id);

        Drag drag;
        const Pt pressAt{ spread (0.0f, input.width), spread (0.0f, input.height) };
        // Even rounds take whatever lies under the press. Odd rounds force a target by its number,
        // wherever the press is: (round / 2) % 14 runs through 0 to 13 and starts again every 28
        // rounds.
        const auto target = round % 2 == 0 ? hitTest (input, pressAt, static_cast<ui::SideLine::Show> (round % 3))
                                           : static_cast<Target> ((round / 2) % 14);
        drag.press (input, target, pressAt, live);

        Change out[2]{};
        int count = 0;
        // Captures count and out by reference, so the same check serves after each move and after
        // the release.
        auto check = [&]
        {
            for (int i = 0; i < count; ++i)
            {
                ASSERT_NE (out[i].id, nullptr);
                EXPECT_TRUE (std::any_of (std::begin (kIds), std::end (kIds),
                                          [&] (const char* id) { return std::strcmp (id, out[i].id) == 0; }))
                    << out[i].id;
                EXPECT_TRUE (std::isfinite (out[i].value)) << out[i].id;
                const auto r = range (out[i].id);
                EXPECT_GE (out[i].value, r.start) << out[i].id;
                EXPECT_LE (out[i].value, r.end) << out[i].id;
            }
        };

        for (int step = 0; step < 12; ++step)
        {
            // Points reach 200 px outside the graph, and fine motion comes and goes. The input
            // stays as it was at the press while live takes the changes, so the drawn and the live
            // settings drift apart.
            count =
                drag.move (input, { spread (-200.0f, input.width + 200.0f), spread (-200.0f, input.height + 200.0f) },
                           unit (rng) < 0.3f, live, out);
            check();
            applyTo (live, out, count);
        }
        count = drag.release (input, { spread (-50.0f, input.width + 50.0f), spread (-50.0f, input.height + 50.0f) },
                              live, out);
        check();
    }
}

TEST (GraphDrag, PressAndReleaseInPlaceChangesNothingButChips)
{
    std::mt19937 rng (7);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    ChainParams params;
    params.lpfon = 1.0f;
    params.monoon = 1.0f;
    params.deesson = 1.0f;
    params.width = 70.0f;
    const auto input = graphOf (params);

    for (int round = 0; round < 2000; ++round)
    {
        const Pt p{ unit (rng) * 1000.0f, unit (rng) * 400.0f };
        const auto target = hitTest (input, p, ui::SideLine::Shown);
        Drag drag;
        Change out[2]{};
        drag.press (input, target, p, params);
        // Relies on the order of the enum: chips start at MonoChip, so a new handle has to go
        // before it. A chip returns its one toggle, while a handle pressed and released without a
        // move returns nothing.
        const bool chip = target >= Target::MonoChip;
        EXPECT_EQ (drag.release (input, p, params, out), chip ? 1 : 0) << static_cast<int> (target);
    }
}
} // namespace reverb::graph
