/*
 * Turns frequencies and the chain's settings into the short strings shown for graph targets;
 * readoutText writes its frequencies through hzText.
 */
#include "editor/GraphText.h"

#include <algorithm>
#include <cmath>

namespace reverb::ui
{
using vendrel::space::reverb::isOn;
using vendrel::space::reverb::slopeIndex;

const juce::String kSlopeText[3] = { "6 dB/oct", "12 dB/oct", "24 dB/oct" };

juce::String hzText (double hz)
{
    // Two decimals below 10 kHz and one from there on: 2500 gives "2.50 kHz", 15000 gives "15.0
    // kHz".
    if (hz >= 1000.0)
        return juce::String (hz / 1000.0, hz < 10000.0 ? 2 : 1) + " kHz";
    return juce::String (static_cast<juce::int64> (std::lround (hz))) + " Hz"; // halves away from zero
}

juce::String readoutText (const vendrel::space::reverb::ChainParams& params, graph::Target target)
{
    using graph::Target;
    switch (target)
    {
        case Target::LowCut:
            return "Low cut " + hzText (params.lowcut) + "  " + kSlopeText[slopeIndex (params.cutslope)];
        case Target::Lpf:
        {
            // A filter that is off reads as 20000 Hz whatever its stored cutoff; one that is on is
            // capped at 19999, which also prints as "20.0 kHz".
            const double hz = isOn (params.lpfon) ? std::min (static_cast<double> (params.lpf), 19999.0) : 20000.0;
            return "Low-pass " + hzText (hz) + "  " + kSlopeText[slopeIndex (params.lpfslope)];
        }
        case Target::Mono:
            return "Bass mono below " + hzText (params.monobass);
        // Either edge shows the whole band.
        case Target::DeEssLo:
        case Target::DeEssHi:
            return "De-ess " + hzText (graph::deessLoHz (params)) + " - " + hzText (graph::deessHiHz (params));
        case Target::DeEssThr:
            return "De-ess threshold " + juce::String (params.deessthr, 1) + " dB";
        default:
            return {};
    }
}
} // namespace reverb::ui
