#pragma once

#include <cstdint>

namespace vendrel::eq
{
/** Response of a BasicSvf. The numbers are part of the interface: callers pass them as stored. */
enum class FilterType : std::int32_t
{
    Bell = 0,     // peaking bell: gain at the centre, unity far away
    LowShelf = 1, // gain below the corner, unity above; the corner is the geometric mid-point
    HighPass = 3, // second order
    LowPass = 4,  // second order
    BandPass = 5, // 0 dB at the centre
};
} // namespace vendrel::eq
