#pragma once

#include <cstddef>
#include <new>

namespace vendrel::core::fft
{
/** Standard allocator handing out 64-byte aligned storage: a cache line, and the widest vector
    alignment the FFT code can use, so transform buffers never straddle a line at their start. */
template <typename T>
struct SeamAllocator
{
    using value_type = T;

    static constexpr std::size_t kAlignment = 64;

    SeamAllocator() noexcept = default;

    template <typename U>
    SeamAllocator (const SeamAllocator<U>&) noexcept
    {
    }

    /** Allocates; throws std::bad_alloc like std::allocator. Never call on the audio thread. */
    T* allocate (std::size_t count)
    {
        return static_cast<T*> (::operator new (count * sizeof (T), std::align_val_t{ kAlignment }));
    }

    void deallocate (T* pointer, std::size_t) noexcept { ::operator delete (pointer, std::align_val_t{ kAlignment }); }
};

template <typename T, typename U>
bool operator== (const SeamAllocator<T>&, const SeamAllocator<U>&) noexcept
{
    return true;
}

template <typename T, typename U>
bool operator!= (const SeamAllocator<T>&, const SeamAllocator<U>&) noexcept
{
    return false;
}
} // namespace vendrel::core::fft
