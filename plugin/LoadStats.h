#pragma once

#include <atomic>
#include <cstdint>

namespace reverb
{
/** DSP load of the audio callback, in percent of each block's duration, per stage. The audio thread
    writes after every block; the editor reads any field at any time and may reset the worst values, the
    overrun count and the history by storing zeros. */
struct LoadStats
{
    static constexpr int kStages = 4; // in the order of kStageNames
    static constexpr const char* kStageNames[kStages] = { "REVERB", "ANALYZERS", "LOOP", "TOTAL" };
    static constexpr int kHistorySlots = 120;

    /** Adds one block of numSamples at sampleRate whose stages took the given seconds. Audio thread. */
    void add (const double (&stageSeconds)[kStages], int numSamples, double sampleRate) noexcept;

    std::atomic<float> smoothedTotal{ 0.0f }; // the total, one-pole smoothed over about a second
    std::atomic<float> mean[kStages]{};
    std::atomic<float> worst[kStages]{};         // since the last reset
    std::atomic<std::int32_t> overruns{ 0 };     // blocks whose total exceeded 100 % since the last reset
    std::atomic<float> history[kHistorySlots]{}; // the highest total of each slot of at least 100 ms of audio
    std::atomic<std::int32_t> historyIndex{ 0 }; // the newest slot
    float slotPeak = 0.0f;
    std::int32_t slotSamples = 0;
};
} // namespace reverb
