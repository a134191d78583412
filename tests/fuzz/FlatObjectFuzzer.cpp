#include "Require.h"
#include "appkit/FlatJson.h"
#include "appkit/Update.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

// Reads every input as a flat object and as a site answer and holds the readers to their promises: a read
// object has at most 32 members with unique names and well-formed UTF-8 texts, and a refused answer carries
// nothing.
namespace
{
using namespace vendrel::appkit::update;

bool isWellFormed (std::string_view text)
{
    while (! text.empty())
    {
        const auto length = detail::utf8SequenceLength (text);
        if (length == 0)
            return false;
        text.remove_prefix (length);
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string_view input (reinterpret_cast<const char*> (data), size);

    std::vector<detail::Member> members;
    if (detail::readFlatObject (input, members))
    {
        require (members.size() <= 32);
        for (std::size_t i = 0; i < members.size(); ++i)
        {
            require (isWellFormed (members[i].name));
            require (members[i].value.kind != detail::kString || isWellFormed (members[i].value.text));
            for (std::size_t j = 0; j < i; ++j)
                require (members[j].name != members[i].name);
        }
    }

    const auto answer = readSiteAnswer (input);
    if (answer.ok)
        require (isSiteVersion (answer.latest) && isWellFormed (answer.url) && isWellFormed (answer.notes));
    else
        require (answer.latest.empty() && answer.url.empty() && answer.notes.empty() && ! answer.outdated);
    return 0;
}
