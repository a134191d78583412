#pragma once

#include "dsp/space/engines/Knobs.h"
#include "dsp/space/reverb/ChainParams.h"
#include "dsp/space/reverb/PickPicture.h"

#include <cstdint>
#include <functional>

namespace vendrel::space::reverb
{
/** Renders the impulse response of p's active engine through a private chain at the rate and measures it
    into out: the wet broadband and mid-band level of every 5 ms window, and the mid-band decay time.

    keepGoing, when set, is asked after the first block and then every 16384 samples; once it returns false
    the render stops, out is left untouched and the result is false. A rate that is not a positive finite
    number renders nothing and also gives false. Otherwise out is filled and the result is true.
    Allocates a whole chain and its buffers: for worker threads and tools, never the audio thread. */
bool renderPick (const ChainParams& p, double sampleRate, PickPicture& out, const std::function<bool()>& keepGoing);

/** Samples of impulse response renderPick takes for p at the rate: the pre-delay, then 1.6 times the decay
    (held to the calibration's floors, 0.6 s for the plates and 0.25 s for the others, and stretched by a bass
    multiplier above 1), then 0.4 s; at most 12 s. */
std::int64_t renderLength (const ChainParams& p, double sampleRate) noexcept;

/** The mid-band decay time (MidBandDecay) of the left output of engine 0..6, freshly prepared at the rate and
    set up with knobs and loopCoefficient, over length samples of its impulse response: what the decay tables
    are measured as. Allocates an engine: for tools and tests. */
double engineMidT60 (int engine, const engines::Knobs& knobs, double loopCoefficient, std::int64_t length,
                     double sampleRate);
} // namespace vendrel::space::reverb
