/*
 * Starts real std::threads to check both modes of the watch, counting starts and refusing them.
 * Promises hold a thread at a known point, so the checks do not hang on scheduling.
 */
#include "tests/support/ThreadWatch.h"

#include <gtest/gtest.h>

#include <future>
#include <system_error>
#include <thread>

using testing_support::ThreadWatch;

TEST (ThreadWatch, CountsItsThreadsStartsAndSeesThemFinish)
{
    std::promise<void> release;
    auto released = release.get_future().share();
    {
        ThreadWatch watch;
        // Blocks until the release below, so running() must still be 1 when it is checked.
        std::thread worker ([released] { released.wait(); });
        EXPECT_EQ (watch.started(), 1);
        EXPECT_EQ (ThreadWatch::running(), 1);

        release.set_value();
        worker.join();
        EXPECT_EQ (ThreadWatch::running(), 0);
    }

    ThreadWatch later; // counts from its own construction
    std::thread next ([] {});
    next.join();
    // The worker's start stays in this thread's count, so the watch subtracts: 1 at construction,
    // 2 now, gives 1.
    EXPECT_EQ (later.started(), 1);
}

TEST (ThreadWatch, RefusesStartsFromItsThreadOnly)
{
    std::promise<void> refusing;
    std::promise<bool> otherStarted;
    // Started before the watch exists, so its own start is neither refused nor counted.
    std::thread other (
        [go = refusing.get_future(), &otherStarted]() mutable
        {
            go.wait();
            try
            {
                std::thread inner ([] {});
                inner.join();
                otherStarted.set_value (true);
            }
            catch (const std::system_error&)
            {
                otherStarted.set_value (false);
            }
        });

    {
        ThreadWatch refuse (true);
        try
        {
            std::thread never ([] {});
            never.join();
            ADD_FAILURE() << "the thread started";
        }
        catch (const std::system_error& e)
        {
            EXPECT_EQ (e.code(), std::errc::resource_unavailable_try_again);
        }
        EXPECT_EQ (refuse.started(), 0);
        // A refused start returns before the running count is raised, and the other thread, though
        // alive, was started unwatched.
        EXPECT_EQ (ThreadWatch::running(), 0);

        refusing.set_value();
        EXPECT_TRUE (otherStarted.get_future().get()); // while this thread still refuses
    }
    other.join();
}
