#pragma once

#include "dsp/space/engines/Tank.h"

namespace vendrel::space::engines
{
/** The Shape of engine 0 to 6; any other index gives engine 0. Pure. */
Shape shapeOf (int engine) noexcept;

/** Builds the Shape of engine 0 to 6 (any other index builds engine 0) and prepares the tank with it.
    Allocates: called once per engine per sample rate, off the audio thread. */
void prepareEngine (Tank& tank, int engine, double sampleRate);
} // namespace vendrel::space::engines
