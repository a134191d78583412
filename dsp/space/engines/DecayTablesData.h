#pragma once

namespace vendrel::space::engines::table
{
/** Decay grid in seconds, log-spaced from 0.4 to 10: kT[k] = 0.4 * 25^(k/10). */
inline constexpr double kT[11] = { 0.4, 0.551891864584486, 0.7614615754863515, 1.0506111217615068, 1.4495593273553913,
                                   2.0, 2.75945932292243,  3.807307877431757,  5.253055608807536,  7.247796636776956,
                                   10.0 };

/** Tone grid in Hz, in the knob-tone scale. */
inline constexpr double kTone[8] = { 1500.0, 2200.0, 3300.0, 5000.0, 7500.0, 11000.0, 16000.0, 20000.0 };

/** Decay grid below 0.4 s for the hall, ambience and room: kTLow[k] = 0.4 * 25^(-(k+1)/10). */
inline constexpr double kTLow[4] = { 0.2899118654710782, 0.21012222435230138, 0.1522923150972703, 0.11037837291689719 };

/** Loop coefficient with which engine e decays in kT[k] seconds at knob tone kTone[j]: [e][k][j].
    Measured on the engines by tools/calibrate; generated into DecayTablesData.cpp. */
extern const double kDecay[7][11][8];

/** The same for the hall, ambience and room (engine - 4) at the decays kTLow[k]: [e - 4][k][j]. */
extern const double kDecayLow[3][4][8];
} // namespace vendrel::space::engines::table
