#include "Require.h"
#include "plugin/preset/Preset.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Reads every input as a factory document and as a user file and holds the reader to its promises: it never
// throws, a failure always explains itself, every value read lies within its key's range, and what it read is
// written and read back with the same spelling.
namespace
{
using namespace reverb::preset;

bool within (const std::optional<double>& x, double min, double max)
{
    return ! x || (std::isfinite (*x) && *x >= min && *x <= max);
}

void checkValues (const Values& values, Kind kind)
{
    bool any = values.legacyDecay || values.legacyTone;
    for (int i = 0; i < kKeyCount; ++i)
    {
        const auto& slot = values.values[static_cast<std::size_t> (i)];
        require (! (slot && isRetired (kKeys[i])));
        require (within (slot, kKeys[i].min, kKeys[i].max));
        require (! slot || kKeys[i].kind == ValueKind::Number || *slot == std::floor (*slot));
        any = any || slot.has_value();
    }
    require (any);
    require (within (values.legacyDecay, 0.25, 10.0) && within (values.legacyTone, 1000.0, 20000.0));
    if (kind == Kind::Factory)
        require (! values.name.empty() && ! values.legacyDecay && ! values.legacyTone);

    Values resolved = values;
    resolveLegacy (resolved, 0);
    require (! resolved.legacyDecay && ! resolved.legacyTone);
    for (int i = 0; i < kKeyCount; ++i)
        require (within (resolved.values[static_cast<std::size_t> (i)], kKeys[i].min, kKeys[i].max));

    const std::string written = write (resolved);
    require (! written.empty());
    const auto back = read (written, Kind::User);
    require (std::holds_alternative<Values> (back));
    require (! differs (resolved, std::get<Values> (back)) && ! differs (std::get<Values> (back), resolved));
}

void checkRead (std::string_view text, Kind kind)
{
    const auto result = read (text, kind);
    if (const auto* values = std::get_if<Values> (&result))
    {
        checkValues (*values, kind);
        return;
    }
    const auto& failure = std::get<Failure> (result);
    require (! failure.problems.empty());
    require (! failure.describe().empty());
    for (const auto& p : failure.problems)
        require (! p.what.empty() && p.what != "Unknown" && p.line >= 1 && p.column >= 1);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string_view text (reinterpret_cast<const char*> (data), size);
    checkRead (text, Kind::Factory);
    checkRead (text, Kind::User);
    return 0;
}
