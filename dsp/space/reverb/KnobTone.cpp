/*
 * Maps a mode's tone to a knob tone by a plain clamp for the plates and by a two-branch curve,
 * scaled per engine, for the rest.
 */
#include "dsp/space/reverb/KnobTone.h"

#include <algorithm>
#include <cmath>

namespace vendrel::space::reverb
{
namespace
{
constexpr double kKnee = 8889.998046875;         // Hz; where the band-limited engines start to bend their damping
constexpr double kPowerBase = 5.926665364583333; // kKnee / 1500
constexpr double kToneScale[] = { 1.0, 1.0, 1.0, 1.0, 0.27, 0.55, 1.0 };
constexpr double kUpperTone[] = { 20000.0, 20000.0, 20000.0, 20000.0, 5400.0, 11000.0, 20000.0 };

bool isBandLimited (int engine) noexcept
{
    // Any other index takes the plate path, so the tables are not read out of range.
    return engine >= 4 && engine <= 6;
}
} // namespace

double toneScaleOf (int engine) noexcept
{
    return isBandLimited (engine) ? kToneScale[engine] : 1.0;
}

double knobTone (int engine, double tone) noexcept
{
    if (! isBandLimited (engine))
        return tone >= 19990.0 ? 20000.0 : std::clamp (tone, 1500.0, 20000.0);

    const double s = kToneScale[engine];
    const double knee = kKnee * s;
    const double x = std::clamp (tone, 1000.0, kUpperTone[engine]);
    // The exponent is -1 at 1000 Hz and 0 at the knee, so the lower branch runs from 1500 to kKnee
    // and meets x / s there. Engine 4 has its knee near 2400 Hz.
    const double k =
        x >= knee ? x / s
                  : kKnee * std::pow (kPowerBase, std::log (std::max (1000.0, x) / knee) / std::log (knee / 1000.0));
    return std::clamp (k, 1500.0, 20000.0);
}
} // namespace vendrel::space::reverb
