#include "tests/support/ThreadWatch.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local int watchDepth = 0;
thread_local int refuseDepth = 0;
thread_local int startCount = 0;
std::atomic<int> runningCount{ 0 };

struct Start
{
    void* (*routine) (void*);
    void* argument;
};

// Runs a watched thread's function, then counts it as done: before the thread ends, so before a join returns.
void* runWatched (void* raw)
{
    const Start start = *static_cast<Start*> (raw);
    std::free (raw);
    void* result = start.routine (start.argument);
    runningCount.fetch_sub (1);
    return result;
}
} // namespace

// Interposed for the whole binary: std::thread and juce::Thread both land here.
extern "C" int pthread_create (pthread_t* thread, const pthread_attr_t* attributes, void* (*routine) (void*),
                               void* argument) noexcept
{
    using CreateFn = int (*) (pthread_t*, const pthread_attr_t*, void* (*) (void*), void*);
    static const auto real = reinterpret_cast<CreateFn> (dlsym (RTLD_NEXT, "pthread_create"));
    if (watchDepth == 0)
        return real (thread, attributes, routine, argument);
    if (refuseDepth > 0)
        return EAGAIN;

    auto* start = static_cast<Start*> (std::malloc (sizeof (Start)));
    if (start == nullptr)
        return EAGAIN;
    *start = { routine, argument };
    runningCount.fetch_add (1); // counted before it can run, so a watcher never sees it missing
    const int result = real (thread, attributes, runWatched, start);
    if (result != 0)
    {
        runningCount.fetch_sub (1);
        std::free (start);
        return result;
    }
    ++startCount;
    return 0;
}

namespace testing_support
{
ThreadWatch::ThreadWatch (bool refuseStarts) noexcept : startedAtStart (startCount), refusing (refuseStarts)
{
    ++watchDepth;
    if (refusing)
        ++refuseDepth;
}

ThreadWatch::~ThreadWatch()
{
    if (refusing)
        --refuseDepth;
    --watchDepth;
}

int ThreadWatch::started() const noexcept
{
    return startCount - startedAtStart;
}

int ThreadWatch::running() noexcept
{
    return runningCount.load();
}
} // namespace testing_support
