#pragma once

#include "dsp/space/reverb/ChainParams.h"
#include "dsp/space/reverb/PickPicture.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace vendrel::space::reverb
{
/** Measured decay shapes of the seven engines, from which a decay picture for any settings is assembled
    without rendering audio.

    measureAll() fills the entries once, on one worker thread, and then sets ready (release); from then on
    the atlas is read-only and assemble() may run on any thread without a lock. */
class PickAtlas
{
public:
    /** One engine's measured decay shape, levels in dB relative to the peak of its mid band. */
    struct Entry
    {
        std::vector<float> head; // each window from the onset up to the 12th after the peak
        std::vector<float>
            residuals;          // measured minus fitted straight decay over the fit range; never empty once measured
        float endDb = 0.0f;     // the fitted straight decay at the first window after the head
        std::int32_t onset = 0; // window of the onset in the measured render
        float ratio1s = 1.0f;   // measured over predicted slope at a 1 s decay setting
        float ratio4s = 1.0f;   // the same at 4 s
    };

    /** Renders and measures all seven engines at 48 kHz (three renders each, about 12 s of audio), then sets
        ready. Cannot be interrupted; does nothing once ready. Allocates: for one worker thread. */
    void measureAll();

    /** The picture for p at the rate, its tail scaled to the predicted mid-band decay time; a default
        picture (not valid) until ready. Allocates the picture; message thread or any reader. */
    PickPicture assemble (const ChainParams& p, double sampleRate) const;

    std::array<Entry, kEngineCount> entries; // by engine index
    std::atomic<bool> ready{ false };        // set last, once all entries are filled
};
} // namespace vendrel::space::reverb
