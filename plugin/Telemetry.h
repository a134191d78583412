#pragma once

#include "dsp/space/reverb/Readout.h"
#include "plugin/Taps.h"

#include <atomic>
#include <cstdint>

namespace reverb
{
/** The meter frame the editor shows: levels in dB since the previous frame. */
struct TelemetryFrame
{
    float peakDry = -120.0f;
    float peakWet = -120.0f;
    float rmsDry = -120.0f;
    float rmsWet = -120.0f;
    float duckGr = 0.0f;        // least (most negative) value seen
    float duckKey = -120.0f;    // highest value seen
    float deessGr = 0.0f;       // least value seen
    float deessLevel = -120.0f; // highest value seen
    std::int32_t engine = 3;    // active engine of the last block
    std::uint64_t seq = 0;      // publication number, from 1
};

/** Meters and spectrum taps handed from the audio thread to one consumer (the editor) without locks.

    The meter frame is a one-slot mailbox: the audio thread writes frame and then sets fresh, and only
    while fresh is clear; the consumer copies frame and then clears fresh. Meanwhile the blocks keep
    accumulating. The consumer asks for a meter reset or a ring clear through request flags that the audio
    thread takes at its next block. The frame, the audio thread's flags and totals, and the taps each
    start a cache line of their own. */
struct alignas (64) Telemetry
{
    /** Meter totals since the last publication. Audio thread only. */
    struct Totals
    {
        /** Forgets the levels; the engine stays. */
        void clear() noexcept;

        /** Adds one chain call of numSamples per channel. */
        void merge (const vendrel::space::reverb::Readout& readout, int numSamples) noexcept;

        double peakDry = 0.0;
        double peakWet = 0.0;
        double energyDry = 0.0;
        double energyWet = 0.0;
        double count = 0.0; // samples of both channels
        float duckGr = 0.0f;
        float duckKey = -120.0f;
        float deessGr = 0.0f;
        float deessLevel = -120.0f;
        std::int32_t engine = 3;
    };

    /** Takes a pending reset request, then adds one chain call to the totals. Audio thread. */
    void meter (const vendrel::space::reverb::Readout& readout, int numSamples) noexcept;

    /** Publishes the totals as a new frame when the previous one was taken. Audio thread. */
    void publishIfTaken() noexcept;

    alignas (64) TelemetryFrame frame;

    alignas (64) std::atomic<bool> fresh{ false };
    std::atomic<bool> resetRequest{ false };
    Totals totals;
    std::uint64_t sequence = 0;

    alignas (64) views::Taps taps;
    std::atomic<std::int32_t> order{ 12 };    // snapshot order the consumer wants
    std::atomic<std::int32_t> consumers{ 0 }; // open editors; the rings are fed only while above 0
    std::atomic<bool> clearRequest{ false };
    std::atomic<double> sampleRate{ 48000.0 }; // of the tapped samples
};
} // namespace reverb
