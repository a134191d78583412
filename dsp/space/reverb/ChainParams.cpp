/*
 * Turns raw settings into values the rest of the code can index with: non-finite fields fall back
 * to defaults, and mode, variant and slope fields become bounded integers by truncation.
 */
#include "dsp/space/reverb/ChainParams.h"

#include <algorithm>
#include <cmath>

namespace vendrel::space::reverb
{
namespace
{
// Truncation toward zero that cannot overflow on huge values.
int truncatedClamped (float value, int lo, int hi) noexcept
{
    // NaN would pass through the clamp, and converting it to int is undefined; infinities of
    // either sign land on lo too.
    if (! std::isfinite (value))
        return lo;
    return static_cast<int> (std::clamp (std::trunc (value), static_cast<float> (lo), static_cast<float> (hi)));
}
} // namespace

ChainParams sanitised (const ChainParams& params) noexcept
{
    static constexpr ChainParams defaults{};
    static constexpr float ChainParams::*kFields[] = {
        &ChainParams::mode,    &ChainParams::variant, &ChainParams::decay,    &ChainParams::predelay,
        &ChainParams::tone,    &ChainParams::density, &ChainParams::mod,      &ChainParams::lowcut,
        &ChainParams::mix,     &ChainParams::lpf,     &ChainParams::lpfslope, &ChainParams::cutslope,
        &ChainParams::bass,    &ChainParams::cuton,   &ChainParams::lpfon,    &ChainParams::width,
        &ChainParams::duck,    &ChainParams::monoon,  &ChainParams::monobass, &ChainParams::deesson,
        &ChainParams::deesslo, &ChainParams::deesshi, &ChainParams::deessthr, &ChainParams::deessrange,
        &ChainParams::duckon,
    };
    // Fails the build when a field is added to the record but not to kFields, which would leave it
    // unsanitised.
    static_assert (sizeof (kFields) / sizeof (kFields[0]) * sizeof (float) == sizeof (ChainParams));

    // Finite values pass unchanged however far out of range, so range limits remain with the users
    // of each field.
    ChainParams out = params;
    for (auto field : kFields)
        if (! std::isfinite (out.*field))
            out.*field = defaults.*field;
    return out;
}

int activeEngine (const ChainParams& params) noexcept
{
    // A mode of 2.7 truncates to 2 and gives engine 5; zero, negative or non-finite modes fall
    // through to the plate variant.
    const int mode = truncatedClamped (params.mode, -1, 3);
    if (mode >= 1)
        return mode + 3;
    return truncatedClamped (params.variant, 0, 3);
}

int slopeIndex (float slopeValue) noexcept
{
    return truncatedClamped (slopeValue, 0, 2);
}
} // namespace vendrel::space::reverb
