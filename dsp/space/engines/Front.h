#pragma once

#include "dsp/core/SystemMath.h"
#include "dsp/eq/BasicSvf.h"
#include "dsp/space/engines/DelayLine.h"
#include "dsp/space/engines/SlopeSwitch.h"

namespace vendrel::space::engines
{
/** Front end of a tank: pre-delay, sum to mono, then the low cut at 6, 12 or 24 dB per octave.
    prepare() allocates; everything else runs on the audio thread. */
class Front
{
public:
    /** Sizes the pre-delay line for 100 ms and clears every filter; the cut is designed by the next set(). */
    void prepare (double newSampleRate);

    /** Zeroes the line and the filter states; the slope switch settles on its target. */
    void reset() noexcept;

    /** Pre-delay (0 to 100 ms, at least one sample), low-cut corner and slope (6, 24, anything else 12).
        snap jumps to the slope; otherwise a slope change crossfades. */
    void set (double predelayMs, double lowCutHz, int slopeDb, bool snap) noexcept;

    /** One stereo input sample in, one mono sample out. */
    float tick (float left, float right) noexcept
    {
        const float d = line.before (delay);
        line.push ((left + right) * 0.5f);

        // All three slopes run every sample so that a slope change can crossfade without a click.
        const float a = cut12.processSample (0, d);
        const float b = cut24b.processSample (0, cut24a.processSample (0, d));
        const float h = hpCoefficient * hpLastOut + (1.0f + hpCoefficient) * 0.5f * (d - hpLastIn);
        hpLastIn = d;
        hpLastOut = core::flushed (h);

        return slope.out ([&] (int slopeDb) { return slopeDb == 6 ? h : (slopeDb == 24 ? b : a); });
    }

    /** Clears non-finite and tiny low-cut states; the owner calls it every 64 samples. */
    void flushFilters() noexcept;

    /** m samples of tick() into out, with the clean-up after every sample on which counter (0 to 63, the
        owner's 64-sample cycle) wraps; counter is advanced. */
    void run (const float* left, const float* right, float* out, int m, int& counter) noexcept
    {
        for (int i = 0; i < m; ++i)
        {
            out[i] = tick (left[i], right[i]);
            if (counter >= 63)
            {
                counter = 0;
                flushFilters();
            }
            else
            {
                ++counter;
            }
        }
    }

private:
    using Svf = eq::BasicSvf<core::SystemMath>;

    DelayLine line;
    int delay = 1; // samples
    double sampleRate = 48000.0;
    double cachedCut = -1.0;
    Svf cut12, cut24a, cut24b;
    float hpCoefficient = 0.0f; // one-pole 6 dB high pass
    float hpLastIn = 0.0f;
    float hpLastOut = 0.0f;
    SlopeSwitch slope;
};
} // namespace vendrel::space::engines
