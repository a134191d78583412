#include "plugin/Workspace.h"

#include "tests/support/WorkspaceRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// The Workspace shared between threads as a host shares it: state saved and restored from other threads while the
// message thread edits, and the audio thread playing throughout. scripts/tsan.sh runs these under ThreadSanitizer.
namespace reverb
{
namespace
{
using test::StateRig;
using testing_support::pumpMessages;

/** An audio thread playing the processor until told to stop. */
struct AudioThread
{
    explicit AudioThread (ReverbProcessor& p) : processor (p)
    {
        processor.setRateAndBufferSizeDetails (48000.0, 128);
        processor.prepareToPlay (48000.0, 128);
        thread = std::thread (
            [this]
            {
                juce::AudioBuffer<float> buffer (2, 128);
                juce::MidiBuffer midi;
                while (! stop.load())
                {
                    buffer.clear();
                    buffer.setSample (0, 0, 1.0f);
                    processor.processBlock (buffer, midi);
                }
            });
    }

    ~AudioThread()
    {
        stop = true;
        thread.join();
    }

    ReverbProcessor& processor;
    std::atomic<bool> stop{ false };
    std::thread thread;
};

TEST (WorkspaceConcurrency, SavesOnAnotherThreadWhileRegistersSwitchAndPresetsLoad)
{
    test::freshPresetsFolder();
    StateRig rig;
    auto& ws = rig.workspace;
    ASSERT_TRUE (ws.saveUser ("Mine"));
    rig.allow (true, true);
    const AudioThread audio (*rig.processor);

    std::atomic<bool> done{ false };
    std::atomic<int> saves{ 0 };
    std::atomic<int> unreadable{ 0 };
    std::thread saver (
        [&]
        {
            while (! done.load())
            {
                juce::MemoryBlock blob;
                rig.processor->getStateInformation (blob);
                if (juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()))
                    == nullptr)
                    ++unreadable;
                ++saves;
            }
        });

    for (int i = 0; i < 200; ++i)
    {
        ws.history.switchTo (i % 4);
        ws.loadFactory (i % Workspace::numFactory());
        ASSERT_TRUE (ws.loadUser ("Mine"));
        ws.setWetOnly (i % 3 == 0);
        ws.history.tick();
        ws.refreshEnvelope();               // as the 10 Hz timer does
        EXPECT_FALSE (ws.presetModified()); // as the editor asks at every refresh
        EXPECT_EQ (ws.currentIdentity().kind, 3);
        pumpMessages();
    }
    while (saves.load() < 10)
        std::this_thread::yield();
    done = true;
    saver.join();

    EXPECT_EQ (unreadable.load(), 0);
    rig.allow (false, false);
}

TEST (WorkspaceConcurrency, RestoresFromBothThreadsLeaveOneWholeState)
{
    StateRig source;
    source.set ("mix", 11.0f);
    source.workspace.history.switchTo (1);
    const auto a = source.save();
    source.set ("mix", 22.0f);
    source.workspace.history.switchTo (2);
    const auto b = source.save();

    StateRig rig;
    const AudioThread audio (*rig.processor);
    std::thread other (
        [&]
        {
            for (int i = 0; i < 100; ++i)
                rig.restore (i % 2 == 0 ? a : b);
        });
    for (int i = 0; i < 100; ++i)
    {
        rig.restore (i % 2 == 0 ? b : a);
        juce::MemoryBlock saved;
        rig.processor->getStateInformation (saved);
        pumpMessages();
    }
    other.join();
    pumpMessages();

    const bool isA = rig.get ("mix") == 11.0f;
    EXPECT_EQ (rig.save(), isA ? a : b); // one of them whole, registers and all

    rig.restore (a); // the newest restore decides
    EXPECT_FLOAT_EQ (rig.get ("mix"), 11.0f);
    EXPECT_EQ (rig.save(), a);
}
} // namespace
} // namespace reverb
