#pragma once

#include "dsp/space/reverb/ChainParams.h"

namespace vendrel::space::reverb
{
/** Per-pass loop gain of engine 0..6 for the record's decay and tone; no other field is read.

    The decay is held to [0.6, 10] s for the plates and [0.25, 10] s for the others, the tone mapped to the
    engine's knob tone, and for the hall, ambience and room raised to at least 2000 Hz / toneScale: the decay
    is held to the setting only down to that tone, and a darker tone shortens the tail as its damping bites.
    A non-finite decay or tone counts as its default. Pure; allocates nothing. */
double loopCoefficient (int engine, const ChainParams& p) noexcept;
} // namespace vendrel::space::reverb
