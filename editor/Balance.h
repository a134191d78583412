#pragma once

#include "editor/Halo.h"

namespace reverb::views
{
/** The wet/dry balance behind the graph's strip: smoothed wet and dry power in 61 bands, twenty per decade
    from 20 Hz (band i centred on 20 x 1000^(i/60) Hz). Message thread; allocates nothing. */
struct Balance
{
    static constexpr int kBands = 61;

    struct Reading
    {
        double floor = 0.0;    // power under which a band is ignored: 50 dB below the strongest
        double medianDb = 0.0; // median wet/dry ratio of the bands above the floor
        bool valid = false;
    };

    double wet[kBands]{};
    double dry[kBands]{};

    static double bandHz (int band) noexcept;

    /** A band's value with a quarter of each neighbour's, the ends repeating themselves. */
    static double smoothed (const double (&values)[kBands], int band) noexcept;

    /** Folds one new pair of spectra in, with a time constant of about 3 s at 30 spectra per second; bands
        at or above half the rate hold 0. A rate that is not above 0 changes nothing. */
    void update (const SpectrumPane& wetPane, const SpectrumPane& dryPane, double sampleRate) noexcept;

    Reading read() const noexcept;
};
} // namespace reverb::views
