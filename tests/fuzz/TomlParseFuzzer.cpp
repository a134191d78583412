#include "Require.h"
#include "toml/Parser.h"
#include "toml/Writer.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

// Parses every input under two pairs of limits and holds each accepted document to what the library promises:
// its canonical text is written within the same limits, parses back to an equal table, and writes the same bytes.
namespace
{
using namespace vendrel::toml;

void parseWriteParse (std::string_view text, Limits limits)
{
    const auto result = parse (text, 0, limits);
    if (const auto* error = std::get_if<Error> (&result))
    {
        require (error->line >= 1 && error->column >= 1);
        require (std::string_view (nameOf (error->code)) != "Unknown");
        return;
    }

    const auto& table = std::get<Table> (result);
    const std::string written = write (table, limits);
    require (written.empty() == table.entries.empty());
    require (written.size() <= limits.documentBytes);

    const auto again = parse (written, 0, limits);
    require (std::holds_alternative<Table> (again));
    require (std::get<Table> (again) == table);
    require (write (std::get<Table> (again), limits) == written);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string_view text (reinterpret_cast<const char*> (data), size);
    parseWriteParse (text, { 1048576, 65536 });     // the preset files' limits
    parseWriteParse (text, { size + size / 4, 8 }); // tight: canonical texts and strings that do not fit
    return 0;
}
