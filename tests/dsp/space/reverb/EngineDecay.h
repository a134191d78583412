#pragma once

#include "dsp/space/reverb/Chain.h"
#include "dsp/space/reverb/ChainParams.h"
#include "dsp/space/reverb/RenderPick.h"

#include <algorithm>

namespace vendrel::space::reverb::fixture
{
/** The mid-band decay of the record's active engine alone, set up as the chain sets it (its knobs and loop
    coefficient) and measured as the decay tables are, over the pick atlas's render length. */
inline double measuredMidT60 (const ChainParams& p, double sampleRate = 48000.0)
{
    const int engine = activeEngine (p);
    return engineMidT60 (engine, Chain::knobsOf (engine, p), Chain::coeffOf (engine, p), renderLength (p, sampleRate),
                         sampleRate);
}

/** A default record for engine 0..6 (a plate engine in PLATE, else its mode) at a decay and mode tone. */
inline ChainParams recordFor (int engine, double decay, double tone)
{
    ChainParams p;
    p.mode = engine < 4 ? 0.0f : static_cast<float> (engine - 3);
    p.variant = static_cast<float> (std::min (engine, 3));
    p.decay = static_cast<float> (decay);
    p.tone = static_cast<float> (tone);
    p.predelay = 0.0f;
    p.mix = 100.0f;
    return p;
}

struct DecayCase
{
    int engine;
    double decay; // s
    double tone;  // mode tone, Hz
    bool onGrid;  // decay and knob tone on grid points of measured rows
};

// A handful of settings per engine, on grid points and between them, from the decay floors up and from the
// tones where the calibration holds (2000 Hz / toneScale in knob tone for the hall, ambience and room). For
// the hall and ambience a knob tone on the grid is the mode tone over toneScale.
inline constexpr DecayCase kDecayCases[] = {
    { 0, 1.0506111217615068, 5000.0, true },
    { 0, 3.807307877431757, 11000.0, true },
    { 0, 0.6, 5000.0, false },
    { 0, 1.7, 4000.0, false },
    { 0, 6.0, 16000.0, false },
    { 1, 1.0506111217615068, 5000.0, true },
    { 1, 2.0, 20000.0, true },
    { 1, 5.0, 3000.0, false },
    { 2, 1.0506111217615068, 3300.0, true },
    { 2, 0.6, 12000.0, false },
    { 2, 2.5, 7000.0, false },
    { 3, 1.4495593273553913, 7500.0, true },
    { 3, 2.0, 5000.0, true },
    { 3, 0.7, 5000.0, false },
    { 3, 1.7, 4000.0, false },
    { 3, 8.0, 15000.0, false },
    { 4, 0.4, 2970.0, true },
    { 4, 3.807307877431757, 4320.0, true },
    { 4, 0.3, 5400.0, false },
    { 4, 1.7, 3500.0, false },
    { 4, 6.0, 2500.0, false },
    { 4, 2.0, 5400.0, true },
    { 5, 0.4, 6050.0, true },
    { 5, 3.807307877431757, 8800.0, true },
    { 5, 0.3, 11000.0, false },
    { 5, 1.7, 3000.0, false },
    { 5, 6.0, 2500.0, false },
    { 5, 2.0, 11000.0, true },
    { 6, 0.4, 11000.0, true },
    { 6, 3.807307877431757, 16000.0, true },
    { 6, 0.3, 20000.0, false },
    { 6, 1.7, 3000.0, false },
    { 6, 6.0, 2000.0, false },
    { 6, 2.0, 20000.0, true },
};
} // namespace vendrel::space::reverb::fixture
