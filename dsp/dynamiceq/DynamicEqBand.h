#pragma once

#include "dsp/core/SystemMath.h"
#include "dsp/dynamics/GainComputer.h"
#include "dsp/eq/BasicSvf.h"
#include "dsp/eq/FilterType.h"

#include <cstdint>

namespace vendrel::dynamiceq
{
/** Settings of one dynamic equaliser band. */
struct DynamicEqBandParams
{
    eq::FilterType type = eq::FilterType::Bell; // response of the equalising filter
    double frequency = 1000.0;                  // Hz, centre of detector and filter
    double q = 2.0;                             // of detector and filter
    double gainDb = 0.0;                        // static gain of the filter
    double threshold = -24.0;                   // dB
    double ratio = 2.0;
    double knee = 6.0;                // dB
    double range = 12.0;              // dB
    double attackMs = 10.0;           // gain smoother, as the cut deepens
    double releaseMs = 120.0;         // gain smoother, as the cut recovers
    std::int32_t updateInterval = 16; // samples between filter re-designs
};

/** One-pole follower: state = x + (state - x) * c, with separate attack and release coefficients. */
struct Follower
{
    double sampleRate = 48000.0;
    double attackMs = 0.0;
    double releaseMs = 0.0;
    float attackCoef = 0.0f;
    float releaseCoef = 0.0f;
    float state = 0.0f;

    /** Stores the times and recomputes both coefficients at sampleRate. */
    void setTimes (double newAttackMs, double newReleaseMs) noexcept;

    /** exp (-1 / (ms * fs / 1000)) as float, kept in [0, 1); 0 (an instant follower) for times or rates
        that are not positive and finite. */
    static float coefficient (double ms, double sampleRate) noexcept;
};

/** Feed-forward dynamic EQ band: a band-pass detector drives a power envelope, a gain computer and a gain
    smoother, and the filter follows the smoothed gain, re-designed once every updateInterval samples.
    The detector takes the loudest channel, so every channel gets the same gain. Not thread-safe; nothing
    here allocates. */
class DynamicEqBand
{
public:
    /** Sizes for 1 to 16 channels (false otherwise, and the band is then unprepared), applies the stored
        settings and clears every state. A rate that is not above 0 counts as 48000. */
    bool prepare (double newSampleRate, int numChannels) noexcept;

    /** Adopts sanitised settings; the running gain carries on, so a change glides. */
    void apply (const DynamicEqBandParams& newParams) noexcept;

    /** Clears filter, envelope and gain states and returns the filter to its static gain at once. */
    void reset() noexcept;

    /** Equalises numSamples of numChannels channels in place. False, untouching, for negative counts, more
        channels than prepared or an unprepared band. Non-finite states are cleared at the end of the call. */
    bool process (float* const* channelData, int numChannels, int numSamples) noexcept;

    /** One control step from one detector output sample: envelope, gain computer, smoother and, on the
        first sample of each update cycle, the filter design. */
    void sharedStep (float detectorSample) noexcept;

    /** Gain in dB currently designed into the filter: static gain plus dynamic change. */
    double getCurrentGainDb() const noexcept { return currentGainDb; }

    /** The settings as sanitised by apply. */
    const DynamicEqBandParams& getParams() const noexcept { return params; }

    /** Detector level of the last step in dB; -180 after a reset. Read directly by owners' meters. */
    float levelDb = -180.0f;

private:
    using Svf = eq::BasicSvf<core::SystemMath>;

    void designFilter() noexcept;

    double sampleRate = 48000.0;
    int channels = 2;
    bool prepared = false;
    DynamicEqBandParams params;
    Svf detector;
    Svf filter;
    Follower envelope; // power of the detector output
    dynamics::GainComputer computer;
    Follower gainSmoother; // gain change in dB, 0 or negative
    double currentGainDb = 0.0;
    int updateCounter = 0;
    int updateInterval = 16;
};
} // namespace vendrel::dynamiceq
