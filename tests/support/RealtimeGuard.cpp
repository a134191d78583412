#include "tests/support/RealtimeGuard.h"

#include <cstdlib>
#include <dlfcn.h>
#include <new>
#include <pthread.h>

namespace
{
thread_local int guardDepth = 0;
thread_local int allocationCount = 0;
thread_local int lockCount = 0;

void* allocate (std::size_t size)
{
    if (guardDepth > 0)
        ++allocationCount;
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    if (guardDepth > 0)
        ++allocationCount;
    const auto align = static_cast<std::size_t> (alignment);
    const std::size_t rounded = (size + align - 1) / align * align;
    if (void* p = std::aligned_alloc (align, rounded == 0 ? align : rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

void* operator new (std::size_t size)
{
    return allocate (size);
}
void* operator new[] (std::size_t size)
{
    return allocate (size);
}
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try
    {
        return allocate (size);
    }
    catch (...)
    {
        return nullptr;
    }
}
void* operator new (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void* operator new[] (std::size_t size, std::align_val_t a)
{
    return allocateAligned (size, a);
}
void operator delete (void* p) noexcept
{
    std::free (p);
}
void operator delete[] (void* p) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept
{
    std::free (p);
}

// Interposed for the whole binary: std::mutex, JUCE's CriticalSection and friends all land here.
extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    using LockFn = int (*) (pthread_mutex_t*);
    static const auto real = reinterpret_cast<LockFn> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    if (guardDepth > 0)
        ++lockCount;
    return real (mutex);
}

namespace testing_support
{
RealtimeGuard::RealtimeGuard() noexcept : allocationsAtStart (allocationCount), locksAtStart (lockCount)
{
    ++guardDepth;
}

RealtimeGuard::~RealtimeGuard()
{
    --guardDepth;
}

int RealtimeGuard::allocations() const noexcept
{
    return allocationCount - allocationsAtStart;
}
int RealtimeGuard::locks() const noexcept
{
    return lockCount - locksAtStart;
}
} // namespace testing_support
