/*
 * Brings decay and tone into the engine's range, then reads the loop gain from the decay tables.
 */
#include "dsp/space/reverb/LoopCoefficient.h"

#include "dsp/space/engines/DecayTables.h"
#include "dsp/space/reverb/KnobTone.h"

#include <algorithm>
#include <cmath>

namespace vendrel::space::reverb
{
double loopCoefficient (int engine, const ChainParams& p) noexcept
{
    constexpr ChainParams defaults;
    // Replaced before the clamp below, which would let NaN through.
    const double decay = std::isfinite (p.decay) ? p.decay : defaults.decay;
    const double tone = std::isfinite (p.tone) ? p.tone : defaults.tone;

    const bool plate = engine < 4 || engine > 6;
    // For engine 4 the floor is 2000 / 0.27, about 7407 Hz of knob tone.
    const double lookupTone =
        plate ? knobTone (engine, tone) : std::max (knobTone (engine, tone), 2000.0 / toneScaleOf (engine));
    const double lookupDecay = std::clamp (decay, plate ? 0.6 : 0.25, static_cast<double> (10.0f));
    return engines::tableCoeff (engine, lookupDecay, lookupTone);
}
} // namespace vendrel::space::reverb
