#pragma once

#include "dsp/space/reverb/ChainParams.h"

namespace vendrel::space::reverb::curves
{
/** Power gain in dB at hz of the active engine's input filtering: the low cut, the engine's own band limit
    and the user low-pass, with the engine's designs. hz is held to [1, 0.4999 fs]. Pure; any thread. */
double inputDb (const ChainParams& params, double sampleRate, double hz) noexcept;

/** Level in dB at hz of the width line: the wet side's level relative to full width after the width
    normalisation and, with mono bass on, its Linkwitz-Riley split. Negative infinity at width 0. Pure. */
double sideLineDb (const ChainParams& params, double sampleRate, double hz) noexcept;
} // namespace vendrel::space::reverb::curves
