#pragma once

#include "dsp/core/SystemMath.h"
#include "dsp/eq/BasicCrossover2.h"

#include <cstdint>

namespace vendrel::stereo
{
/** Narrows the low end of a stereo signal: the side (L - R)/2 is split by a Linkwitz-Riley crossover and its
    part below the corner is scaled by the low width (0 mono, 1 untouched).

    Width changes ramp linearly over 20 ms, the corner glides with a 30 ms one-pole sampled every 64 samples,
    and while the low width is 1 the crossover is switched out and only the clocks run, so a later change
    ramps and glides exactly as if the stage had been running. The public fields are the stage's read-outs
    (the reverb's width stage follows the ramps and the corner); change them only through the setters.
    Not thread-safe; nothing here allocates. */
class MonoBass
{
public:
    /** Linear ramp that lands exactly on its target after `length` steps. */
    struct Ramp
    {
        float current = 0.0f;
        float target = 0.0f;
        float step = 0.0f;
        std::int32_t remaining = 0; // steps left; 0 at rest
        std::int32_t length = 0;    // steps per ramp

        /** Jumps to value and stops. */
        void snap (float value) noexcept;
        /** Starts a ramp toward value unless it is already the target (within a float's rounding). */
        void retarget (float value) noexcept;
        /** One step; returns the value for this sample. */
        float advance() noexcept;
        bool isMoving() const noexcept { return remaining > 0; }
    };

    static constexpr float kMinFreq = 20.0f; // Hz, lowest corner

    MonoBass() noexcept;

    /** Prepares for 1 or 2 channels (false otherwise, and the stage is then unprepared) and snaps every
        setting. A rate that is not a positive finite number counts as 48000; maxBlockSize is unused. */
    bool prepare (double newSampleRate, int maxBlockSize, int numChannels) noexcept;

    /** Requests a corner in Hz, held to [kMinFreq, 0.45 fs]; glides unless fresh. Non-finite: ignored. */
    void setFrequency (float hz) noexcept;

    /** Requests the low width, held to [0, 1]; ramps unless fresh. Non-finite: ignored. */
    void setLowWidth (float width) noexcept;

    /** Snaps ramps and glide to the requested values and clears the crossover; the stage is fresh again. */
    void reset() noexcept;

    /** Re-designs the crossover at glideHz when its float value has moved. */
    void designXo() noexcept;

    /** Processes left and right in place (a single channel is taken as mono: its side is 0). False,
        untouching, for negative counts, more than 2 channels or an unprepared stage. */
    bool process (float* const* channelData, int numChannels, int numSamples) noexcept;

    /** Advances ramps, the clean-up cycle and the glide by numSamples without audio. */
    void skipTime (int numSamples) noexcept;

    double sampleRate = 48000.0;
    bool fresh = true;             // new settings apply at once instead of ramping; cleared by the first process
    float frequency = 120.0f;      // requested corner, Hz
    float lowWidth = 0.0f;         // requested width below the corner, 0..1
    float xoHz = -1.0f;            // corner of the crossover's current design; -1 before the first
    bool crossoverIdle = false;    // the crossover is switched out and its states are cleared
    double glideHz = 120.0;        // gliding corner
    double targetHz = 120.0;       // where the glide is going
    std::int32_t flushCounter = 0; // 0..63: position in the clean-up and glide cycle
    Ramp lowRamp;                  // the low width as applied
    Ramp splitRamp;                // 1: untouched side, 0: split side; the crossfade in and out of the split

private:
    void glideOnce() noexcept;
    void switchOut() noexcept;
    void clearCrossover() noexcept;
    float splitTarget() const noexcept { return lowWidth >= 1.0f ? 1.0f : 0.0f; }
    bool isSwitchedOut() const noexcept { return ! splitRamp.isMoving() && splitRamp.current == 1.0f; }

    bool prepared = false;
    double glideBase = 0.0;                          // per-sample factor of the 30 ms glide
    double glideFactor = 0.0;                        // glideBase^64: the glide moves once per 64 samples
    eq::BasicCrossover2<core::SystemMath> crossover; // one channel: the side
};
} // namespace vendrel::stereo
