#pragma once

#include "dsp/space/reverb/ChainParams.h"

namespace vendrel::space::reverb::contours
{
/** Model of one engine's figure-eight loop for a settings record, as the engine sets itself up. */
struct Loop
{
    double sampleRate = 48000.0; // Hz
    double loopGain = 0.0;       // per-pass decay gain, 0 to 0.97
    double dampingPole = 0.0;    // p of the damping one-pole y = p y1 + (1 - p) x
    double shelfDb = 0.0;        // gain of each bass low shelf, -24 to 24
    bool bassOn = false;         // the bass multiplier differs from 1
};

/** The loop of the record's active engine at the sample rate. Pure; allocates nothing; any thread. */
Loop loopOf (const ChainParams& params, double sampleRate) noexcept;

/** Loss in dB of one pass of the whole figure-eight at hz: four decay gains, two damping filters and, when
    bassOn, two low shelves; never above -1e-6 dB. Pure. */
double passLossDb (const Loop& loop, double hz) noexcept;

/** Passes of the loop to -60 dB, extrapolated from the -5 to -35 dB span of the 500-2000 Hz band energy,
    each band weighted by its input power over its decay rate. Pure; allocates nothing. */
double bandT30Laps (const ChainParams& params, const Loop& loop) noexcept;

/** Predicted mid-band decay time in seconds: the decay setting (held to the engine's floors), shortened by
    the ratio of band decays when a hall, ambience or room tone sits below its calibrated range. Pure. */
double midT60 (const ChainParams& params, double sampleRate) noexcept;
} // namespace vendrel::space::reverb::contours
