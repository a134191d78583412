#pragma once

#include <cstdint>

namespace vendrel::space::reverb
{
/** Meters of one chain call; the chain overwrites every field. Default-constructed it holds the rest values. */
struct Readout
{
    double peakDry = 0.0;       // largest |dry output sample|, both channels
    double peakWet = 0.0;       // largest |wet output sample|, both channels
    double energyDry = 0.0;     // sum of squared dry output samples, both channels
    double energyWet = 0.0;     // the same for the wet output
    float duckGr = 0.0f;        // dB
    float duckKey = -120.0f;    // dB
    float deessGr = 0.0f;       // most negative de-esser gain reduction of the call, dB
    float deessLevel = -120.0f; // largest de-esser detector level of the call, dB
    std::int32_t engine = 3;    // active engine index of the call's record
};
} // namespace vendrel::space::reverb
