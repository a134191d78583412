#include "dsp/fftpffft/PffftOrderedRealFft.h"

#include <algorithm>
#include <mutex>

namespace vendrel::fftpffft
{
namespace
{
constexpr int kMinSize = 32;
constexpr int kMaxSize = 1 << 26;

// FFTW's planner keeps global state and is not thread-safe; executing a finished plan is.
std::mutex& plannerMutex()
{
    static std::mutex mutex;
    return mutex;
}

bool isAcceptedSize (int n) noexcept
{
    return n >= kMinSize && n <= kMaxSize && (n & (n - 1)) == 0;
}
} // namespace

PffftOrderedRealFft::~PffftOrderedRealFft()
{
    release();
}

bool PffftOrderedRealFft::prepare (int n)
{
    release();
    if (! isAcceptedSize (n))
        return false;

    input.assign (static_cast<std::size_t> (n), 0.0f);
    output.assign (static_cast<std::size_t> (n) + 2, 0.0f);

    {
        // FFTW_ESTIMATE plans without touching the buffers, so their zeros stay.
        const std::lock_guard<std::mutex> lock (plannerMutex());
        plan = fftwf_plan_dft_r2c_1d (n, input.data(), reinterpret_cast<fftwf_complex*> (output.data()), FFTW_ESTIMATE);
    }

    if (plan == nullptr)
    {
        release();
        return false;
    }

    size = n;
    return true;
}

void PffftOrderedRealFft::forward (const float* in, float* out) noexcept
{
    if (plan == nullptr)
        return;

    std::copy (in, in + size, input.data());
    fftwf_execute (plan);

    // FFTW writes re, im for bins 0 .. n/2; bins 0 and n/2 are real, so their imaginary
    // slots carry nothing and the Nyquist term moves into slot 1.
    out[0] = output[0];
    out[1] = output[static_cast<std::size_t> (size)];
    std::copy (output.data() + 2, output.data() + size, out + 2);
}

void PffftOrderedRealFft::release()
{
    if (plan != nullptr)
    {
        const std::lock_guard<std::mutex> lock (plannerMutex());
        fftwf_destroy_plan (plan);
        plan = nullptr;
    }
    input = Buffer();
    output = Buffer();
    size = 0;
}
} // namespace vendrel::fftpffft
