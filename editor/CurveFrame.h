#pragma once

#include "dsp/space/reverb/ChainParams.h"

namespace reverb::ui
{
/** What each refresh tick hands the response graph: every chain setting and the rate they run at. */
struct CurveFrame
{
    vendrel::space::reverb::ChainParams params;
    double sampleRate = 48000.0; // Hz, the processor's
};
} // namespace reverb::ui
