#pragma once

namespace vendrel::space::reverb
{
/** The knob tone, 1500 to 20000 Hz, that the chain hands to engine 0..6 for the mode's tone in Hz.

    The plates take the tone as it is (19990 Hz and up is fully open). The hall, ambience and room bend their
    damping corner below a knee, so their knob tone runs the inverse of that bend: a straight line on log-log
    axes from 1500 Hz at a tone of 1000 Hz up to the knee, and tone / toneScale above it. An index outside
    0..6 is taken as plate 0. Pure; allocates nothing. */
double knobTone (int engine, double tone) noexcept;

/** The damping tone scale of engine 0..6: 0.27 hall, 0.55 ambience, 1 for the plates and the room. */
double toneScaleOf (int engine) noexcept;
} // namespace vendrel::space::reverb
