#pragma once

namespace vendrel::space::reverb
{
/** Every setting of the reverb, the only way settings reach the DSP. Switches are on at 0.5 or more;
    slope indices truncate to 0, 1, 2 (6, 12, 24 dB per octave). Defaults are what sanitising substitutes. */
struct ChainParams
{
    float mode = 0.0f;        // 0 PLATE, 1 HALL, 2 AMBIENCE, 3 ROOM (truncated, clamped)
    float variant = 3.0f;     // plate engine in PLATE, 0..3
    float decay = 2.0f;       // s, of the current mode
    float predelay = 10.0f;   // ms
    float tone = 5000.0f;     // Hz, of the current mode
    float density = 100.0f;   // %
    float mod = 100.0f;       // %
    float lowcut = 150.0f;    // Hz
    float mix = 30.0f;        // wet share, %
    float lpf = 8000.0f;      // Hz
    float lpfslope = 0.0f;    // slope index
    float cutslope = 1.0f;    // slope index
    float bass = 1.0f;        // bass decay multiplier
    float cuton = 1.0f;       // switch
    float lpfon = 0.0f;       // switch
    float width = 100.0f;     // %
    float duck = 0.0f;        // %
    float monoon = 0.0f;      // switch
    float monobass = 120.0f;  // Hz
    float deesson = 0.0f;     // switch
    float deesslo = 5000.0f;  // Hz
    float deesshi = 9000.0f;  // Hz
    float deessthr = -45.0f;  // dB
    float deessrange = 12.0f; // dB
    float duckon = 0.0f;      // switch
};

constexpr int kEngineCount = 7; // 0..3 plate variants, 4 hall, 5 ambience, 6 room

/** The record with every non-finite field replaced by its default. */
ChainParams sanitised (const ChainParams& params) noexcept;

/** Engine index the record runs: the mode's engine, or the plate variant in PLATE. */
int activeEngine (const ChainParams& params) noexcept;

/** A switch field reads as on at 0.5 or more. */
constexpr bool isOn (float switchValue) noexcept
{
    return switchValue >= 0.5f;
}

/** Slope index 0, 1 or 2 (6, 12, 24 dB per octave) from a slope field. */
int slopeIndex (float slopeValue) noexcept;
} // namespace vendrel::space::reverb
