#pragma once

#include <cstdlib>

namespace
{
/** Ends the run when a promise is broken: libFuzzer keeps the input that got here. */
inline void require (bool condition)
{
    if (! condition)
        std::abort();
}
} // namespace
