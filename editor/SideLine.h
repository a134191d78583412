#pragma once

namespace reverb::ui
{
/** The response graph's width line. */
struct SideLine
{
    /** How visible the line is; only Hidden keeps it out of hit testing. */
    enum Show : int
    {
        Hidden,
        Hinted,
        Shown
    };
};
} // namespace reverb::ui
