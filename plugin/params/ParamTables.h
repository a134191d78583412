#pragma once

#include "dsp/space/reverb/ChainParams.h"

namespace reverb::params
{
using vendrel::space::reverb::ChainParams;

/** One chain setting a parameter id feeds: the row's position in kFields is its field index. */
struct Field
{
    const char* id;
    float ChainParams::*member;
};

constexpr int kFieldCount = 22;

/** The settings that have one parameter for all modes. "variant", "duck" and "duckon" have no parameter,
    so their fields always read as their defaults; the per-mode decay and tone have no row. */
inline constexpr Field kFields[kFieldCount] = {
    { "mode", &ChainParams::mode },         { "variant", &ChainParams::variant },
    { "predelay", &ChainParams::predelay }, { "density", &ChainParams::density },
    { "mod", &ChainParams::mod },           { "lowcut", &ChainParams::lowcut },
    { "mix", &ChainParams::mix },           { "lpf", &ChainParams::lpf },
    { "lpfslope", &ChainParams::lpfslope }, { "cutslope", &ChainParams::cutslope },
    { "bass", &ChainParams::bass },         { "width", &ChainParams::width },
    { "duck", &ChainParams::duck },         { "monoon", &ChainParams::monoon },
    { "monobass", &ChainParams::monobass }, { "deesson", &ChainParams::deesson },
    { "deesslo", &ChainParams::deesslo },   { "deesshi", &ChainParams::deesshi },
    { "deessthr", &ChainParams::deessthr }, { "cuton", &ChainParams::cuton },
    { "lpfon", &ChainParams::lpfon },       { "duckon", &ChainParams::duckon },
};

constexpr int kModeCount = 4; // PLATE, HALL, AMBIENCE, ROOM

/** A setting that exists once per mode: its parameter, its key in preset files, its range and default. */
struct ModeRow
{
    const char* id;
    const char* name;
    const char* presetKey;
    double min;
    double max;
    double defaultValue;
};

inline constexpr ModeRow kModeDecay[kModeCount] = {
    { "decayplate", "Plate decay", "plate_decay_s", 0.6, 10.0, 2.0 },
    { "decayhall", "Hall decay", "hall_decay_s", 1.0, 10.0, 3.5 },
    { "decayambience", "Ambience decay", "ambience_decay_s", 0.25, 3.0, 0.8 },
    { "decayroom", "Room decay", "room_decay_s", 0.25, 4.0, 1.3 },
};

inline constexpr ModeRow kModeTone[kModeCount] = {
    { "toneplate", "Plate tone", "plate_tone_hz", 1500.0, 20000.0, 5000.0 },
    { "tonehall", "Hall tone", "hall_tone_hz", 1800.0, 5400.0, 5000.0 },
    { "toneambience", "Ambience tone", "ambience_tone_hz", 1800.0, 11000.0, 5000.0 },
    { "toneroom", "Room tone", "room_tone_hz", 1850.0, 20000.0, 5000.0 },
};

/** A per-mode setting and the single all-modes form that older states and presets held. */
struct PerModeRow
{
    const ModeRow* table; // kModeCount rows, in mode order
    const char* legacyId;
    const char* legacyKey;
    double legacyMin;
    double legacyMax;
    double legacyDefault;
};

inline constexpr PerModeRow kPerMode[2] = {
    { kModeDecay, "decay", "decay_s", 0.25, 10.0, 2.0 },
    { kModeTone, "tone", "tone_hz", 1000.0, 20000.0, 5000.0 },
};

/** The mode index 0..3 of a raw mode value: halves round up, anything not a number is PLATE. */
int modeIndexOf (double rawMode) noexcept;

/** The default of the setting an id feeds: the per-mode defaults for the per-mode ids, the chain's default
    record for a kFields id, 0 for an unknown id. */
float defaultOf (const char* id) noexcept;

/** The id's row in kFields, or -1 (the per-mode ids have none). */
int fieldIndexOf (const char* id) noexcept;

/** True for "variant", "duck" and "duckon": kFields rows that no longer have a parameter, so that their fields
    always read as their defaults and presets neither read nor write them. */
bool isRetired (const char* id) noexcept;
} // namespace reverb::params
