#pragma once

#include "plugin/preset/PresetKeys.h"
#include "toml/Table.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace reverb::preset
{
/** Factory presets are read strictly, user files leniently. */
enum class Kind : std::uint32_t
{
    Factory = 0,
    User = 1,
};

/** A preset's content: slot i holds row i of kKeys in the parameter's own unit, or nothing. */
struct Values
{
    std::string name;
    std::array<std::optional<double>, kKeyCount> values;
    std::optional<double> legacyDecay; // the single decay of old user files, until resolveLegacy moves it
    std::optional<double> legacyTone;  // the single tone of old user files, likewise
};

/** One thing wrong with a preset. */
struct Problem
{
    std::string what; // a schema fault name or a parse-error name
    std::string key;  // dotted key path, empty when there is none
    std::uint32_t line = 0;
    std::uint32_t column = 0;
    std::uint32_t reason = 0; // why a "Refused" key was refused; 0 otherwise
};

// Why a key was refused (Problem::reason).
constexpr std::uint32_t kRefusedSetupOnly = 1;  // a setup-only key in a factory preset
constexpr std::uint32_t kRefusedName = 2;       // a mode or voice name that is not in the list
constexpr std::uint32_t kRefusedSlope = 3;      // an integer in 6..24 that is not 6, 12 or 24
constexpr std::uint32_t kRefusedEmptyName = 4;  // an empty name in a factory preset
constexpr std::uint32_t kRefusedNothingSet = 5; // no value at all (a name alone does not count)

/** Why a preset could not be read; never empty when it comes from read(). */
struct Failure
{
    std::vector<Problem> problems;

    /** The first problem as one line: what, the key when there is one, " at ", line ":" column. */
    std::string describe() const;
};

/** Parses and reads preset text (at most 1048576 bytes, strings at most 65536). Never throws; a failure leaves
    nothing half read. */
std::variant<Values, Failure> read (std::string_view text, Kind kind);

/** Reads an already parsed preset document. */
std::variant<Values, Failure> read (const vendrel::toml::Table& table, Kind kind);

/** The preset text of values; empty when it cannot be written. Reading it back as a user file gives values that
    are written the same. */
std::string write (const Values& values);

/** True when a holds a value that b lacks or would write differently. Names, legacy fields and slots only b holds
    play no part. */
bool differs (const Values& a, const Values& b);

/** Moves an old file's single decay and tone into the decay and tone of the preset's mode (currentMode, 0..3,
    when the preset names none), clamped to that row's range. A value the file gave the mode itself wins. */
void resolveLegacy (Values& values, int currentMode);
} // namespace reverb::preset
