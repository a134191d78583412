#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace
{
std::vector<int>* volatile escaped = nullptr; // keeps the allocation from being optimised away
void* volatile kept = nullptr;
} // namespace

// Two callers of the allocator, kept out of line and storing what they get, so that neither hands the call on as
// a jump and each shows among an allocation's callers.
namespace guard_probe
{
[[gnu::noinline]] char* allocateNamed()
{
    auto* bytes = new char[64];
    kept = bytes;
    return bytes;
}
[[gnu::noinline]] char* allocateElsewhere()
{
    auto* bytes = new char[32];
    kept = bytes;
    return bytes;
}
} // namespace guard_probe

TEST (RealtimeGuard, SeesAllocationsAndLocksOnItsThread)
{
    std::mutex mutex;
    testing_support::RealtimeGuard guard;
    EXPECT_EQ (guard.allocations(), 0);
    EXPECT_EQ (guard.locks(), 0);

    auto v = std::make_unique<std::vector<int>> (100);
    escaped = v.get();
    {
        std::lock_guard<std::mutex> lock (mutex);
    }

    EXPECT_GE (guard.allocations(), 2);
    EXPECT_EQ (guard.locks(), 1);
}

#if ! (defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__))
TEST (RealtimeGuard, SeesTheCAllocatorToo)
{
    testing_support::RealtimeGuard guard;
    kept = std::malloc (100);
    kept = std::realloc (kept, 1000);
    EXPECT_EQ (guard.allocations(), 2);
    std::free (kept);
}
#endif

TEST (RealtimeGuard, LetsOffOnlyTheAllocationsMadeWithinTheNamedCalls)
{
    char* named = nullptr;
    char* elsewhere = nullptr;
    {
        testing_support::RealtimeGuard guard (true);
        named = guard_probe::allocateNamed();
        elsewhere = guard_probe::allocateElsewhere();
        EXPECT_EQ (guard.allocations(), 2);
        EXPECT_EQ (guard.allocationsOutside ({}), 2);
        EXPECT_EQ (guard.allocationsOutside ({ "guard_probe::allocateNamed" }), 1);
        EXPECT_EQ (guard.allocationsOutside ({ "guard_probe::" }), 0);
        EXPECT_EQ (guard.allocations(), 2); // looking the names up is not counted
    }
    delete[] named;
    delete[] elsewhere;
}
