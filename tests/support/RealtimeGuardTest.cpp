#include "tests/support/RealtimeGuard.h"

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <vector>

namespace
{
std::vector<int>* volatile escaped = nullptr; // keeps the allocation from being optimised away
}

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
