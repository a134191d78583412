#include "Require.h"
#include "appkit/FlatJson.h"
#include "appkit/Update.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

// Cleans every input as release notes: the result is well-formed UTF-8 of at most 1000 code points, trimmed,
// holds no control or direction mark, and cleaning it again changes nothing.
namespace
{
using namespace vendrel::appkit::update;
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const auto notes = siteNotes (std::string_view (reinterpret_cast<const char*> (data), size));

    std::size_t codePoints = 0;
    for (std::string_view rest (notes); ! rest.empty(); ++codePoints)
    {
        const auto length = detail::utf8SequenceLength (rest);
        require (length > 0);
        const auto lead = (unsigned char) rest[0];
        require (length > 1 || lead == '\n' || (lead >= 0x20 && lead < 0x7f));
        require (rest.substr (0, length) != "\xe2\x80\xae" && rest.substr (0, length) != "\xef\xbb\xbf");
        rest.remove_prefix (length);
    }
    require (codePoints <= 1000);
    require (notes.empty()
             || (notes.front() != ' ' && notes.front() != '\n' && notes.back() != ' ' && notes.back() != '\n'));
    require (siteNotes (notes) == notes);
    return 0;
}
