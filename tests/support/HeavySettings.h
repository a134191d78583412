#pragma once

#include "dsp/space/reverb/ChainParams.h"

namespace testing_support
{
/** p with every optional stage of the chain at work: the de-esser engaged and cutting, mono bass, width 50 %,
    a 24 dB low-pass, modulation and density at the top of their ranges. The benchmark measures it and the
    pinned-output test pins it. */
inline vendrel::space::reverb::ChainParams heavySettings (vendrel::space::reverb::ChainParams p = {}) noexcept
{
    p.deesson = 1.0f;
    p.deessthr = -60.0f;
    p.monoon = 1.0f;
    p.width = 50.0f;
    p.lpfon = 1.0f;
    p.lpfslope = 2.0f;
    p.mod = 200.0f;
    p.density = 125.0f;
    return p;
}
} // namespace testing_support
