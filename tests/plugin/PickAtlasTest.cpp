/*
 * Covers the background measurement behind an atlas: build() starts a worker thread, the worker's
 * result is announced through atlas.ready, and assemble() then gives a valid picture. ThreadWatch
 * counts the threads started and those still running, which shows that one worker serves repeated
 * calls, that a refused start can be retried and that destruction leaves no worker behind.
 */
#include "plugin/PickAtlas.h"

#include "plugin/PluginFactory.h"
#include "plugin/ReverbProcessor.h"
#include "tests/support/ThreadWatch.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

namespace reverb
{
namespace
{
using testing_support::ThreadWatch;

// The measurement takes a second or two; the bound only keeps a hung worker from hanging the suite.
bool waitUntilReady (const PickAtlas& wrapper)
{
    // 6000 polls of 10 ms give up after about a minute.
    for (int i = 0; i < 6000; ++i)
    {
        // The acquire load keeps later reads of the atlas from moving ahead of this check.
        if (wrapper.atlas.ready.load (std::memory_order_acquire))
            return true;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
    return false;
}
} // namespace

TEST (PickAtlas, BuildStartsOneWorkerHoweverOftenItIsCalled)
{
    const ThreadWatch watch;
    PickAtlas wrapper;
    EXPECT_FALSE (wrapper.atlas.ready);
    EXPECT_TRUE (wrapper.build());
    EXPECT_TRUE (wrapper.build());
    EXPECT_EQ (watch.started(), 1);

    ASSERT_TRUE (waitUntilReady (wrapper));
    const auto picture = wrapper.atlas.assemble (vendrel::space::reverb::ChainParams{}, 44100.0);
    EXPECT_TRUE (picture.valid);
    EXPECT_FALSE (picture.levels.empty());
    EXPECT_GT (picture.t60, 0.0);

    EXPECT_TRUE (wrapper.build()); // measured for good: nothing more to start
    EXPECT_EQ (watch.started(), 1);
}

TEST (PickAtlas, AThreadThatCannotBeCreatedIsReportedAndALaterCallTriesAgain)
{
    auto wrapper = std::make_unique<PickAtlas>();
    {
        // Thread creation fails while this object lives; the second refused call shows that the
        // first left no half-started state.
        const ThreadWatch refuse (true);
        EXPECT_FALSE (wrapper->build());
        EXPECT_FALSE (wrapper->build());
    }
    EXPECT_FALSE (wrapper->atlas.ready);
    EXPECT_FALSE (wrapper->atlas.assemble (vendrel::space::reverb::ChainParams{}, 48000.0).valid);

    const ThreadWatch watch;
    EXPECT_TRUE (wrapper->build());
    EXPECT_EQ (watch.started(), 1);
    // Held by pointer so that the wrapper can be destroyed here, right after the start, and the
    // threads counted afterwards.
    wrapper.reset();
    EXPECT_EQ (ThreadWatch::running(), 0);
}

TEST (PickAtlas, DeletingTheProcessorWaitsForARunningMeasurement)
{
    const ThreadWatch watch;
    std::unique_ptr<juce::AudioProcessor> made (createPluginFilter());
    auto& processor = dynamic_cast<ReverbProcessor&> (*made);
    ASSERT_TRUE (processor.atlas.build());
    ASSERT_EQ (ThreadWatch::running(), 1);

    made.reset(); // the measurement takes far longer than getting here: it is still running
    EXPECT_EQ (ThreadWatch::running(), 0);
}
} // namespace reverb
