#include "dsp/space/engines/PrepareEngine.h"

#include "dsp/space/engines/TapTables.h"

#include <cstddef>

namespace vendrel::space::engines
{
namespace
{
// Both sides of a replacement tap table hold the same number of taps; the shape keeps one count for both.
template <std::size_t N>
void useTaps (Shape& s, const TapRecord (&left)[N], const TapRecord (&right)[N]) noexcept
{
    s.tapsL = left;
    s.tapsR = right;
    s.tapCount = static_cast<std::int32_t> (N);
}
} // namespace

Shape shapeOf (int engine) noexcept
{
    Shape s; // Dattorro's plate
    switch (engine)
    {
        case 1: // plate with the dispersive onset
            s.onset = 1;
            break;
        case 2: // plate with moving reads
            s.motion = 1;
            break;
        case 3: // both: the plate that PLATE mode plays
            s.onset = 1;
            s.motion = 1;
            break;
        case 4: // hall
            s.size = 1.1;
            s.allPassMod = 0.0;
            s.toneScale = 0.27;
            s.bandLimit = 0.18;
            s.diffusionScale = 0.5;
            s.decayDiffusion1Scale = 0.6;
            s.fixedDecayDiffusion2 = 0.3;
            s.dampingFloorHz = 2000.0;
            useTaps (s, kHallTapsL, kHallTapsR);
            break;
        case 5: // ambience
            s.motion = 1;
            s.size = 0.5;
            s.allPassMod = 0.5;
            s.toneScale = 0.55;
            s.bandLimit = 0.6;
            s.sparseCount = 12;
            s.sparseSpanMs = 60.0;
            s.sparseKneeMs = 15.0;
            s.sparseFallMs = 18.0;
            s.sparseGain = 1.9;
            s.sparseDepthMs = 3.0;
            s.crossFeed = 0.09;
            s.diffusionScale = 0.5;
            s.rateDivisor = 2.0;
            s.sparseSegmentSeconds = 2.0;
            s.tapsPerWalk = 4;
            s.dampingFloorHz = 2000.0;
            break;
        case 6: // room
            s.size = 0.9;
            s.allPassMod = 0.0;
            s.bandLimit = 0.19;
            s.decayDiffusion1Scale = 0.5;
            s.fixedDecayDiffusion2 = 0.25;
            s.dampingFloorHz = 2000.0;
            useTaps (s, kRoomTapsL, kRoomTapsR);
            break;
        default:
            break;
    }
    return s;
}

void prepareEngine (Tank& tank, int engine, double sampleRate)
{
    tank.prepare (sampleRate, shapeOf (engine));
}
} // namespace vendrel::space::engines
