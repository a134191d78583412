#pragma once

namespace vendrel::dynamics
{
/** Static curve of a downward compressor: how many dB to change the gain for a level in dB.
    A plain record with one query; owners sanitise the fields (ratio at least 1, knee and range at least 0). */
struct GainComputer
{
    double threshold = -18.0; // dB
    double ratio = 2.0;       // at least 1
    double knee = 0.0;        // width of the soft knee in dB; 0 is a hard knee
    double range = 24.0;      // largest gain change in dB either way

    /** Gain change in dB for levelDb: 0 or negative for a sane record, held to +-range; never NaN. */
    double deltaDb (double levelDb) const noexcept;
};
} // namespace vendrel::dynamics
