#pragma once

#include <cstdint>

namespace vendrel::space::engines
{
/** Live settings of one engine, built by the chain at block rate. A non-finite field counts as its default. */
struct Knobs
{
    double predelay = 10.0;        // ms, 0 to 100
    double lowCut = 150.0;         // Hz
    double tone = 5000.0;          // Hz, the knob tone: 1500 to 20000
    double density = 1.0;          // fraction, 1 = 100 %
    double mod = 1.0;              // fraction, 1 = 100 %
    std::int32_t cutSlope = 12;    // dB per octave: 6, 12 or 24
    double lowPass = 20000.0;      // Hz; 20000 or more is off
    std::int32_t lowPassSlope = 6; // dB per octave: 6, 12 or 24
    double bass = 1.0;             // low-frequency decay multiplier, 0.5 to 2
};
} // namespace vendrel::space::engines
