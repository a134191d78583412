// Measures the loop coefficient of every engine for every grid decay and tone, and writes the decay tables.
//
//   calibrate [--threads N] [--out FILE]
//
// Each grid point renders the impulse response of a freshly prepared engine at 48000 Hz, set up as the chain
// sets it for a default record at that decay and knob tone (pre-delay 0, fully wet), measures its mid-band
// decay exactly as the pick atlas does (500-2000 Hz band of the left output, Schroeder integral from -5 to
// -35 dB, doubled) and searches the coefficient whose decay equals the grid decay. Grid points are
// independent and each search is deterministic, so the tables do not depend on the thread count.
//
// The tool keeps the values that are fixed by design (below) and reports how far its own measurement lands
// from them. Measured values are capped at the tables' ceiling, and held down to a fixed value above them in
// their column where they would exceed it (both reported); it refuses to write tables in which a column
// falls as the decay rises.
#include "dsp/space/engines/DecayTablesData.h"
#include "dsp/space/reverb/Chain.h"
#include "dsp/space/reverb/RenderPick.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <thread>
#include <vector>

namespace
{
using namespace vendrel::space;
using engines::table::kT;
using engines::table::kTLow;
using engines::table::kTone;

constexpr double kSampleRate = 48000.0;
constexpr double kShortest = 0.005;             // the tables' floor: a loop this lossy no longer sets the decay
constexpr double kLongest = 0.97;               // the engine's clamp
constexpr double kHighest = 0.9679798644182176; // the tables' ceiling: the longest decay the fixed rows reach

// ---------------------------------------------------------------------------------------------------------
// Values fixed by design. The 2 s rows anchor the tables; the low tables and a few corner entries are given
// whole; engines 0/1 and 2/3 share their tables.

constexpr double kGiven2sPlate[8] = { 0.5562899353633372, 0.5349609311585127, 0.5217758540540408, 0.5130252219853685,
                                      0.5092655838028431, 0.5073971533713951, 0.5064020835996905, 0.5057341789644864 };
constexpr double kGiven2sMovingPlate[8] = { 0.5542790891657196, 0.5336969049560286, 0.5235734217133071,
                                            0.5151909079416819, 0.5113686896486582, 0.5101568902295675,
                                            0.5096555591237769, 0.5092745566863336 };
constexpr double kGiven2sHall[8] = { 0.5226616387063097, 0.5233265523803502, 0.5251018028678583, 0.5247820000972989,
                                     0.5256558209049137, 0.5146396507918541, 0.5103368080472491, 0.5069929134664506 };
constexpr double kGiven2sAmbience[8] = {
    0.7657780056248942, 0.767749049031644,  0.7690581697255163, 0.7535240377380149,
    0.7399225268100088, 0.7326427574119737, 0.7288787478246707, 0.7276133411785723
};
constexpr double kGiven2sRoom[8] = { 0.59750929145334,   0.5948620607497027, 0.5821787748988924, 0.5746712323045595,
                                     0.5704443139587202, 0.5683955055617195, 0.5674687677489042, 0.5672653823897859 };

// The 2 s row of each engine.
constexpr const double* kGiven2s[7] = { kGiven2sPlate, kGiven2sPlate,    kGiven2sMovingPlate, kGiven2sMovingPlate,
                                        kGiven2sHall,  kGiven2sAmbience, kGiven2sRoom };

// First rows of the low tables (0.2899 s); their three shorter rows hold 0.005.
constexpr double kGivenLow[3][8] = {
    { 0.01663403366725902, 0.016865948194398468, 0.017122940780524232, 0.017344501980559243, 0.017443893920761865,
      0.016372439602420165, 0.0157958743196707, 0.015592719034488028 },
    { 0.06478712795607296, 0.06532043933891941, 0.06518791675198259, 0.062133455182237174, 0.059792913034826825,
      0.059012272171152055, 0.058683036369230876, 0.058574671545537735 },
    { 0.014219407712567998, 0.014523565455502877, 0.014569810316569374, 0.014669892478578958, 0.014785389594277373,
      0.01478630989001999, 0.014781708411306906, 0.01478032796769298 },
};

struct GivenEntry
{
    int engine, row, column;
    double value;
};

constexpr GivenEntry kGivenCorners[] = {
    { 4, 0, 0, 0.026805372288596342 }, // hall, 0.4 s, 1500 Hz
    { 4, 0, 7, 0.02390621062541754 },  // hall, 0.4 s, 20000 Hz
    { 5, 10, 0, 0.9671515982498624 },  // ambience, 10 s, 1500 Hz
    { 5, 10, 7, 0.9407250759266833 },  // ambience, 10 s, 20000 Hz
};

constexpr int kTwoSecondRow = 5;

// The engine each table is measured on. A plate pair shares the table of its variant without the onset
// diffuser: those reproduce the fixed 2 s rows best (the diffuser sits outside the loop and changes only the
// first few dB of the tail).
constexpr int kMeasuredOn[7] = { 0, 0, 2, 2, 4, 5, 6 };

bool isPlate (int engine)
{
    return engine < 4;
}

// ---------------------------------------------------------------------------------------------------------
// Measurement

// A default record for the engine with pre-delay 0, at a decay setting.
reverb::ChainParams recordAt (int engine, double decay)
{
    reverb::ChainParams p;
    p.mode = isPlate (engine) ? 0.0f : static_cast<float> (engine - 3);
    p.variant = static_cast<float> (std::min (engine, 3));
    p.decay = static_cast<float> (decay);
    p.predelay = 0.0f;
    return p;
}

// Render length of the pick atlas for a decay setting.
std::int64_t renderLength (int engine, double decay)
{
    return reverb::renderLength (recordAt (engine, decay), kSampleRate);
}

// Mid-band decay time of the engine's impulse response with the given loop coefficient, set up as the chain
// sets it for a default record but at the knob tone.
double decayOf (int engine, double coefficient, double knobTone, std::int64_t length)
{
    auto knobs = reverb::Chain::knobsOf (engine, recordAt (engine, kT[kTwoSecondRow]));
    knobs.tone = knobTone;
    return reverb::engineMidT60 (engine, knobs, coefficient, length, kSampleRate);
}

// Searches the coefficient whose decay is target seconds, in x = ln(-ln g): for a loop whose only loss is g
// per pass the decay is proportional to 1/(-ln g), so ln T falls with slope 1 in x and a secant step is
// nearly exact. The measured decay moves in whole samples, so the search ends on the step where it crosses
// the target (Illinois false position keeps the bracket). Returns the clamp when the target lies beyond it.
double solve (int engine, double knobTone, double target, double guess)
{
    const auto length = renderLength (engine, target);
    const auto h = [&] (double x)
    {
        const double t = decayOf (engine, std::exp (-std::exp (x)), knobTone, length);
        return t > 0.0 ? std::log (t / target) : -50.0;
    };
    const double xLong = std::log (-std::log (kLongest));
    const double xShort = std::log (-std::log (kShortest));

    double a = std::clamp (std::log (-std::log (guess)), xLong, xShort);
    double ha = h (a);
    if (ha == 0.0)
        return std::exp (-std::exp (a));

    // Bracket the root, stepping by the secant estimate and doubling.
    double step = ha;
    double b = a, hb = ha;
    while ((hb > 0.0) == (ha > 0.0))
    {
        const double limit = ha > 0.0 ? xShort : xLong;
        if (b == limit)
            return ha > 0.0 ? kShortest : kLongest;
        a = b;
        ha = hb;
        b = ha > 0.0 ? std::min (xShort, b + std::max (step, 1.0e-3)) : std::max (xLong, b + std::min (step, -1.0e-3));
        hb = h (b);
        step *= 2.0;
        if (hb == 0.0)
            return std::exp (-std::exp (b));
    }

    int side = 0;
    for (int iteration = 0; iteration < 80 && std::abs (b - a) > 1.0e-11; ++iteration)
    {
        const double c = (a * hb - b * ha) / (hb - ha);
        const double hc = h (c);
        if (hc == 0.0)
            return std::exp (-std::exp (c));
        if ((hc > 0.0) == (ha > 0.0))
        {
            a = c;
            ha = hc;
            if (side == -1)
                hb *= 0.5;
            side = -1;
        }
        else
        {
            b = c;
            hb = hc;
            if (side == 1)
                ha *= 0.5;
            side = 1;
        }
    }
    return std::exp (-std::exp (0.5 * (a + b)));
}

// ---------------------------------------------------------------------------------------------------------
// Jobs

struct Job
{
    std::function<double()> run;
    double result = 0.0;
};

void runAll (std::vector<Job>& jobs, int threads)
{
    std::atomic<size_t> next{ 0 };
    const auto worker = [&]
    {
        for (size_t i = next++; i < jobs.size(); i = next++)
            jobs[i].result = jobs[i].run();
    };
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back (worker);
    worker();
    for (auto& t : pool)
        t.join();
}

// ---------------------------------------------------------------------------------------------------------
// Output

void printRow (const char* label, const double* values)
{
    std::printf ("%-22s", label);
    for (int j = 0; j < 8; ++j)
        std::printf (" %9.6f", values[j]);
    std::printf ("\n");
}

bool writeTables (const char* path, const double (&decay)[7][11][8], const double (&low)[3][4][8])
{
    FILE* f = std::fopen (path, "w");
    if (f == nullptr)
        return false;
    std::fprintf (f, "// Generated by tools/calibrate; do not edit. Rerun it after any change to the engines:\n"
                     "//   ./build/tools/calibrate --out dsp/space/engines/DecayTablesData.cpp\n"
                     "#include \"dsp/space/engines/DecayTablesData.h\"\n\n"
                     "namespace vendrel::space::engines::table\n{\n");
    const auto block = [f] (const double* values, int rows)
    {
        std::fprintf (f, "    {\n");
        for (int k = 0; k < rows; ++k)
        {
            std::fprintf (f, "        {");
            for (int j = 0; j < 8; ++j)
            {
                char text[32];
                const auto end = std::to_chars (text, text + sizeof text, values[k * 8 + j]).ptr;
                std::fprintf (f, " %.*s%s", static_cast<int> (end - text), text, j < 7 ? "," : " ");
            }
            std::fprintf (f, "},\n");
        }
        std::fprintf (f, "    },\n");
    };
    std::fprintf (f, "const double kDecay[7][11][8] = {\n");
    for (const auto& engine : decay)
        block (&engine[0][0], 11);
    std::fprintf (f, "};\n\nconst double kDecayLow[3][4][8] = {\n");
    for (const auto& engine : low)
        block (&engine[0][0], 4);
    std::fprintf (f, "};\n} // namespace vendrel::space::engines::table\n");
    return std::fclose (f) == 0;
}
} // namespace

int main (int argc, char** argv)
{
    int threads = static_cast<int> (std::max (1u, std::thread::hardware_concurrency()));
    const char* out = nullptr;
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp (argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::max (1, std::atoi (argv[++i]));
        else if (std::strcmp (argv[i], "--out") == 0 && i + 1 < argc)
            out = argv[++i];
        else
        {
            std::fprintf (stderr, "usage: calibrate [--threads N] [--out FILE]\n");
            return 2;
        }
    }

    const auto wallStart = std::chrono::steady_clock::now();
    const std::clock_t cpuStart = std::clock();

    // Every job is independent; its result lands in its own slot.
    std::vector<Job> jobs;
    const auto add = [&jobs] (std::function<double()> run)
    {
        jobs.push_back ({ std::move (run) });
        return jobs.size() - 1;
    };

    // The measured engines' coefficients at every grid point, plus the low tables' first rows.
    size_t measured[7][11][8]{};
    size_t measuredLow[3][8]{};
    for (int e = 0; e < 7; ++e)
        for (int k = 0; k < 11 && kMeasuredOn[e] == e; ++k)
            for (int j = 0; j < 8; ++j)
                measured[e][k][j] =
                    add ([=] { return solve (e, kTone[j], kT[k], std::pow (kGiven2s[e][j], 2.0 / kT[k])); });
    for (int e = 4; e < 7; ++e)
        for (int j = 0; j < 8; ++j)
            measuredLow[e - 4][j] = add ([=] { return solve (e, kTone[j], kTLow[0], kGivenLow[e - 4][j]); });

    // What the given 2 s rows do on every engine, and the shortest decay each engine reaches.
    size_t given2s[7][8]{};
    size_t shortest[7]{};
    for (int e = 0; e < 7; ++e)
    {
        for (int j = 0; j < 8; ++j)
            given2s[e][j] = add ([=] { return decayOf (e, kGiven2s[e][j], kTone[j], renderLength (e, 2.0)); });
        shortest[e] = add ([=] { return decayOf (e, kShortest, kTone[3], renderLength (e, 0.25)); });
    }

    runAll (jobs, threads);
    std::printf ("Decay tables measured at %.0f Hz, %d threads, tones (Hz):", kSampleRate, threads);
    for (double t : kTone)
        std::printf (" %g", t);
    std::printf ("\n");
    const auto value = [&jobs] (size_t index) { return jobs[index].result; };

    // Assemble: measured values, then every fixed value over them.
    double decay[7][11][8]{};
    bool fixed[7][11][8]{};
    double low[3][4][8]{};
    const auto fix = [&] (int e, int k, int j, double g)
    {
        decay[e][k][j] = g;
        fixed[e][k][j] = true;
    };
    for (int e = 0; e < 7; ++e)
        for (int k = 0; k < 11; ++k)
            for (int j = 0; j < 8; ++j)
            {
                const double g = value (measured[kMeasuredOn[e]][k][j]);
                if (g > kHighest && e == kMeasuredOn[e])
                    std::printf ("capped: engine %d, %g Hz, %.4f s: measured %.6f\n", e, kTone[j], kT[k], g);
                decay[e][k][j] = std::min (g, kHighest);
                if (k == kTwoSecondRow)
                    fix (e, k, j, kGiven2s[e][j]);
                if (isPlate (e) && k < 2)
                    fix (e, k, j, kShortest);
            }
    for (const auto& c : kGivenCorners)
        fix (c.engine, c.row, c.column, c.value);

    // Where a fixed value lies below what the engine measures a row beneath it (the engine cannot ring that
    // long at that tone, or a fixed row sits low), the rows beneath are held at the fixed value.
    for (int e = 0; e < 7; ++e)
        for (int j = 0; j < 8; ++j)
            for (int k = 9; k >= 0; --k)
                if (! fixed[e][k][j] && decay[e][k][j] > decay[e][k + 1][j])
                {
                    std::printf ("held: engine %d, %g Hz, %.4f s: measured %.6f, held at %.6f of %.4f s\n", e, kTone[j],
                                 kT[k], decay[e][k][j], decay[e][k + 1][j], kT[k + 1]);
                    decay[e][k][j] = decay[e][k + 1][j];
                }
    for (int e = 0; e < 3; ++e)
        for (int k = 0; k < 4; ++k)
            for (int j = 0; j < 8; ++j)
                low[e][k][j] = k == 0 ? kGivenLow[e][j] : kShortest;

    // Report.
    std::printf ("\n2 s rows: given coefficient, measured coefficient, gap, and the decay (s) the given one gives\n");
    for (int e = 0; e < 7; ++e)
    {
        char label[64];
        std::snprintf (label, sizeof label, "engine %d given", e);
        printRow (label, kGiven2s[e]);
        double row[8], gap[8], t[8];
        for (int j = 0; j < 8; ++j)
        {
            row[j] = value (measured[kMeasuredOn[e]][kTwoSecondRow][j]);
            gap[j] = 100.0 * (row[j] / kGiven2s[e][j] - 1.0);
            t[j] = value (given2s[e][j]);
        }
        std::snprintf (label, sizeof label, "  measured (on %d)", kMeasuredOn[e]);
        printRow (label, row);
        printRow ("  gap %", gap);
        printRow ("  decay of given, s", t);
    }

    std::printf ("\nLow tables, first row (%.4f s): given, measured, gap\n", kTLow[0]);
    for (int e = 4; e < 7; ++e)
    {
        double row[8], gap[8];
        for (int j = 0; j < 8; ++j)
        {
            row[j] = value (measuredLow[e - 4][j]);
            gap[j] = 100.0 * (row[j] / kGivenLow[e - 4][j] - 1.0);
        }
        char label[64];
        std::snprintf (label, sizeof label, "engine %d given", e);
        printRow (label, kGivenLow[e - 4]);
        printRow ("  measured", row);
        printRow ("  gap %", gap);
    }

    std::printf ("\nOther fixed entries: given, measured\n");
    for (const auto& c : kGivenCorners)
        std::printf ("engine %d, %.4f s, %5.0f Hz: %.6f %.6f (%+.2f %%)\n", c.engine, kT[c.row], kTone[c.column],
                     c.value, value (measured[kMeasuredOn[c.engine]][c.row][c.column]),
                     100.0 * (value (measured[kMeasuredOn[c.engine]][c.row][c.column]) / c.value - 1.0));

    std::printf ("\nShortest decay (coefficient %.3f, 5000 Hz), s:", kShortest);
    for (int e = 0; e < 7; ++e)
        std::printf (" %d: %.3f", e, value (shortest[e]));
    std::printf ("\n");

    // No column may fall as the decay rises, from the low tables' first row up.
    int falls = 0;
    const auto checkStep = [&falls] (int e, int j, double shorter, double longer, double gShorter, double gLonger)
    {
        if (gLonger >= gShorter)
            return;
        std::printf ("FALLS: engine %d, %g Hz, from %.6f at %.4f s to %.6f at %.4f s\n", e, kTone[j], gShorter, shorter,
                     gLonger, longer);
        ++falls;
    };
    for (int e = 0; e < 7; ++e)
        for (int j = 0; j < 8; ++j)
        {
            if (e >= 4)
                checkStep (e, j, kTLow[0], kT[0], low[e - 4][0][j], decay[e][0][j]);
            for (int k = 0; k < 10; ++k)
                checkStep (e, j, kT[k], kT[k + 1], decay[e][k][j], decay[e][k + 1][j]);
        }

    const double wall = std::chrono::duration<double> (std::chrono::steady_clock::now() - wallStart).count();
    const double cpu = static_cast<double> (std::clock() - cpuStart) / CLOCKS_PER_SEC;
    std::printf ("\n%zu jobs in %.1f s (%.1f s of CPU)\n", jobs.size(), wall, cpu);

    if (falls > 0)
    {
        std::printf ("%d falling steps: tables not written\n", falls);
        return 1;
    }
    if (out != nullptr)
    {
        if (! writeTables (out, decay, low))
        {
            std::printf ("could not write %s\n", out);
            return 1;
        }
        std::printf ("wrote %s\n", out);
    }
    return 0;
}
