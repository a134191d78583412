#pragma once

#include "plugin/params/ParamTables.h"

#include <cstdint>

namespace reverb::preset
{
/** How a value is held in Values and spelled in a preset file. */
enum class ValueKind : std::uint8_t
{
    Number = 0,    // the parameter's own unit; a decimal with the row's decimals
    Switch = 1,    // 0.0 or 1.0; a boolean
    ModeName = 2,  // mode index 0..3; a name from kModes
    VoiceName = 3, // voice index 0..3; a name from kVoices
    Slope = 4,     // slope index 0..2; 6, 12 or 24 from kSlopes
};

/** One preset value: its parameter, where it stands in the file, its form and its inclusive range. */
struct Key
{
    const char* id;
    const char* table; // "" for the top level
    const char* key;
    ValueKind kind;
    std::uint8_t decimals; // fraction digits written; Number rows only
    double min;
    double max;
    bool setupOnly; // factory presets may not set it
};

constexpr int kKeyCount = 30;

/** A per-mode decay or tone: its key and range are the parameter's own. */
constexpr Key modeKey (const params::ModeRow& row, std::uint8_t decimals)
{
    return { row.id, "", row.presetKey, ValueKind::Number, decimals, row.min, row.max, false };
}

/** The preset schema; a row's index is its slot in Values. "duckon", "duck" and "variant" are retired: no
    operation reads, writes or compares them, and their keys count as unknown in a file. */
inline constexpr Key kKeys[kKeyCount] = {
    { "mode", "", "mode", ValueKind::ModeName, 0, 0.0, 3.0, false },
    modeKey (params::kModeDecay[0], 3),
    modeKey (params::kModeDecay[1], 3),
    modeKey (params::kModeDecay[2], 3),
    modeKey (params::kModeDecay[3], 3),
    { "predelay", "", "predelay_ms", ValueKind::Number, 1, 0.0, 100.0, false },
    modeKey (params::kModeTone[0], 1),
    modeKey (params::kModeTone[1], 1),
    modeKey (params::kModeTone[2], 1),
    modeKey (params::kModeTone[3], 1),
    { "bass", "", "bass_decay", ValueKind::Number, 2, 0.5, 2.0, false },
    { "mix", "", "mix_pct", ValueKind::Number, 1, 0.0, 100.0, false },
    { "width", "", "width_pct", ValueKind::Number, 1, 0.0, 100.0, false },
    { "cuton", "low_cut", "on", ValueKind::Switch, 0, 0.0, 1.0, false },
    { "lowcut", "low_cut", "hz", ValueKind::Number, 1, 20.0, 1000.0, false },
    { "cutslope", "low_cut", "slope_db_oct", ValueKind::Slope, 0, 0.0, 2.0, false },
    { "lpfon", "low_pass", "on", ValueKind::Switch, 0, 0.0, 1.0, false },
    { "lpf", "low_pass", "hz", ValueKind::Number, 1, 500.0, 20000.0, false },
    { "lpfslope", "low_pass", "slope_db_oct", ValueKind::Slope, 0, 0.0, 2.0, false },
    { "monoon", "bass_mono", "on", ValueKind::Switch, 0, 0.0, 1.0, false },
    { "monobass", "bass_mono", "below_hz", ValueKind::Number, 1, 40.0, 300.0, false },
    { "deesson", "deesser", "on", ValueKind::Switch, 0, 0.0, 1.0, false },
    { "deesslo", "deesser", "low_hz", ValueKind::Number, 1, 2000.0, 12000.0, false },
    { "deesshi", "deesser", "high_hz", ValueKind::Number, 1, 3000.0, 16000.0, false },
    { "deessthr", "deesser", "threshold_db", ValueKind::Number, 1, -60.0, 0.0, false },
    { "duckon", "ducking", "on", ValueKind::Switch, 0, 0.0, 1.0, false },
    { "duck", "ducking", "depth_pct", ValueKind::Number, 1, 0.0, 100.0, false },
    { "variant", "setup", "voice", ValueKind::VoiceName, 0, 0.0, 3.0, true },
    { "density", "setup", "density_pct", ValueKind::Number, 1, 0.0, 125.0, true },
    { "mod", "setup", "mod_pct", ValueKind::Number, 1, 0.0, 200.0, true },
};

inline constexpr const char* kModes[4] = { "PLATE", "HALL", "AMBIENCE", "ROOM" };
inline constexpr const char* kVoices[4] = { "B", "B + onset", "B + motion", "B + both" };
inline constexpr std::int64_t kSlopes[3] = { 6, 12, 24 };

/** True for the three ids that no longer have a parameter. */
bool isRetired (const Key& key) noexcept;

/** The row of kKeys with this id, or -1. */
int rowOf (const char* id) noexcept;
} // namespace reverb::preset
