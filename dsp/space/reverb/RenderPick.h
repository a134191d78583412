#pragma once

#include "dsp/space/reverb/ChainParams.h"
#include "dsp/space/reverb/PickPicture.h"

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
} // namespace vendrel::space::reverb
