#pragma once

#include <cstdint>

namespace vendrel::space::engines
{
/** One replacement output tap, as compiled into an engine's tap table. */
struct TapRecord
{
    std::uint32_t line; // 0 left delay 1, 1 right delay 1, 2 left all-pass 2, 3 right all-pass 2,
                        // 4 left delay 2, 5 (or more) right delay 2
    std::int32_t delay; // samples at 29761 Hz and size 1
    float levelDb;
    float sign;  // +1 or -1
    float modMs; // excursion at full modulation; 0 = fixed tap
};

/** Build description of one engine; the defaults are Dattorro's plate (engine 0). */
struct Shape
{
    std::uint8_t onset = 0;             // 1: dispersive onset diffuser replaces the four input diffusers
    std::uint8_t motion = 0;            // 1: moving tank reads and output taps
    double size = 1.0;                  // multiplies every Dattorro length
    double allPassMod = 1.0;            // excursion scale of the modulated tank all-passes (0 = none)
    double motionDepth = 1.0;           // scales the moving-read depths (0.8 ms tank, 1 ms taps)
    double toneScale = 1.0;             // scales the damping corner; other than 1 also band-limits the input
    double bandLimit = 1.0;             // input band-limit corner as a factor of kBandLimitBaseHz
    std::int32_t sparseCount = 0;       // modulated sparse early taps per side
    double sparseSpanMs = 0.0;          // span of the sparse taps after their start offset
    double sparseKneeMs = 0.0;          // the sparse taps keep full level up to here
    double sparseFallMs = 0.0;          // exponential fall after the knee (at least 0.1 ms is used)
    double sparseGain = 0.0;            // applied after the sparse taps are normalised
    double sparseDepthMs = 0.0;         // sparse excursion at full modulation; also sets their start
    double crossFeed = 0.0;             // output cross-feed
    double diffusionScale = 1.0;        // scales the density-driven diffusion gains
    double decayDiffusion1Scale = 1.0;  // decay diffusion 1 is 0.7 times this
    double rateDivisor = 1.0;           // divides the segment times of the tank's random walks
    double fixedDecayDiffusion2 = -1.0; // 0 or more: decay diffusion 2; negative: it follows the decay
    double sparseSegmentSeconds = 1.0;  // shortest segment of the sparse taps' walks
    std::int32_t tapsPerWalk = 1;       // consecutive sparse taps sharing one walk
    double dampingFloorHz = 0.0;        // lowest damping corner above the tone knee
    const TapRecord* tapsL = nullptr;   // replacement output taps; null = Dattorro's
    const TapRecord* tapsR = nullptr;
    std::int32_t tapCount = 0;        // records in each tap table
    std::uint32_t seed = 0x51ed270bu; // seed of the sparse taps and their walks
};

/** The input band-limit corner of a Shape whose bandLimit is 1, in Hz. */
inline constexpr double kBandLimitBaseHz = 17779.99609375;

/** Whether the engine band-limits its input (and so bends its damping below the tone knee). */
inline bool isBandLimited (const Shape& shape) noexcept
{
    return shape.toneScale != 1.0 || shape.bandLimit != 1.0;
}
} // namespace vendrel::space::engines
