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

/** The frame with every setting that is not finite replaced by its default, so that nothing drawn from it
    meets a NaN; the rate is kept as it came. */
inline CurveFrame cleaned (const CurveFrame& frame) noexcept
{
    return { vendrel::space::reverb::sanitised (frame.params), frame.sampleRate };
}
} // namespace reverb::ui
