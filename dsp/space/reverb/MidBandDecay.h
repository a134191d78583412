#pragma once

#include "dsp/core/SystemMath.h"
#include "dsp/eq/BasicSvf.h"

#include <array>
#include <cstddef>
#include <vector>

namespace vendrel::space::reverb
{
/** Measures the mid-band decay time of a rendered impulse response.

    push() runs each output sample through the measuring band, a fourth-order Butterworth high-pass at 500 Hz
    followed by a fourth-order Butterworth low-pass at 2000 Hz (four trapezoidal state-variable sections with
    float states, both corners held to 0.49 fs), and keeps the band power of every sample. t60() then takes
    Schroeder's backward integral of that power and doubles the time it spends falling from -5 dB to -35 dB.
    For worker threads and tools: push() grows a vector. */
class MidBandDecay
{
public:
    /** Designs the band for the rate and reserves room for the expected number of samples. Allocates. */
    explicit MidBandDecay (double sampleRate, std::size_t expectedSamples = 0);

    /** Filters one sample into the band, keeps its power and returns the band output. */
    float push (float x);

    /** Seconds to -60 dB extrapolated from the -5 to -35 dB span of the backward integral of the band power;
        0 when the band held no energy. A response that never falls 35 dB counts to its end. Allocates. */
    double t60() const;

    /** Band power y * y of every sample pushed so far. */
    const std::vector<double>& bandPower() const noexcept { return power; }

private:
    std::array<eq::BasicSvf<core::SystemMath>, 4> sections;
    std::vector<double> power;
    double sampleRate;
};
} // namespace vendrel::space::reverb
