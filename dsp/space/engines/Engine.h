#pragma once

namespace vendrel::space::engines
{
/** A stereo reverb engine as the chain drives it. Audio thread only after the engine is prepared. */
class Engine
{
public:
    virtual ~Engine() = default;

    /** Silence and a reproducible modulation state; allocates nothing. */
    virtual void reset() noexcept = 0;

    /** Processes n samples; outL and outR are overwritten. Input sample i is read before output sample i is
        written, so the outputs may be the inputs and inL may equal inR. */
    virtual void run (const float* inL, const float* inR, float* outL, float* outR, int n) noexcept = 0;
};
} // namespace vendrel::space::engines
