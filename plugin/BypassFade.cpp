/*
 * Blends the output toward dry or back by stepping position once per sample. Position outlives the
 * call, so a fade spans blocks and a reversal turns round where it stands.
 */
#include "plugin/BypassFade.h"

#include <algorithm>

namespace reverb::bypass
{
void Fade::apply (float* const* out, const float* const* dry, int channels, int numSamples, bool bypassed) noexcept
{
    if (numSamples < 1)
        return;

    if (channels < 1)
    {
        position = bypassed ? std::min (length, position + numSamples) : std::max (0, position - numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
    {
        // Once fully dry, the rest of the block is copied without mixing.
        if (bypassed && position == length)
        {
            for (int c = 0; c < channels; ++c)
                std::copy (dry[c] + i, dry[c] + numSamples, out[c] + i);
            return;
        }
        if (! bypassed && position == 0)
            return; // the rest stays processed

        position += bypassed ? 1 : -1;
        if (position == length)
        {
            for (int c = 0; c < channels; ++c)
                out[c][i] = dry[c][i];
        }
        else if (position > 0)
        {
            const float t = static_cast<float> (position) / static_cast<float> (length);
            // A quarter of the way, t = 0.25 gives e = 0.156, so the fade starts and ends gently.
            const float e = t * t * (3.0f - 2.0f * t);
            for (int c = 0; c < channels; ++c)
                out[c][i] = out[c][i] * (1.0f - e) + dry[c][i] * e;
        }
    }
}
} // namespace reverb::bypass
