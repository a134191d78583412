/*
 * Checks tableCoeff and lowCoeff, which interpolate a coefficient for an engine, a decay in
 * seconds and a tone in hertz, against the grids they read. From 0.4 s up the value comes from
 * kDecay; below that, engines 4 to 6 go on to kDecayLow, while engines 0 to 3 hold their first
 * row. The tests cover the grid points, the held edges, the space between rows, the bounds of the
 * tables themselves and NaN input.
 */
#include "dsp/space/engines/DecayTables.h"

#include "dsp/space/engines/DecayTablesData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace vendrel::space::engines
{
namespace
{
using table::kDecay;
using table::kDecayLow;
using table::kT;
using table::kTLow;
using table::kTone;

// The grid position is computed through logarithms, so a grid point lands a few ulps off its row.
constexpr double kGridTolerance = 1.0e-12;

TEST (DecayTables, ReturnsTheEntryAtEveryGridPoint)
{
    for (int engine = 0; engine < 7; ++engine)
        for (int k = 0; k < 11; ++k)
            for (int j = 0; j < 8; ++j)
            {
                SCOPED_TRACE (testing::Message() << "engine " << engine << " row " << k << " column " << j);
                EXPECT_NEAR (tableCoeff (engine, kT[k], kTone[j]), kDecay[engine][k][j], kGridTolerance);
            }
}

TEST (DecayTables, ReturnsTheLowEntryAtEveryLowGridPoint)
{
    for (int engine = 4; engine < 7; ++engine)
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 8; ++j)
            {
                SCOPED_TRACE (testing::Message() << "engine " << engine << " row " << k << " column " << j);
                // The low tables hold engines 4 to 6 alone, so engine 5 reads kDecayLow[1].
                EXPECT_NEAR (tableCoeff (engine, kTLow[k], kTone[j]), kDecayLow[engine - 4][k][j], kGridTolerance);
            }
}

TEST (DecayTables, HoldsTheDecayAndToneToTheGrid)
{
    for (int engine = 0; engine < 7; ++engine)
    {
        SCOPED_TRACE (engine);
        // 10 s and beyond read the last row (fx = 1 in the last interval).
        EXPECT_NEAR (tableCoeff (engine, 10.0, 5000.0), kDecay[engine][10][3], kGridTolerance);
        // A held input must give the same bits as the edge itself, hence no tolerance: 30 s reads
        // as 10 s, 900 Hz as 1500 Hz and 40000 Hz as 20000 Hz.
        EXPECT_EQ (tableCoeff (engine, 30.0, 5000.0), tableCoeff (engine, 10.0, 5000.0));
        EXPECT_EQ (tableCoeff (engine, 2.0, 900.0), tableCoeff (engine, 2.0, 1500.0));
        EXPECT_EQ (tableCoeff (engine, 2.0, 40000.0), tableCoeff (engine, 2.0, 20000.0));
    }
    // Engines 0 to 3 have no low rows and stop at 0.4 s; the others stop at kTLow[3].
    for (int engine = 0; engine < 4; ++engine)
        EXPECT_EQ (tableCoeff (engine, 0.1, 5000.0), tableCoeff (engine, 0.4, 5000.0));
    for (int engine = 4; engine < 7; ++engine)
        EXPECT_EQ (tableCoeff (engine, 0.01, 5000.0), tableCoeff (engine, kTLow[3], 5000.0));
}

TEST (DecayTables, HandsShortHallAmbienceAndRoomDecaysToTheLowTables)
{
    for (int engine = 4; engine < 7; ++engine)
        for (const double decay : { 0.39, 0.3, 0.25, 0.2, 0.12 })
            EXPECT_EQ (tableCoeff (engine, decay, 6000.0), lowCoeff (engine, decay, 6000.0));

    // The ambience at 0.3 s lies between its 0.4 s row and the first low row; at 0.25 s between the first and
    // the second low row, which holds 0.005.
    for (int j = 0; j < 8; ++j)
    {
        SCOPED_TRACE (j);
        // The strict bounds show that the value was blended from two rows rather than taken from
        // one.
        const double at03 = lowCoeff (5, 0.3, kTone[j]);
        EXPECT_GT (at03, kDecayLow[1][0][j]);
        EXPECT_LT (at03, kDecay[5][0][j]);
        const double at025 = lowCoeff (5, 0.25, kTone[j]);
        EXPECT_GT (at025, 0.005);
        EXPECT_LT (at025, kDecayLow[1][0][j]);
    }
}

TEST (DecayTables, InterpolatesTheLossPerSecondNotTheGain)
{
    // Between two grid decays of one column, log10(g) * T moves on a straight line in log T.
    for (int engine : { 0, 2, 4, 5, 6 })
        for (int k = 2; k < 10; ++k)
        {
            SCOPED_TRACE (testing::Message() << "engine " << engine << " row " << k);
            // The geometric mean is the midpoint in log T, so the straight line passes through the
            // plain average of its two ends there. For rows at 2 s and 8 s it would be 4 s, not 5
            // s.
            const double t = std::sqrt (kT[k] * kT[k + 1]);
            const double expected =
                0.5 * (kT[k] * std::log10 (kDecay[engine][k][4]) + kT[k + 1] * std::log10 (kDecay[engine][k + 1][4]));
            EXPECT_NEAR (t * std::log10 (tableCoeff (engine, t, kTone[4])), expected, 1.0e-12);
        }
}

TEST (DecayTables, NeverFallsAsTheDecayRisesAboveTheFloors)
{
    // Between two rows of 0.005 the interpolation on log10(g) * T dips below 0.005, which is why the plates
    // are looked up from 0.6 s and the others from 0.25 s only.
    for (int engine = 0; engine < 7; ++engine)
        for (double tone = 1000.0; tone < 25000.0; tone *= 1.37)
        {
            SCOPED_TRACE (testing::Message() << "engine " << engine << " tone " << tone);
            double previous = 0.0;
            // Tones start below 1500 Hz and end near 23300 Hz, and decays run past 10 s, so the
            // held edges are swept too. Equal neighbours pass.
            for (double decay = engine < 4 ? 0.6 : 0.25; decay <= 11.0; decay *= 1.02)
            {
                const double c = tableCoeff (engine, decay, tone);
                EXPECT_GE (c, previous) << "at " << decay << " s";
                previous = c;
            }
        }
}

TEST (DecayTables, NeverFallsBelowTheLowerRowInToneForHallAmbienceAndRoom)
{
    for (int engine = 4; engine < 7; ++engine)
        for (double decay = 0.12; decay <= 10.0; decay *= 1.07)
            for (double tone = 1500.0; tone <= 20000.0; tone *= 1.11)
            {
                int k = 0;
                const double* row = nullptr;
                if (decay >= 0.4)
                {
                    while (k < 9 && decay >= kT[k + 1])
                        ++k;
                    row = kDecay[engine][k];
                }
                else
                {
                    // kTLow runs from longer to shorter decays, so the search moves on while the
                    // decay is shorter than the row and stops at the first row not above it, or at
                    // the last.
                    while (k < 3 && decay < kTLow[k])
                        ++k;
                    row = kDecayLow[engine - 4][k];
                }
                int j = 0;
                while (j < 6 && tone >= kTone[j + 1])
                    ++j;
                // fy is the tone's place between two columns on a log scale, 0 at kTone[j] and 1
                // at kTone[j + 1]. The bound blends the gains themselves, and 1.0e-15 allows for
                // rounding.
                const double fy = std::log (tone / kTone[j]) / std::log (kTone[j + 1] / kTone[j]);
                EXPECT_GE (tableCoeff (engine, decay, tone), (1.0 - fy) * row[j] + fy * row[j + 1] - 1.0e-15);
            }
}

TEST (DecayTables, KeepsTheRowsAndIdentitiesTheEnginesShare)
{
    for (int k = 0; k < 11; ++k)
        for (int j = 0; j < 8; ++j)
        {
            // Engines 0 and 1 hold equal rows, and so do 2 and 3; changing one copy alone fails
            // here.
            EXPECT_EQ (kDecay[0][k][j], kDecay[1][k][j]);
            EXPECT_EQ (kDecay[2][k][j], kDecay[3][k][j]);
            for (int engine = 0; engine < 7; ++engine)
            {
                EXPECT_GE (kDecay[engine][k][j], 0.005);
                EXPECT_LE (kDecay[engine][k][j], 0.9679798644182176);
            }
        }
}

TEST (DecayTables, GivesAFiniteValueForNonFiniteInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int engine = 0; engine < 7; ++engine)
    {
        // Comparisons with NaN are false, so an ordinary clamp can let it through to the row
        // search or the result.
        EXPECT_TRUE (std::isfinite (tableCoeff (engine, nan, 5000.0)));
        EXPECT_TRUE (std::isfinite (tableCoeff (engine, 2.0, nan)));
        EXPECT_TRUE (std::isfinite (lowCoeff (engine, nan, nan)));
    }
}
} // namespace
} // namespace vendrel::space::engines
