#include "dsp/space/engines/DecayTables.h"

#include "dsp/space/engines/DecayTablesData.h"

#include <algorithm>
#include <cmath>

namespace vendrel::space::engines
{
namespace
{
constexpr double kLn25 = 3.2188758248682006;

bool hasLowTable (int engine) noexcept
{
    return engine >= 4 && engine <= 6;
}

// Tone interval j (0..6) and the position fy in it, log-spaced. tone is already held to [1500, 20000].
void toneCell (double tone, int& j, double& fy) noexcept
{
    j = 0;
    while (j < 6 && tone >= table::kTone[j + 1])
        ++j;
    fy = std::clamp (std::log (tone / table::kTone[j]) / std::log (table::kTone[j + 1] / table::kTone[j]), 0.0, 1.0);
}

// max/min with the bound first: a NaN argument falls to the bound instead of reaching an index.
double heldTo (double x, double lo, double hi) noexcept
{
    return std::min (hi, std::max (lo, x));
}
} // namespace

double tableCoeff (int engine, double decay, double tone) noexcept
{
    if (engine < 0 || engine > 6)
        engine = 0;
    if (hasLowTable (engine) && decay < 0.4)
        return lowCoeff (engine, decay, tone);

    const double t = heldTo (decay, 0.4, 10.0);
    const double f = heldTo (tone, 1500.0, 20000.0);

    const double x = std::log (t / 0.4) * 10.0 / kLn25;
    const int k = std::min (9, static_cast<int> (x));
    const double fx = x - k;

    int j = 0;
    double fy = 0.0;
    toneCell (f, j, fy);

    const auto& rows = table::kDecay[engine];
    const double g00 = rows[k][j], g01 = rows[k][j + 1], g10 = rows[k + 1][j], g11 = rows[k + 1][j + 1];

    // log10(g) * T is the loop's loss in dB per second over -20: constant in T for a lossless-but-for-g loop,
    // so it interpolates far better than g itself.
    const double r0 = (1.0 - fy) * table::kT[k] * std::log10 (g00) + fy * table::kT[k] * std::log10 (g01);
    const double r1 = (1.0 - fy) * table::kT[k + 1] * std::log10 (g10) + fy * table::kT[k + 1] * std::log10 (g11);
    const double c = std::pow (10.0, ((1.0 - fx) * r0 + fx * r1) / t);

    if (! hasLowTable (engine))
        return c;
    return std::max (c, (1.0 - fy) * g00 + fy * g01);
}

double lowCoeff (int engine, double decay, double tone) noexcept
{
    if (! hasLowTable (engine))
        return tableCoeff (engine, std::max (0.4, decay), tone);

    const double t = std::max (table::kTLow[3], decay);
    const double f = heldTo (tone, 1500.0, 20000.0);

    int j = 0;
    double fy = 0.0;
    toneCell (f, j, fy);

    double tu = 0.4, tl = table::kTLow[0];
    const double* a = table::kDecay[engine][0];
    const double* b = table::kDecayLow[engine - 4][0];
    if (t < table::kTLow[0])
    {
        const int i = t >= table::kTLow[1] ? 1 : (t >= table::kTLow[2] ? 2 : 3);
        tu = table::kTLow[i - 1];
        tl = table::kTLow[i];
        a = table::kDecayLow[engine - 4][i - 1];
        b = table::kDecayLow[engine - 4][i];
    }

    const double u = std::log (tu / t) / std::log (tu / tl);
    const double ra = (1.0 - fy) * tu * std::log10 (a[j]) + fy * tu * std::log10 (a[j + 1]);
    const double rb = (1.0 - fy) * tl * std::log10 (b[j]) + fy * tl * std::log10 (b[j + 1]);
    const double c = std::pow (10.0, ((1.0 - u) * ra + u * rb) / t);
    return std::max (c, (1.0 - fy) * b[j] + fy * b[j + 1]);
}
} // namespace vendrel::space::engines
