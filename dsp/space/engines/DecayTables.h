#pragma once

namespace vendrel::space::engines
{
/** Loop coefficient of engine 0..6 that decays in `decay` seconds at knob tone `tone` Hz, interpolated in the
    measured tables on log10(g) * T over a grid logarithmic in decay and tone. Decays below 0.4 s of the hall,
    ambience and room go to lowCoeff; others are held to [0.4, 10] s, tones to [1500, 20000] Hz. An index
    outside 0..6 reads plate 0. Pure; allocates nothing. */
double tableCoeff (int engine, double decay, double tone) noexcept;

/** The same for decays below 0.4 s of engines 4 to 6 (down to 0.11 s); any other engine reads tableCoeff. */
double lowCoeff (int engine, double decay, double tone) noexcept;
} // namespace vendrel::space::engines
