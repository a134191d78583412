/*
 * Converts presets between TOML text and Values, with kKeys as the one schema that reading,
 * writing and comparing walk. read() takes the top level and then each sub-table through
 * readTable(), gathers problems in one shared report and judges it only at the end. write() and
 * differs() both use spelled(), so values count as equal when they would be written the same. The
 * single decay and tone of old user files wait in their own fields until resolveLegacy() moves
 * them; until then write() and differs() do not see them.
 */
#include "plugin/preset/Preset.h"

#include "toml/Parser.h"
#include "toml/Reader.h"
#include "toml/Writer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

namespace reverb::preset
{
namespace
{
namespace toml = vendrel::toml;

constexpr toml::Limits kLimits{ 1048576, 65536 };

// The sub-tables in the order they are read and written. "ducking" holds only retired rows.
constexpr const char* kTables[] = { "low_cut", "low_pass", "bass_mono", "deesser", "ducking", "setup" };
constexpr std::size_t kTableCount = std::size (kTables);

constexpr double kPowersOfTen[] = { 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9 };
constexpr double kMaxMantissa = 9007199254740992.0; // 2^53: the largest magnitude that stays exact

bool isLive (const Key& row, std::string_view table) noexcept
{
    return table == row.table && ! isRetired (row);
}

// False for "ducking", whose two rows are both retired; "setup" still counts, through density and
// mod.
bool hasLiveRows (std::string_view table) noexcept
{
    return std::any_of (std::begin (kKeys), std::end (kKeys), [table] (const Key& row) { return isLive (row, table); });
}

const char* const* namesOf (ValueKind kind) noexcept
{
    return kind == ValueKind::ModeName ? kModes : kVoices;
}

// Fills the slots of one table's live rows. A value that is absent or not accepted leaves its slot
// empty and the loop goes on, so one pass gathers the problems of the whole table.
void readTable (toml::Reader& reader, std::string_view table, Values& values, bool strict)
{
    const auto need = strict ? toml::Need::Required : toml::Need::Optional;
    for (int i = 0; i < kKeyCount; ++i)
    {
        const Key& row = kKeys[i];
        if (! isLive (row, table))
            continue;
        auto& slot = values.values[static_cast<std::size_t> (i)];

        if (strict && row.setupOnly)
        {
            // Asking for the key marks it as consulted, so finish() does not report it as unknown
            // on top of this refusal.
            if (reader.field (row.key, toml::Need::Optional) != nullptr)
                reader.refuse (row.key, kRefusedSetupOnly);
            continue;
        }

        switch (row.kind)
        {
            case ValueKind::Number:
            {
                double x = 0.0;
                if (reader.get<double> (row.key, x, { row.min, row.max }, need))
                    slot = x;
                break;
            }
            case ValueKind::Switch:
            {
                bool on = false;
                if (reader.get<bool> (row.key, on, {}, need))
                    slot = on ? 1.0 : 0.0;
                break;
            }
            case ValueKind::ModeName:
            case ValueKind::VoiceName:
            {
                std::string text;
                if (! reader.get<std::string> (row.key, text, {}, need))
                    break;
                // The slot holds the index, not the name: "AMBIENCE" is stored as 2.0. The
                // comparison is exact, so "ambience" matches nothing and is refused.
                const auto* names = namesOf (row.kind);
                for (int n = 0; n < 4; ++n)
                    if (text == names[n])
                        slot = static_cast<double> (n);
                if (! slot)
                    reader.refuse (row.key, kRefusedName);
                break;
            }
            case ValueKind::Slope:
            {
                long long slope = 0;
                // The range check only bounds the integer to 6..24. 12 is stored as index 1.0,
                // while 18 passes the range, matches no slope and is refused below.
                if (! reader.get<long long> (row.key, slope, { kSlopes[0], kSlopes[2] }, need))
                    break;
                for (int n = 0; n < 3; ++n)
                    if (slope == kSlopes[n])
                        slot = static_cast<double> (n);
                if (! slot)
                    reader.refuse (row.key, kRefusedSlope);
                break;
            }
        }
    }

    // In a factory file the old keys are never consulted, so finish() reports them as unknown.
    if (strict)
        return;

    // Old user files: a single decay and tone at the top level, and a wet level that no longer exists.
    if (table.empty())
    {
        const auto legacy = [&reader] (const params::PerModeRow& row, std::optional<double>& out)
        {
            double x = 0.0;
            if (reader.get<double> (row.legacyKey, x, { row.legacyMin, row.legacyMax }, toml::Need::Optional))
                out = x;
        };
        legacy (params::kPerMode[0], values.legacyDecay);
        legacy (params::kPerMode[1], values.legacyTone);
    }
    else if (table == "setup")
    {
        // Looked up and thrown away, only so that finish() does not call the key unknown and an
        // old file still loads.
        reader.field ("wet_level_db", toml::Need::Optional);
    }
}

std::string keyPath (std::string_view key)
{
    std::string path;
    toml::detail::keyText (path, key);
    return path;
}

Failure failureOf (const toml::Report& report)
{
    Failure failure;
    for (const auto& p : report.problems)
        failure.problems.push_back ({ toml::nameOf (p.fault), p.path, p.position.line, p.position.column,
                                      p.fault == toml::Fault::Refused ? p.detail : 0 });
    return failure;
}

// The canonical form of one value: what write() puts in the file, and what differs() compares.
std::optional<toml::Value> spelled (const Key& key, double x)
{
    // Clamping would let NaN through and turn an infinity into a plausible end of the range, so
    // both are ruled out before it.
    if (! std::isfinite (x))
        return std::nullopt;
    x = std::clamp (x, key.min, key.max);

    toml::Value value;
    switch (key.kind)
    {
        case ValueKind::Number:
        {
            const auto d = key.decimals;
            // A Number row needs 1 to 9 decimals; a larger count would index past kPowersOfTen.
            if (d == 0 || d > 9)
                return std::nullopt;
            // Scales to whole units of the last written digit: with 1 decimal, -12.25 becomes
            // 122.5, is rounded to 123 and gets its sign back as -12.3. An integer zero has no
            // sign, so -0.04 ends up the same as 0.0.
            const double magnitude = std::fabs (x) * kPowersOfTen[d];
            if (magnitude > kMaxMantissa)
                return std::nullopt;
            const double whole = std::floor (magnitude);
            auto mantissa = static_cast<std::int64_t> (whole);
            if (magnitude - whole >= 0.5) // half up, on the magnitude
                ++mantissa;
            value.data = toml::Decimal{ std::signbit (x) ? -mantissa : mantissa, d, false };
            break;
        }
        case ValueKind::Switch:
            value.data = x >= 0.5;
            break;
        case ValueKind::ModeName:
        case ValueKind::VoiceName:
            // The clamp has already brought x into the row's 0..3, so the rounded index cannot be
            // negative. A value of 1.5 rounds to 2, as it does in modeIndexOf().
            value.data = std::string (namesOf (key.kind)[std::min (3L, std::lround (x))]);
            break;
        case ValueKind::Slope:
            value.data = static_cast<long long> (kSlopes[std::min (2L, std::lround (x))]);
            break;
        default:
            return std::nullopt;
    }
    return value;
}

// The id must have a row in kKeys, because the index from rowOf() is used unchecked.
// resolveLegacy() passes only ids from the per-mode tables, which all have one.
void moveLegacy (std::optional<double>& legacy, const char* id, Values& values)
{
    if (! legacy)
        return;
    const int row = rowOf (id);
    auto& slot = values.values[static_cast<std::size_t> (row)];
    if (! slot)
        slot = std::clamp (*legacy, kKeys[row].min, kKeys[row].max);
    // Cleared even when the slot already had its own value, so a second call changes nothing.
    legacy.reset();
}
} // namespace

std::string Failure::describe() const
{
    if (problems.empty())
        return {};
    const auto& first = problems.front();
    std::string text = first.what;
    if (! first.key.empty())
        text += " " + first.key;
    return text + " at " + std::to_string (first.line) + ":" + std::to_string (first.column);
}

std::variant<Values, Failure> read (std::string_view text, Kind kind)
{
    auto parsed = toml::parse (text, 0, kLimits);
    // A syntax error ends the read with this single problem, which has no key; schema problems are
    // collected together instead.
    if (const auto* error = std::get_if<toml::Error> (&parsed))
        return Failure{ { { toml::nameOf (error->code), {}, error->line, error->column, 0 } } };
    return read (std::get<toml::Table> (parsed), kind);
}

std::variant<Values, Failure> read (const vendrel::toml::Table& table, Kind kind)
{
    const bool strict = kind == Kind::Factory;
    const toml::ReadOptions options{ toml::Severity::Error };
    Values values;
    toml::Report report;
    toml::Reader root (table, report, options, {});

    if (strict)
    {
        // An empty name is still a valid string to get(), so it needs a refusal of its own.
        if (root.get<std::string> ("name", values.name, {}, toml::Need::Required) && values.name.empty())
            root.refuse ("name", kRefusedEmptyName);
    }
    else
    {
        root.get<std::string> ("name", values.name, {}, toml::Need::Optional);
    }

    readTable (root, {}, values, strict);

    for (const std::string_view name : kTables)
    {
        if (! hasLiveRows (name))
            continue; // its key stays unconsulted, so finish() calls it unknown
        // "setup" may be missing even from a factory file, since its live rows are setup-only;
        // when present there, it is opened just to refuse those keys.
        const bool optional = ! strict || name == "setup";
        const auto* value = root.field (name, optional ? toml::Need::Optional : toml::Need::Required);
        if (value == nullptr)
            continue;
        if (const auto* sub = std::get_if<toml::Table> (&value->data))
        {
            // Shares the root's report and passes the table's path along, so that problems inside
            // it can name their full key.
            toml::Reader reader (*sub, report, options, keyPath (name));
            readTable (reader, name, values, strict);
            reader.finish();
        }
        else
        {
            root.problem (toml::Fault::WrongType, keyPath (name), value->position, 0);
        }
    }
    // Has to follow the lookups of all sub-tables, or their keys would be reported as unknown.
    root.finish();

    const bool failed = std::any_of (report.problems.begin(), report.problems.end(),
                                     [] (const toml::Problem& p) { return p.severity == toml::Severity::Error; });
    if (failed)
        return failureOf (report);

    // Legacy values count as content, so an old user file holding nothing but decay_s is accepted.
    const bool setsNothing = ! values.legacyDecay && ! values.legacyTone
                             && std::none_of (values.values.begin(), values.values.end(),
                                              [] (const std::optional<double>& slot) { return slot.has_value(); });
    if (setsNothing)
        return Failure{ { { "Refused", {}, table.position.line, table.position.column, kRefusedNothingSet } } };
    return values;
}

std::string write (const Values& values)
{
    toml::Table root;
    std::array<toml::Table, kTableCount> tables;

    if (! values.name.empty())
        root.insert ("name", toml::Value{ values.name, {}, false }, {});

    for (int i = 0; i < kKeyCount; ++i)
    {
        const Key& row = kKeys[i];
        const auto& slot = values.values[static_cast<std::size_t> (i)];
        if (isRetired (row) || ! slot)
            continue;
        auto value = spelled (row, *slot);
        // A value without a spelling, such as NaN, is left out and the rest is still written.
        if (! value)
            continue;
        // Rows with an empty table name match none of kTables and stay at the top level.
        auto* target = &root;
        for (std::size_t t = 0; t < kTableCount; ++t)
            if (std::string_view (row.table) == kTables[t])
                target = &tables[t];
        target->insert (row.key, std::move (*value), {});
    }

    // In TOML a key after a table header belongs to that table, so sub-tables go in after the
    // top-level keys. Empty ones are skipped, which keeps "ducking" out of the text.
    for (std::size_t t = 0; t < kTableCount; ++t)
        if (! tables[t].entries.empty())
            root.insert (kTables[t], toml::Value{ std::move (tables[t]), {}, false }, {});

    return toml::write (root, kLimits);
}

bool differs (const Values& a, const Values& b)
{
    for (int i = 0; i < kKeyCount; ++i)
    {
        const auto slot = static_cast<std::size_t> (i);
        // The test is one-sided: a slot set only in b is passed over, so swapping the arguments
        // can change the answer.
        if (isRetired (kKeys[i]) || ! a.values[slot])
            continue;
        if (! b.values[slot])
            return true;
        // Comparing spellings ignores differences too small to be saved: a mix of 50.04 equals
        // 50.0, while 50.06 is written as 50.1 and differs.
        const auto mine = spelled (kKeys[i], *a.values[slot]);
        const auto theirs = spelled (kKeys[i], *b.values[slot]);
        if (mine.has_value() != theirs.has_value() || (mine && *mine != *theirs))
            return true;
    }
    return false;
}

void resolveLegacy (Values& values, int currentMode)
{
    // Slot 0 is the mode because "mode" is the first row of kKeys; moving that row would break
    // this.
    const double rawMode = values.values[0] ? *values.values[0] : static_cast<double> (currentMode);
    // Also bounds the index for the table lookups below, whatever currentMode holds.
    const int mode = params::modeIndexOf (rawMode);
    moveLegacy (values.legacyDecay, params::kModeDecay[mode].id, values);
    // In HALL, for example, an old tone of 20000 Hz goes to "tonehall" and is held to its maximum
    // of 5400.
    moveLegacy (values.legacyTone, params::kModeTone[mode].id, values);
}
} // namespace reverb::preset
