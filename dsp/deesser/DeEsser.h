#pragma once

#include "dsp/dynamiceq/DynamicEqBand.h"

namespace vendrel::deesser
{
/** Settings of the de-esser. */
struct DeEsserParams
{
    double frequency = 7000.0; // Hz, centre of the sibilant band
    double q = 2.0;
    double threshold = -30.0; // dB, band level above which the bell cuts
    double ratio = 3.0;
    double knee = 6.0;  // dB
    double range = 8.0; // dB, deepest cut
    double attackMs = 2.0;
    double releaseMs = 90.0;
};

/** Takes sibilance out of a signal: a bell at the sibilant band whose gain goes down while the level inside
    that band is above the threshold. Not thread-safe; nothing here allocates. */
class DeEsser
{
public:
    /** Sizes for 1 to 16 channels (false otherwise, and the de-esser is then unprepared), applies the
        stored settings and resets. A rate that is not above 0 counts as 48000; maxBlockSize is unused. */
    bool prepare (double newSampleRate, int maxBlockSize, int numChannels) noexcept;

    /** Adopts new settings; the running cut carries on, so a change glides. */
    void setParams (const DeEsserParams& newParams) noexcept;

    /** Sanitises the centre and Q (non-finite ones fall back to their defaults), stores the settings and
        hands the band its bell. */
    void apply (const DeEsserParams& newParams) noexcept;

    /** Returns the bell to 0 dB at once and clears every state. */
    void reset() noexcept;

    /** De-esses numSamples of numChannels channels in place. False, untouching, for negative counts, more
        channels than prepared or an unprepared de-esser. */
    bool process (float* const* channelData, int numChannels, int numSamples) noexcept;

    /** Cut of the bell in dB after the last call, 0 or negative; 0 after a reset. Read directly by meters. */
    float gainReductionDb = 0.0f;

    /** The dynamic band; owners read its levelDb for their meters and leave the rest alone. */
    dynamiceq::DynamicEqBand band;

private:
    double sampleRate = 48000.0;
    int maxChannels = 2;
    bool prepared = false;
    DeEsserParams params;
};
} // namespace vendrel::deesser
