#pragma once

#include "dsp/core/SeamAllocator.h"

#include <fftw3.h>

#include <cstdint>
#include <vector>

namespace vendrel::fftpffft
{
/** Forward real FFT of a power-of-two size with an ordered, interleaved output:
    out[0] the DC term, out[1] the Nyquist term, then re and im of bins 1 .. n/2 - 1, unnormalised.
    Single precision FFTW underneath. prepare() and the destructor allocate and plan (never on the
    audio thread); forward() neither allocates nor locks. One object is used by one thread at a time. */
class PffftOrderedRealFft
{
public:
    PffftOrderedRealFft() noexcept = default;
    ~PffftOrderedRealFft();

    PffftOrderedRealFft (const PffftOrderedRealFft&) = delete;
    PffftOrderedRealFft& operator= (const PffftOrderedRealFft&) = delete;

    /** Sizes the transform for n samples: a power of two from 32 to 2^26. Any other n, or a plan
        that cannot be made, leaves the object unprepared and returns false. Allocates. */
    bool prepare (int n);

    /** Transforms the n samples at in into the n values at out (the two may be the same array).
        Does nothing while unprepared. */
    void forward (const float* in, float* out) noexcept;

private:
    using Buffer = std::vector<float, core::fft::SeamAllocator<float>>;

    void release();

    fftwf_plan plan = nullptr;
    Buffer input;  // n samples, the plan's fixed input
    Buffer output; // n/2 + 1 complex bins as the plan writes them, repacked by forward()
    std::int32_t size = 0;
};
} // namespace vendrel::fftpffft
