/*
 * Builds the factory list once, on first use, by passing each compiled-in document through the
 * strict read and keeping its folder and path beside the values.
 */
#include "plugin/preset/Factory.h"

#include "plugin/preset/FactoryIndex.h"

namespace reverb::preset
{
namespace
{
constexpr std::uint32_t kFactorySource = 1; // user text is parsed with source 0

std::vector<Factory> build()
{
    std::vector<Factory> list;
    for (const auto& entry : factory_index::kEntries)
    {
        const auto root = vendrel::toml::embedded::rootOf (*entry.document);
        auto result = read (vendrel::toml::embedded::detail::table (root, kFactorySource, 0), Kind::Factory);
        // An entry that fails the strict read is left out, so a position in this list need not
        // equal its position in kEntries.
        if (auto* values = std::get_if<Values> (&result))
            list.push_back ({ entry.folder, entry.path, std::move (*values) });
    }
    return list;
}
} // namespace

const std::vector<Factory>& factory()
{
    static const std::vector<Factory> list = build();
    return list;
}

const std::vector<std::string>& factoryFolders()
{
    static const std::vector<std::string> names (std::begin (factory_index::kFolders),
                                                 std::end (factory_index::kFolders));
    return names;
}
} // namespace reverb::preset
