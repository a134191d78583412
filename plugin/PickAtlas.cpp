#include "plugin/PickAtlas.h"

#include <system_error>

namespace reverb
{
PickAtlas::~PickAtlas()
{
    if (worker.joinable())
        worker.join();
}

bool PickAtlas::build()
{
    if (started.exchange (true))
        return true;

    try
    {
        worker = std::thread ([this] { atlas.measureAll(); });
        return true;
    }
    catch (const std::system_error&)
    {
        // Out of threads: the editor must still open, without a decay picture; a later one tries again.
        started.store (false);
        return false;
    }
}
} // namespace reverb
