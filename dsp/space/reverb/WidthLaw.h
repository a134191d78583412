#pragma once

#include "dsp/space/reverb/ChainParams.h"

namespace vendrel::space::reverb
{
namespace detail
{
/** Left/right correlation the width normalisation assumes for each engine's wet output, by engine index:
    only the ambience engine, with its output cross-feed, comes out correlated. */
inline constexpr float kRho[kEngineCount] = { 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.27f, 0.0f };
} // namespace detail

/** Gain on mid and side that keeps the power of a stereo pair whose sides have equal power and correlation
    rho unchanged when its side is scaled by width (a fraction): 1 at width 1 or more, sqrt 2 for a mono fold
    of uncorrelated sides. Single precision, as the wet path and the width line of the display use it. */
float widthNorm (float width, float rho) noexcept;
} // namespace vendrel::space::reverb
